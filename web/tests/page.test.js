// The built page in headless Chromium: states entered through the form against helium-props,
// the CSV downloads, errors with their limits, and the console panel's bytes against the native
// program, a scripted session and every transcript case. A screenshot of each view is left in
// the artifacts folder.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support.js');

let server, url, browser;
before(async () => {
  ({ server, url } = await s.startServer());
  browser = await s.launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function fill(page, values) {
  for (const [id, value] of Object.entries(values)) {
    const tag = await page.$eval(`#${id}`, (e) => e.tagName);
    if (tag === 'SELECT') await page.select(`#${id}`, value);
    else await page.$eval(`#${id}`, (e, v) => { e.value = v; }, String(value));
  }
}

async function compute(page) {
  await page.$eval('#status', (e) => { e.textContent = ''; });
  await page.$eval('#error', (e) => { e.hidden = true; });
  await page.click('#compute');
  await page.waitForFunction(() =>
    document.querySelector('#status').textContent !== '' || !document.querySelector('#error').hidden);
}

const shownRows = (page) => page.$$eval('#results tbody tr', (rows) =>
  rows.map((row) => [...row.cells].map((cell) => cell.textContent)));

// helium-props' csv, and its rows as numbers (the twenty-one columns the page shows for a normal
// fluid, then superfluid helium's three), phase last.
const COLUMNS = 21;
const CSV_COLUMNS = 24;
const propsCsv = (args, input) => s.props([...args, '--format', 'csv'], input);

function propsRows(args) {
  return propsCsv(args).trim().split('\n').slice(1).map((line) => {
    const fields = line.split(',');
    return { values: fields.slice(0, COLUMNS).map((x) => (x === '' ? NaN : Number(x))),
      superfluid: fields.slice(COLUMNS, CSV_COLUMNS).map((x) => (x === '' ? NaN : Number(x))),
      phase: fields[CSV_COLUMNS] };
  });
}
// A row of the page against helium-props' numbers: blank where there is none, else the value to
// the six significant digits shown.
function assertShown(cells, values, name) {
  assert.equal(cells.length, values.length, name);
  values.forEach((x, i) => {
    if (!Number.isFinite(x)) {
      assert.equal(cells[i], '', `${name} column ${i}`);
      return;
    }
    assert.ok(Math.abs(Number(cells[i]) - x) <= 5e-6 * Math.abs(x), `${name} column ${i}: ${cells[i]} against ${x}`);
  });
}

test('states entered through the form show helium-props\' values to the digits shown', async () => {
  const { page, errors } = await s.openPage(browser, url);
  const cases = [
    { form: { units: 'metric', mode: 'state', pair: 'pT', a: 0.1, b: 300 }, props: ['-p', '0.1', '-T', '300'] },
    { form: { units: 'metric', mode: 'state', pair: 'pT', a: 1, b: 10 }, props: ['-p', '1', '-T', '10'] },
    { form: { units: 'metric', mode: 'state', pair: 'pd', a: 5, b: 30 }, props: ['-p', '5', '-d', '30'] },
    { form: { units: 'metric', mode: 'state', pair: 'dT', a: 2.5, b: 40 }, props: ['-d', '2.5', '-T', '40'] },
    { form: { units: 'metric', mode: 'state', pair: 'satT', side: 'liquid', a: 4.2 }, props: ['--sat-T', '4.2', '--liquid'] },
    { form: { units: 'metric', mode: 'state', pair: 'satp', side: 'vapour', a: 0.05 }, props: ['--sat-p', '0.05', '--vapour'] },
    { form: { units: 'engineering', mode: 'state', pair: 'pT', a: 14.7, b: 70 },
      props: ['-p', '14.7', '-T', '70', '--units', 'engineering'] },
    { form: { units: 'engineering', mode: 'state', pair: 'pT', a: 1500, b: -420 },
      props: ['-p', '1500', '-T', '-420', '--units', 'engineering'] },
    { form: { units: 'engineering', mode: 'state', pair: 'satp', side: 'liquid', a: 14.5 },
      props: ['--sat-p', '14.5', '--liquid', '--units', 'engineering'] },
    { form: { units: 'si', mode: 'state', pair: 'pT', a: 1e5, b: 300 },
      props: ['-p', '1e5', '-T', '300', '--units', 'si'] },
    { form: { units: 'metric', mode: 'state', pair: 'Tx', a: 4.2, b: 0.5 }, props: ['-T', '4.2', '-x', '0.5'] },
  ];
  for (const c of cases) {
    await fill(page, c.form);
    await compute(page);
    const [native] = propsRows(c.props);
    const [row] = await shownRows(page);
    const name = JSON.stringify(c.form);
    assertShown(row.slice(0, COLUMNS), native.values, name);
    assert.equal(row[COLUMNS], native.phase, name);
  }
  // The caloric pairs: the state helium-props gives from (p, T), entered back by its enthalpy,
  // entropy or internal energy, shows the same row.
  const [made] = propsRows(['-p', '1', '-T', '10']);
  for (const [pair, column] of [['ph', 4], ['ps', 5], ['pe', 3]]) {
    const form = { units: 'metric', mode: 'state', pair, a: 1, b: made.values[column] };
    await fill(page, form);
    await compute(page);
    const [row] = await shownRows(page);
    // The console's twelve columns: the same state to the digits shown.
    assertShown(row.slice(0, 12), made.values.slice(0, 12), pair);
    assert.equal(row[COLUMNS], made.phase, pair);
  }
  await fill(page, cases[1].form);
  await compute(page);
  await s.screenshot(page, 'state');
  assert.deepEqual(errors, []);
});

// Both saturated phases at once, the pairs that fix T or rho with h or s, the rows an isobar
// inserts where it crosses the curve and another zero of h and s: the rows helium-props gives.
test('both saturated phases, the T and rho pairs, crossing rows and zeros are helium-props\'', async () => {
  const { page, errors } = await s.openPage(browser, url);
  const cases = [
    { form: { zero: 'model', units: 'metric', mode: 'state', pair: 'satT', side: 'both', a: 4.2 },
      props: ['--sat-T', '4.2'] },
    { form: { zero: 'model', units: 'metric', mode: 'state', pair: 'Th', a: 4.2, b: 10 }, props: ['-T', '4.2', '-H', '10'] },
    { form: { zero: 'model', units: 'metric', mode: 'state', pair: 'ds', a: 10, b: 20 }, props: ['-d', '10', '-S', '20'] },
    { form: { zero: 'model', units: 'metric', mode: 'isobar', a: 0.1, t0: 3, t1: 6, dt: 0.5 },
      props: ['-p', '0.1', '-T', '3:6:0.5'] },
    { form: { zero: 'nbp', units: 'metric', mode: 'state', pair: 'ph', a: 0.2, b: 5 },
      props: ['-p', '0.2', '-H', '5', '--zero', 'nbp'] },
    { form: { zero: 'published', units: 'si', mode: 'state', pair: 'pT', a: 1e5, b: 300 },
      props: ['-p', '1e5', '-T', '300', '--units', 'si', '--zero', 'published'] },
  ];
  for (const c of cases) {
    await fill(page, c.form);
    await compute(page);
    const native = propsRows(c.props);
    const shown = await shownRows(page);
    const name = JSON.stringify(c.form);
    assert.equal(shown.length, native.length, name);
    for (const [i, row] of shown.entries()) {
      assertShown(row.slice(0, COLUMNS), native[i].values, `${name} row ${i}`);
      assert.equal(row[COLUMNS], native[i].phase, `${name} row ${i}`);
    }
  }
  // A saturation entry at a pressure names its saturation temperature, as helium-props does.
  await fill(page, { zero: 'model', units: 'metric', mode: 'state', pair: 'satp', side: 'liquid', a: 0.101325 });
  await compute(page);
  const t = Number(s.props(['--sat-temperature', '0.101325']).trim().split(' ')[0]);
  const status = await page.$eval('#status', (e) => e.textContent);
  const shownT = Number(/saturation temperature ([0-9.e+-]+) K/.exec(status)[1]);
  assert.ok(Math.abs(shownT - t) <= 1e-9 * t, status);
  assert.deepEqual(errors, []);
});

// The CSV of the page and of helium-props: the same header, rows, phases and errors, and the
// same numbers but for the last bits where the browser's maths library rounds otherwise
// (bench/page-bench.js counts them): within 1e-9 of the value, or 1e-9 absolute near zero; the
// derived columns, derivatives of the equation, within 1e-7 (differences of 2e-9 seen).
function assertSameCsv(web, native, name) {
  const webLines = web.trimEnd().split('\n'), nativeLines = native.trimEnd().split('\n');
  assert.ok(web.endsWith('\n') && !web.endsWith('\n\n'), name);
  assert.equal(webLines[0], nativeLines[0], name);
  assert.equal(webLines.length, nativeLines.length, name);
  for (let i = 1; i < webLines.length; i++) {
    const a = webLines[i].split(','), b = nativeLines[i].split(',');
    assert.deepEqual(a.slice(COLUMNS), b.slice(COLUMNS), `${name} row ${i}`);
    for (let c = 0; c < COLUMNS; c++) {
      const x = Number(a[c]), y = Number(b[c]);
      assert.equal(a[c] === '', b[c] === '', `${name} row ${i} column ${c}`);
      const tolerance = c < 12 ? 1e-9 : 1e-7;
      assert.ok(Math.abs(x - y) <= tolerance * Math.max(1, Math.abs(y)), `${name} row ${i}: ${a[c]} against ${b[c]}`);
    }
  }
}

test('tables download as the CSV helium-props writes', async () => {
  const { page, downloads } = await s.openPage(browser, url);
  const cases = [
    { form: { units: 'metric', mode: 'isobar', a: 1, t0: 2.5, t1: 300, dt: 2.5 },
      props: ['-p', '1', '-T', '2.5:300:2.5'] },
    { form: { units: 'metric', mode: 'saturation', side: 'vapour', t0: 2.2, t1: 5.15, dt: 0.05 },
      props: ['--sat-T', '2.2:5.15:0.05', '--vapour'] },
    { form: { units: 'engineering', mode: 'isobar', a: 147, t0: -440, t1: 100, dt: 10 },
      props: ['-p', '147', '-T', '-440:100:10', '--units', 'engineering'] },
    // One end outside the range: the rows that exist, and error rows with their inputs.
    { form: { units: 'metric', mode: 'saturation', side: 'liquid', t0: 2, t1: 5.2, dt: 0.2 },
      props: ['--sat-T', '2:5.2:0.2', '--liquid'] },
    { form: { units: 'si', mode: 'isotherm', a: 10, t0: 1e5, t1: 5e6, dt: 1e5 },
      props: ['-T', '10', '-p', '1e5:5e6:1e5', '--units', 'si'] },
  ];
  for (const c of cases) {
    await fill(page, c.form);
    await compute(page);
    const native = propsCsv(c.props);
    assert.equal(await page.$eval('#error', (e) => e.hidden), true, JSON.stringify(c.form));
    await page.click('#download-csv');
    const file = await s.downloaded(downloads, 'helium.csv');
    assertSameCsv(file, native, JSON.stringify(c.form));
    const rows = await page.$eval('#results', (e) => Number(e.dataset.rows));
    assert.equal(rows, native.trim().split('\n').length - 1);
  }
  await fill(page, cases[0].form);
  await compute(page);
  await s.screenshot(page, 'table');
  await page.click('.tab[data-view="charts"]');
  await page.waitForFunction(() => document.querySelectorAll('#view-charts canvas').length === 3);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await s.screenshot(page, 'charts');
});

// Saturated superfluid helium: its phase and its own three columns, shown only when a row has
// them, the numbers helium-props gives; pressurised He II is refused with its kind.
test('saturated superfluid helium shows its phase and its own columns', async () => {
  const { page, errors } = await s.openPage(browser, url);
  const heading = () => page.$$eval('#results thead th', (h) => h.map((e) => e.firstChild.textContent));
  await fill(page, { model: 'reference', units: 'metric', mode: 'saturation', side: 'liquid',
    t0: 1.8, t1: 2.3, dt: 0.1 });
  await compute(page);
  const native = propsRows(['--sat-T', '1.8:2.3:0.1', '--liquid', '--model', 'reference']);
  const rows = await shownRows(page);
  assert.deepEqual((await heading()).slice(COLUMNS, CSV_COLUMNS), ['SFRAC', 'U2', 'CSAT']);
  rows.forEach((cells, i) => {
    assertShown(cells.slice(0, CSV_COLUMNS), [...native[i].values, ...native[i].superfluid], `row ${i}`);
    assert.equal(cells[CSV_COLUMNS], native[i].phase);
  });
  assert.equal(rows[0][CSV_COLUMNS], 'saturated superfluid');
  assert.equal(rows[rows.length - 1][CSV_COLUMNS], 'saturated liquid');
  // A normal fluid's table leaves those columns out.
  await fill(page, { mode: 'state', pair: 'pT', a: 0.1, b: 4 });
  await compute(page);
  assert.equal((await heading()).length, COLUMNS + 1);
  await fill(page, { a: 0.1, b: 1.9 });
  await compute(page);
  assert.equal(await page.$eval('#error', (e) => e.hidden), false);
  assert.match(await page.$eval('#error', (e) => e.textContent), /superfluid helium \(He II\)/);
  assert.deepEqual(errors, []);
});

// The model selector: the reference equation's table, state and CSV are helium-props
// --model reference's (within the tolerances above), not the coefficient file's, and the charts
// draw that model's lines.
test('the reference model\'s CSV is helium-props --model reference\'s', async () => {
  const { page, downloads, errors } = await s.openPage(browser, url);
  const models = await page.$$eval('#model option', (options) => options.map((o) => [o.value, o.textContent]));
  assert.deepEqual(models, [['file', 'coefficient file (the console program\'s numbers)'],
    ['reference', 'reference equation (the most accurate)']]);
  assert.equal(await page.$eval('#model', (e) => e.value), 'reference');
  const cases = [
    { form: { model: 'reference', units: 'metric', mode: 'isobar', a: 0.3, t0: 4, t1: 8, dt: 0.25 },
      props: ['-p', '0.3', '-T', '4:8:0.25'] },
    { form: { model: 'reference', units: 'si', mode: 'saturation', side: 'vapour', t0: 2.2, t1: 5.15, dt: 0.05 },
      props: ['--sat-T', '2.2:5.15:0.05', '--vapour', '--units', 'si'] },
    { form: { model: 'reference', units: 'metric', mode: 'state', pair: 'pT', a: 0.25, b: 5.2 },
      props: ['-p', '0.25', '-T', '5.2'] },
  ];
  for (const c of cases) {
    const name = JSON.stringify(c.form);
    await fill(page, c.form);
    await compute(page);
    assert.equal(await page.$eval('#error', (e) => e.hidden), true, name);
    await page.click('#download-csv');
    const file = await s.downloaded(downloads, 'helium.csv');
    assertSameCsv(file, propsCsv([...c.props, '--model', 'reference']), name);
    // The coefficient file's model gives other numbers (or, at 0.25 MPa and 5.2 K, no state).
    assert.throws(() => assertSameCsv(file, propsCsv([...c.props, '--model', 'file']), name), name);
  }
  await fill(page, cases[0].form);
  await compute(page);
  await page.click('.tab[data-view="charts"]');
  await page.waitForFunction(() => document.querySelectorAll('#view-charts canvas').length === 3);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await s.screenshot(page, 'charts-reference');
  // The charts' saturation line is the chosen model's saturation pressure.
  const lines = {};
  for (const model of ['file', 'reference']) {
    lines[model] = await page.evaluate((m) => call('chartLines', 'metric', m, 'model'), model);
  }
  for (const i of [10, 60]) {
    const [T, p] = lines.reference.saturation[i];
    const [row] = propsRows(['--sat-T', String(T), '--liquid', '--model', 'reference']);
    assert.ok(Math.abs(p - row.values[0]) <= 1e-9 * row.values[0], `${T} K: ${p} against ${row.values[0]}`);
    // The reference model's line starts lower, at saturated superfluid helium's 1.25 K.
    const [fileT, fileP] = lines.file.saturation[i];
    const [there] = propsRows(['--sat-T', String(fileT), '--liquid', '--model', 'reference']);
    assert.ok(Math.abs(fileP / there.values[0] - 1) > 1e-5,
      `${fileT} K: the file's ${fileP} MPa, the reference's ${there.values[0]}`);
  }
  assert.equal(lines.reference.saturation[0][0], 1.25);
  assert.ok(lines.reference.lambda.length > 10);
  assert.deepEqual(errors, []);
});

// An isotherm: the same states as helium-props computes from the pressures the library steps
// through (from p0, adding dp while the sum stays within p1).
test('an isotherm table downloads as the CSV of its (p, T) states', async () => {
  const { page, downloads } = await s.openPage(browser, url);
  await fill(page, { units: 'metric', mode: 'isotherm', a: 10, t0: 0.1, t1: 50, dt: 0.5 });
  await compute(page);
  assert.equal(await page.$eval('#error', (e) => e.hidden), true);
  let lines = '';
  for (let p = 0.1; !(p > 50 * (1 + 1e-9)); p += 0.5) lines += `${p} 10\n`;
  const native = propsCsv(['--batch', '--in', 'p,T'], lines);
  await page.click('#download-csv');
  assertSameCsv(await s.downloaded(downloads, 'helium.csv'), native, 'isotherm');
  await page.click('.tab[data-view="charts"]');
  await page.waitForFunction(() => document.querySelectorAll('#view-charts canvas').length === 3);
  assert.equal(await page.$eval('#chart-property-title', (e) => e.textContent), 'Property against pressure');
  await s.screenshot(page, 'isotherm');
});

test('an error clears the earlier results, and a change of units converts the typed numbers', async () => {
  const { page } = await s.openPage(browser, url);
  await fill(page, { units: 'metric', mode: 'isobar', a: 1, t0: 5, t1: 50, dt: 5 });
  await compute(page);
  assert.equal(await page.$eval('#results', (e) => Number(e.dataset.rows)), 10);
  await fill(page, { dt: -1 });
  await compute(page);
  assert.equal(await page.$eval('#error', (e) => e.hidden), false);
  assert.equal(await page.$$eval('#results tbody tr', (rows) => rows.length), 0);
  assert.equal(await page.$eval('#status', (e) => e.textContent), '');
  assert.equal(await page.$eval('#download-csv', (e) => e.disabled), true);

  await fill(page, { mode: 'state', pair: 'pT', a: 0.1, b: 300 });
  await page.select('#units', 'engineering');
  await page.waitForFunction(() => document.querySelector('#b').value !== '300');
  const converted = await page.$eval('#request', () => [document.querySelector('#a').value, document.querySelector('#b').value]);
  assert.ok(Math.abs(Number(converted[0]) - 14.5038) < 1e-3, converted[0]);
  assert.ok(Math.abs(Number(converted[1]) - 80.33) < 1e-6, converted[1]);
  assert.equal(await page.$eval('#a-unit', (e) => e.textContent), '(psia)');
});

// Units chosen per quantity on top of the system: the row helium-props gives with the same
// --units, the headings and the form's labels in those units.
test('units chosen per quantity give helium-props --units rows', async () => {
  const { page, errors } = await s.openPage(browser, url);
  const cases = [
    { form: { units: 'metric', 'unit-p': 'bar', 'unit-T': 'degC', 'unit-h': 'kJ/kg', mode: 'state', pair: 'pT', a: 1, b: 26.85 },
      props: ['-p', '1', '-T', '26.85', '--units', 'metric,p=bar,T=degC,h=kJ/kg'] },
    { form: { units: 'engineering', 'unit-p': 'psi', 'unit-T': '', 'unit-h': '', 'unit-d': 'kg/m3', mode: 'state', pair: 'pd', a: 14.7, b: 0.16 },
      props: ['-p', '14.7', '-d', '0.16', '--units', 'engineering,p=psi,d=kg/m3'] },
    { form: { units: 'si', 'unit-p': '', 'unit-d': '', 'unit-T': 'R', 'unit-s': 'J/(g K)', mode: 'isobar', a: 1e5, t0: 9, t1: 90, dt: 9 },
      props: ['-p', '1e5', '-T', '9:90:9', '--units', 'si,T=R,s=J/(g K)'] },
  ];
  for (const c of cases) {
    const name = JSON.stringify(c.form);
    await fill(page, c.form);
    await compute(page);
    const native = propsRows(c.props);
    const rows = await shownRows(page);
    assert.equal(rows.length, native.length, name);
    rows.forEach((row, i) => assertShown(row.slice(0, COLUMNS), native[i].values, `${name} row ${i}`));
    const headings = propsCsv(c.props).split('\n')[0].split(',').slice(0, COLUMNS);
    const shown = await page.$$eval('#results thead th', (cells) =>
      cells.slice(0, 21).map((th) => `${th.firstChild.textContent} (${th.querySelector('.unit').textContent})`));
    assert.deepEqual(shown, headings, name);
  }
  assert.equal(await page.$eval('.t-unit', (e) => e.textContent), '(R)');
  assert.deepEqual(errors, []);
});

// Numbers typed into the form follow the units, and come back as typed: each is converted from
// what was typed, never from a converted number.
test('typed numbers come back as typed after a round of unit changes', async () => {
  const { page, errors } = await s.openPage(browser, url);
  await fill(page, { units: 'metric', mode: 'state', pair: 'pT' });
  await page.$eval('#a', (e) => { e.value = ''; });
  await page.type('#a', '0.1');
  await page.$eval('#b', (e) => { e.value = ''; });
  await page.type('#b', '4.2');
  const typed = () => page.$eval('#request', () => [document.querySelector('#a').value, document.querySelector('#b').value]);
  const choose = async (id, value) => {
    const before = await typed();
    await page.select(`#${id}`, value);
    await page.waitForFunction((a, b) => document.querySelector('#a').value !== a || document.querySelector('#b').value !== b,
      {}, ...before);
  };
  await choose('units', 'engineering');
  const [psia, fahrenheit] = (await typed()).map(Number);
  assert.ok(Math.abs(psia - 14.5038) < 1e-4, String(psia));
  assert.ok(Math.abs(fahrenheit - (4.2 * 1.8 - 459.67)) < 1e-6, String(fahrenheit));
  await choose('units', 'si');
  assert.deepEqual((await typed()).map(Number), [1e5, 4.2]);
  await choose('unit-p', 'bar');
  assert.deepEqual(await typed(), ['1', '4.2']);
  await choose('unit-T', 'degC');
  assert.deepEqual((await typed())[0], '1');
  assert.ok(Math.abs(Number((await typed())[1]) - (4.2 - 273.15)) < 1e-9);
  await page.select('#unit-p', '');
  await choose('unit-T', '');
  await choose('units', 'metric');
  assert.deepEqual(await typed(), ['0.1', '4.2']);
  assert.deepEqual(errors, []);
});

// Every column of a table in sight from 1,280 px on, in each unit system and with failed rows.
test('every column of a table is in sight at 1,280 and 1,400 px', async () => {
  const { page, errors } = await s.openPage(browser, url);
  const requests = [
    { units: 'metric', mode: 'isobar', a: 0.1, t0: 2.5, t1: 300, dt: 2.5 },
    { units: 'si', mode: 'isobar', a: 1e5, t0: 2.5, t1: 1500, dt: 2.5 },
    { units: 'engineering', mode: 'isobar', a: 14.7, t0: -455, t1: 2000, dt: 5 },
    { units: 'si', mode: 'saturation', side: 'liquid', t0: 2.2, t1: 5.19, dt: 0.01 },
    { units: 'engineering', mode: 'saturation', side: 'vapour', t0: -456, t1: -450.9, dt: 0.1 },
    { units: 'metric', mode: 'isotherm', a: 4, t0: 0.1, t1: 100, dt: 0.1 },
  ];
  for (const width of [1280, 1400]) {
    await page.setViewport({ width, height: 900 });
    for (const request of requests) {
      const name = `${width} px ${JSON.stringify(request)}`;
      await fill(page, request);
      await compute(page);
      // The widest the rows make the table, from its top to its end.
      const seen = await page.evaluate(async () => {
        const wrap = document.querySelector('#table-wrap');
        let widest = 0;
        for (let y = 0; y <= wrap.scrollHeight; y += wrap.clientHeight / 2) {
          wrap.scrollTop = y;
          await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
          // The client area starts inside the wrap's left border.
          const edge = wrap.getBoundingClientRect().left + wrap.clientLeft + wrap.clientWidth;
          for (const th of document.querySelectorAll('#results thead th')) widest = Math.max(widest, th.getBoundingClientRect().right - edge);
        }
        return { beyond: widest, scroll: wrap.scrollWidth - wrap.clientWidth };
      });
      assert.ok(seen.beyond <= 0 && seen.scroll <= 0, `${name}: ${JSON.stringify(seen)}`);
    }
  }
  await s.screenshot(page, 'wide-table');
  assert.deepEqual(errors, []);
});

// The charts' ticks are round numbers (a log axis scaled to its states once read 1.667).
test('chart ticks are round numbers', async () => {
  const { page, errors } = await s.openPage(browser, url);
  const requests = [
    { units: 'metric', mode: 'saturation', side: 'liquid', t0: 2.2, t1: 5.1, dt: 0.1 },
    { units: 'metric', mode: 'isobar', a: 0.1, t0: 2.5, t1: 300, dt: 2.5 },
    { units: 'si', 'unit-T': 'degC', mode: 'isobar', a: 1e6, t0: -270, t1: 20, dt: 5 },
    { units: 'engineering', 'unit-T': '', mode: 'isotherm', a: -400, t0: 10, t1: 1000, dt: 10 },
  ];
  await page.click('.tab[data-view="charts"]');
  for (const request of requests) {
    await page.click('.tab[data-view="table"]');
    await fill(page, request);
    await compute(page);
    await page.click('.tab[data-view="charts"]');
    await page.waitForFunction(() => ['property', 'phase', 'ts'].every((k) => plots[k]?.axes[1]._splits));
    const ticks = await page.evaluate(() => ['property', 'phase', 'ts'].map((k) =>
      plots[k].axes.map((axis) => axis._splits.filter((v, i) => axis._values?.[i] !== null))));
    for (const [chart, axes] of ticks.entries()) {
      for (const [axis, values] of axes.entries()) {
        assert.ok(values.length >= 2, `${JSON.stringify(request)} chart ${chart} axis ${axis}: ${values}`);
        for (const v of values) {
          assert.ok(Math.abs(v - Number(v.toPrecision(4))) <= 1e-9 * Math.abs(v),
            `${JSON.stringify(request)} chart ${chart} axis ${axis}: tick ${v}`);
        }
      }
    }
  }
  await s.screenshot(page, 'round-ticks');
  assert.deepEqual(errors, []);
});

test('a refused state shows the library\'s reason and its limits', async () => {
  const { page } = await s.openPage(browser, url);
  const cases = [
    { form: { units: 'metric', mode: 'state', pair: 'pT', a: 200, b: 300 }, props: ['-p', '200', '-T', '300'],
      kind: 'pressure out of range', limits: /Limits: 0 to 100 MPa/ },
    { form: { units: 'metric', mode: 'state', pair: 'pT', a: 10, b: 2 }, props: ['-p', '10', '-T', '2'],
      kind: 'solid', limits: /Lower limit: [\d.]+ K/ },
    // The coefficient file's equation: its pressure there is not in range again, as the
    // reference equation's 94 GPa is (a pressure out of range).
    { form: { model: 'file', units: 'metric', mode: 'state', pair: 'dT', a: 300, b: 10 },
      props: ['-d', '300', '-T', '10', '--model', 'file'],
      kind: 'density beyond the fluid', limits: /Limits: 0 to [\d.]+ mol\/L/ },
  ];
  for (const c of cases) {
    await fill(page, c.form);
    await compute(page);
    const text = await page.$eval('#error', (e) => (e.hidden ? '' : e.textContent));
    // The error is the last csv field, quoted where it holds a comma.
    const row = s.props([...c.props, '--format', 'csv']).trim().split('\n')[1];
    const last = row.endsWith('"') ? row.slice(row.lastIndexOf(',"') + 2, -1) : row.split(',').at(-1);
    const message = last.replace(/""/g, '"').replace(/^error: /, '');
    assert.ok(text.startsWith(`${c.kind}: ${message}`), `${text}\nnot\n${c.kind}: ${message}`);
    assert.match(text, c.limits);
  }
  await s.screenshot(page, 'error');
});

// The form reads numbers as helium-props does: what it refuses is refused here, what it reads
// (a leading plus sign too) gives its state.
test('typed numbers are read as helium-props reads them', async () => {
  const { page } = await s.openPage(browser, url);
  const refusedByProps = (text) => {
    try {
      s.props(['-p', text, '-T', '300']);
      return false;
    } catch (error) {
      return error.status === 2;
    }
  };
  for (const text of ['0x10', '0b11', '0o7', '1e-400', '1e400', 'Infinity', '1_0', '--1', '+-1', '.']) {
    assert.ok(refusedByProps(text), text);
    await fill(page, { units: 'metric', mode: 'state', pair: 'pT', a: text, b: 300 });
    await compute(page);
    const error = await page.$eval('#error', (e) => (e.hidden ? '' : e.textContent));
    assert.equal(error, `input: "${text}" is not a number`, text);
  }
  for (const [text, value] of [['+0.1', 0.1], ['.1', 0.1], [' 1e-1 ', 0.1], ['5.', 5]]) {
    await fill(page, { units: 'metric', mode: 'state', pair: 'pT', a: text, b: 300 });
    await compute(page);
    const [native] = propsRows(['-p', String(value), '-T', '300']);
    const [row] = await shownRows(page);
    assertShown(row.slice(0, 12), native.values.slice(0, 12), text);
  }
});

// A large table's charts hold at most a few points per pixel, yet every extreme of the line:
// its lowest and highest values are the table's.
test('charts of a large table are thinned to the pixels shown', async () => {
  const { page, errors } = await s.openPage(browser, url);
  await fill(page, { units: 'metric', mode: 'isobar', a: 1, t0: 2.5, t1: 1500, dt: 0.015 });
  await compute(page);
  const rows = await page.$eval('#results', (e) => Number(e.dataset.rows));
  assert.ok(rows > 99000, `${rows} rows`);
  await page.click('.tab[data-view="charts"]');
  await page.waitForFunction(() => document.querySelectorAll('#view-charts canvas').length === 3);
  const shown = await page.evaluate(() => {
    const line = plots.property.data;
    const values = current.rows.filter((r) => !r.error).map((r) => r.values[4]);
    const finite = (a) => a.filter((x) => x !== null && x !== undefined);
    return {
      width: plots.property.width,
      points: line[0].length,
      lowest: Math.min(...finite(line[1])),
      highest: Math.max(...finite(line[1])),
      tableLowest: values.reduce((a, b) => Math.min(a, b)),
      tableHighest: values.reduce((a, b) => Math.max(a, b)),
      phasePoints: finite(plots.phase.data[3]).length,
      tsPoints: finite(plots.ts.data.at(-1)).length,
    };
  });
  assert.ok(shown.points <= 4 * shown.width, JSON.stringify(shown));
  assert.equal(shown.lowest, shown.tableLowest);
  assert.equal(shown.highest, shown.tableHighest);
  assert.ok(shown.phasePoints > 0 && shown.phasePoints <= shown.width * 320, JSON.stringify(shown));
  assert.ok(shown.tsPoints > 0 && shown.tsPoints < rows / 4, JSON.stringify(shown));
  assert.deepEqual(errors, []);
});

async function consoleBytes(page, downloads, name) {
  await page.click('#console-download');
  return s.downloaded(downloads, name);
}

test('the console panel writes the native program\'s bytes for a typed session', async () => {
  const { page, downloads } = await s.openPage(browser, url);
  await page.click('.tab[data-view="console"]');
  const lines = fs.readFileSync(path.join(s.repository, 'tests/web/sessions/shipped-fluid.txt'), 'latin1');
  for (const line of lines.split('\n').slice(0, -1)) {
    await page.type('#console-line', line);
    const before = await page.$eval('#terminal', (e) => e.textContent.length);
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => document.querySelector('#terminal').textContent.length > n, {}, before);
  }
  await page.waitForFunction(() => document.querySelector('#console-status').textContent !== '');
  assert.equal(await page.$eval('#console-status', (e) => e.textContent), 'The program ended with status 0.');
  const native = s.consoleProgram(lines);
  assert.equal(native.status, 0);
  assert.equal(await consoleBytes(page, downloads, 'helium-console.txt'), native.output);
  await page.$eval('#terminal', (e) => { e.scrollTop = e.scrollHeight / 2; });
  await s.screenshot(page, 'console');
});

// The transcript cases' input lines, their coefficient file (null for none).
function transcriptCases() {
  const folder = path.join(s.repository, 'tests/transcripts/cases');
  const typed = (file, script) => {
    let inScript = script, coefficients = 'ideal-gas.cof', lines = '';
    for (const line of fs.readFileSync(path.join(folder, file), 'latin1').split('\n')) {
      if (!inScript) {
        if (line === '----') inScript = true;
        if (line.startsWith('coefficients ')) coefficients = line.slice(13);
        continue;
      }
      if (line.startsWith('<')) lines += `${line.slice(1)}\n`;
      if (line.startsWith('=include ')) lines += typed(line.slice(9), true).lines;
    }
    return { coefficients, lines };
  };
  return fs.readdirSync(folder).filter((f) => f.endsWith('.case')).sort()
    .map((file) => ({ name: file.replace(/\.case$/, ''), ...typed(file, false) }));
}

test('the console panel writes the native program\'s bytes on every transcript case', async () => {
  const { page, downloads } = await s.openPage(browser, url);
  await page.click('.tab[data-view="console"]');
  await page.click('details summary');
  let compared = 0;
  for (const c of transcriptCases()) {
    // The page always has a coefficient file: the case without one is the native test's alone.
    if (c.coefficients === 'none') continue;
    const file = c.coefficients.includes('/') ? path.join(s.repository, c.coefficients)
      : path.join(s.repository, 'tests/data', c.coefficients);
    if (await page.$eval('#console-cof-name', (e) => e.textContent) !== path.basename(file)) {
      const chooser = await page.$('#console-cof');
      await chooser.uploadFile(file);
      await page.waitForFunction((name) => document.querySelector('#console-cof-name').textContent === name,
        {}, path.basename(file));
    }
    await page.click('#console-restart');
    await page.$eval('#console-script', (e, text) => { e.value = text; }, c.lines);
    if (c.lines !== '') await page.click('#console-send-script');
    await new Promise((resolve) => setTimeout(resolve, 100));
    if (await page.$eval('#console-status', (e) => e.textContent) === '') await page.click('#console-eof');
    await page.waitForFunction(() => document.querySelector('#console-status').textContent !== '');
    const native = s.consoleProgram(c.lines, file);
    assert.equal(await consoleBytes(page, downloads, 'helium-console.txt'), native.output, c.name);
    assert.equal(await page.$eval('#console-status', (e) => e.textContent),
      `The program ended with status ${native.status}.`, c.name);
    compared++;
  }
  assert.ok(compared >= 15, `${compared} cases compared`);
});

// The requests every front end answers with the same CSV (tests/agreement/requests.json, which
// the Python module is held to as well): the page's bindings, through its worker, against
// helium-props in each unit system.
test('the page\'s bindings write helium-props\' CSV for every request of the agreement table', async () => {
  const { page } = await s.openPage(browser, url);
  const { requests } = JSON.parse(fs.readFileSync(path.join(s.repository, 'tests/agreement/requests.json'), 'utf8'));
  const letters = { p: 'p', T: 'T', rho: 'd', h: 'H', s: 'S', e: 'E', x: 'x' };
  const tableInputs = { isobar: ['p', 'T'], isotherm: ['T', 'p'], saturation: [null, 'T'] };
  for (const [model, units] of [['file', 'metric'], ['file', 'engineering'], ['file', 'si'],
    ['reference', 'metric'], ['reference', 'si']]) {
    for (const r of requests) {
      const name = `${r.name} (${model}, ${units})`;
      const convert = (keyword, x) => page.evaluate((...a) => call('convert', ...a), keyword, x, 'metric', units);
      let args, csv;
      if (r.kind === 'state') {
        const pair = await page.evaluate((id) => described.pairs.find((p) => p.id === id), r.pair);
        const a = await convert(pair.inputs[0], r.a);
        const b = pair.inputs[1] ? await convert(pair.inputs[1], r.b) : 0;
        args = pair.saturation
          ? [`--sat-${letters[pair.inputs[0]]}`, String(a), `--${r.side}`]
          : [`-${letters[pair.inputs[0]]}`, String(a), `-${letters[pair.inputs[1]]}`, String(b)];
        const result = await page.evaluate((...x) => call('state', ...x), r.pair, a, b, r.side ?? '', units,
          model, 'model');
        csv = result.csv;
      } else {
        const [fixedKeyword, variable] = tableInputs[r.kind];
        const start = await convert(variable, r.start), stop = await convert(variable, r.stop);
        const step = r.kind === 'isotherm' ? await convert('p', r.step) : await convert('dT', r.step);
        const fixed = fixedKeyword ? await convert(fixedKeyword, r.fixed) : 0;
        const span = `${start}:${stop}:${step}`;
        args = r.kind === 'saturation' ? ['--sat-T', span, `--${r.side}`]
          : [`-${letters[fixedKeyword]}`, String(fixed), `-${letters[variable]}`, span];
        const result = await page.evaluate((...x) => call('table', ...x), r.kind, fixed, start, stop, step,
          r.side ?? '', units, model, 'model');
        assert.ok(result.ok, name);
        csv = result.csv;
      }
      const header = await page.evaluate((u) => described.csvHeaders[u], units);
      assertSameCsv(header + csv, propsCsv([...args, '--units', units, '--model', model]), name);
    }
  }
});
