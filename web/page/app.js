// The page: requests to the worker, the table, CSV, the charts and the console panel.
/* global uPlot */
'use strict';

const worker = new Worker('worker.js');
const pending = new Map();
let nextId = 1;
worker.onmessage = (event) => {
  const { id, result } = event.data;
  pending.get(id)(result);
  pending.delete(id);
};
function call(op, ...args) {
  return new Promise((resolve) => {
    const id = nextId++;
    pending.set(id, resolve);
    worker.postMessage({ id, op, args });
  });
}

const $ = (id) => document.getElementById(id);

// What the library's presentation layer describes (describe() of the bindings): the unit
// systems, the twenty columns with their units, the inputs, the pairs and the tables.
let described = null;
const column = (i) => described.columns[i];
const unitOfColumn = (i, units) => described.columns[i].units[units];
// The units of the form: the system and the units chosen on top of it, as text the bindings
// read ("metric,p=bar,T=degC"), and their labels (labels() of the bindings).
const unitsChosen = () => described.unitChoices.reduce((text, { key }) => {
  const unit = $(`unit-${key}`).value;
  return unit ? `${text},${key}=${unit}` : text;
}, $('units').value);
let formLabels = null;
const inputNamed = (keyword) => described.inputs.find((input) => input.keyword === keyword);
const pairNamed = (id) => described.pairs.find((pair) => pair.id === id);
const tableNamed = (kind) => described.tables.find((table) => table.kind === kind);
const columnCount = () => described.columns.length;
const P = 0, T = 1, S = 5;

// Shown values: six significant digits, without trailing zeros, and with an exponent below 1e-3
// and from 1e6 on, so that every column of a table fits beside the others.
function shown(x) {
  if (!Number.isFinite(x)) return '';
  const size = Math.abs(x);
  if (size !== 0 && (size < 1e-3 || size >= 1e6)) {
    const [mantissa, exponent] = x.toExponential(5).split('e');
    return `${Number(mantissa)}e${Number(exponent)}`;
  }
  return String(Number(x.toPrecision(6)));
}

let current = null; // {units, model, rows: [{values, phase, error}], csv, request}

// --- The request form ----------------------------------------------------------------------

// The inputs the form shows now: [keyword of a, keyword of b] for a state, the table's fixed
// input and variable otherwise.
function formInputs() {
  const mode = $('mode').value;
  if (mode === 'state') return { a: pairNamed($('pair').value).inputs[0], b: pairNamed($('pair').value).inputs[1] };
  const table = tableNamed(mode);
  return { a: table.fixed, variable: table.variable, step: table.step };
}

function updateForm() {
  const mode = $('mode').value;
  const pair = pairNamed($('pair').value);
  const show = (selector, visible) =>
    document.querySelectorAll(selector).forEach((e) => { e.hidden = !visible; });
  const saturationState = mode === 'state' && pair.saturation;
  show('.for-state', mode === 'state');
  show('.for-side', mode === 'saturation' || saturationState);
  show('.for-table', mode !== 'state');
  show('.for-a', mode !== 'saturation');
  show('.for-b', mode === 'state' && !saturationState);
  const given = formInputs();
  const name = (keyword) => { const n = inputNamed(keyword).name; return n[0].toUpperCase() + n.slice(1); };
  const unit = (keyword) => `(${formLabels.inputs[keyword]})`;
  if (given.a) {
    $('a-name').textContent = name(given.a);
    $('a-unit').textContent = unit(given.a);
  }
  if (given.b) {
    $('b-name').textContent = name(given.b);
    $('b-unit').textContent = unit(given.b);
  }
  // An isotherm's range is one of pressures, the other tables' one of temperatures.
  const ranged = mode === 'state' ? 'T' : given.variable;
  const [start, final] = document.querySelectorAll('.range-name');
  start.textContent = `Start ${inputNamed(ranged).name}`;
  final.textContent = `Final ${inputNamed(ranged).name}`;
  document.querySelectorAll('.t-unit').forEach((e) => { e.textContent = unit(ranged); });
  document.querySelectorAll('.dt-unit').forEach((e) => {
    e.textContent = given.step === 'p' ? unit('p') : `(${formLabels.dT})`;
  });
}

// The typed numbers in the units just chosen. Each field converts from what was typed into it,
// in the units of then, never from a number it shows converted: metric -> engineering -> SI ->
// metric gives the typed 0.1 back as it was typed.
let formUnits = 'metric';
const typedIn = {}; // field id -> {text, units, keyword}
const FIELDS = ['a', 'b', 't0', 't1', 'dt'];
function fieldKeywords() {
  const given = formInputs();
  return given.variable ? { a: given.a, t0: given.variable, t1: given.variable, dt: given.step }
    : { a: given.a, b: given.b };
}
function rememberTyped(id) {
  const text = $(id).value;
  typedIn[id] = { text, units: formUnits, keyword: fieldKeywords()[id], shown: text };
}
async function convertTyped() {
  const from = formUnits, to = unitsChosen();
  formUnits = to;
  if (from === to) return;
  for (const [id, keyword] of Object.entries(fieldKeywords())) {
    if (!keyword) continue;
    const shownNow = $(id).value;
    // A field whose quantity changed since it was typed (another request), or that was filled
    // otherwise than by typing, starts again from what it shows.
    const known = typedIn[id];
    if (known?.keyword !== keyword || known.shown !== shownNow) {
      typedIn[id] = { text: shownNow, units: from, keyword, shown: shownNow };
    }
    const { text, units } = typedIn[id];
    let shown = text;
    if (units !== to) {
      const x = Number(text.trim());
      if (text.trim() === '' || !Number.isFinite(x)) continue;
      const y = await call('convert', keyword, x, units, to);
      if (!Number.isFinite(y)) continue;
      shown = String(Number(y.toPrecision(10)));
    }
    // A number typed again meanwhile is the user's and stays.
    if ($(id).value === shownNow) {
      $(id).value = shown;
      typedIn[id].shown = shown;
    }
  }
}
async function unitsChanged() {
  formLabels = await call('labels', unitsChosen());
  await convertTyped();
  updateForm();
}

// A typed field read as helium-props reads a number (the library's own reading, in the
// worker): an optional sign and a decimal, finite; blanks around it are let through, as in a
// batch line. Nothing else: no hexadecimal, no "Infinity", no 1e-400 rounded to zero.
async function number(id) {
  const read = await call('number', $(id).value.trim());
  if (!read.ok) throw new Error(`"${$(id).value}" is not a number`);
  return read.value;
}

function showError(error) {
  const box = $('error');
  if (!error) {
    box.hidden = true;
    box.textContent = '';
    return;
  }
  box.hidden = false;
  box.innerHTML = '';
  const kind = document.createElement('span');
  kind.className = 'kind';
  kind.textContent = error.kind;
  box.append(kind, `: ${error.message}`);
  const lower = Number.isFinite(error.lowerLimit), upper = Number.isFinite(error.upperLimit);
  if (lower || upper) {
    const unit = error.limitUnit ?? '';
    const limits = document.createElement('div');
    limits.className = 'limits';
    limits.textContent = lower && upper
      ? `Limits: ${error.lowerLimit} to ${error.upperLimit} ${unit}`
      : lower ? `Lower limit: ${error.lowerLimit} ${unit}` : `Upper limit: ${error.upperLimit} ${unit}`;
    box.append(limits);
  }
}

// After an error nothing of an earlier request stays: no table, status, CSV or charts.
function clearResults() {
  current = null;
  $('results').tHead.innerHTML = '';
  $('results').tBodies[0].innerHTML = '';
  $('results').dataset.rows = '0';
  $('status').textContent = '';
  $('copy-csv').disabled = $('download-csv').disabled = true;
  for (const key of Object.keys(plots)) {
    plots[key].destroy();
    delete plots[key];
  }
  chartsStale = true;
}

async function compute(event) {
  event?.preventDefault();
  const units = unitsChosen(), mode = $('mode').value, side = $('side').value;
  const model = $('model').value, zero = $('zero').value;
  const started = performance.now();
  let request, result;
  try {
    if (mode === 'state') {
      const pair = $('pair').value;
      const single = pairNamed(pair).saturation;
      request = { mode, pair, units, model, zero, side, a: await number('a'), b: single ? 0 : await number('b') };
      result = await call('state', pair, request.a, request.b, side, units, model, zero);
      // A saturation entry at a pressure names its saturation temperature too.
      if (result.ok && pair === 'satp') {
        const t = await call('saturationTemperature', request.a, units, model);
        if (t.ok) result.saturationTemperature = `${t.value} ${t.unit}`;
      }
    } else {
      request = { mode, units, model, zero, side,
        a: mode === 'isobar' || mode === 'isotherm' ? await number('a') : 0,
        t0: await number('t0'), t1: await number('t1'), dt: await number('dt') };
      result = await call('table', mode, request.a, request.t0, request.t1, request.dt, side, units, model, zero);
    }
  } catch (error) {
    clearResults();
    showError({ kind: 'input', message: error.message });
    return;
  }
  if (!result.ok) {
    clearResults();
    showError(result.error);
    return;
  }
  showError(null);
  let rows;
  // A saturation entry of both sides gives rows, as a table does.
  if (mode === 'state' && result.rows === undefined) {
    rows = [{ values: result.columns, phase: result.phase, error: '' }];
  } else {
    rows = [];
    for (let i = 0; i < result.rows; i++) {
      const n = columnCount();
      rows.push({ values: result.columns.subarray(i * n, i * n + n), phase: result.phases[i],
        error: result.errors[i] || '' });
    }
  }
  const labels = await call('labels', units);
  current = { units, labels, model, zero, rows, csv: labels.csvHeader + result.csv, request };
  renderTable();
  const failed = rows.filter((r) => r.error).length;
  $('status').textContent = `${rows.length} ${rows.length === 1 ? 'state' : 'rows'}` +
    (failed ? `, ${failed} without a state` : '') +
    (result.saturationTemperature ? `, saturation temperature ${result.saturationTemperature}` : '') +
    ` in ${(performance.now() - started).toFixed(0)} ms (library ${result.milliseconds.toFixed(0)} ms)`;
  $('copy-csv').disabled = $('download-csv').disabled = false;
  chartsStale = true;
  if (!$('view-charts').hidden) drawCharts();
}

// Only the rows in sight are in the document (and a few around them): a table of 10,000 rows
// appears as fast as one of 100, and scrolls the same.
const ROW_HEIGHT = 26;
const ROWS_AROUND = 20;

// The columns in sight: every one, but superfluid helium's own where no row has a value.
function shownColumns(rows) {
  return described.columns.map((c, i) => i).filter((i) => !described.columns[i].onlyForSuperfluid ||
    rows.some((r) => !r.error && Number.isFinite(r.values[i])));
}

function renderTable() {
  const { labels, rows } = current;
  current.shown = shownColumns(rows);
  const head = current.shown.map((i) => described.columns[i]).map((c, k) =>
    `<th title="${c.title}">${c.name}<span class="unit">${labels.columns[current.shown[k]]}</span></th>`).join('');
  $('results').tHead.innerHTML = `<tr>${head}<th class="phase">phase</th></tr>`;
  $('results').dataset.rows = String(rows.length);
  $('table-wrap').scrollTop = 0;
  renderRows();
}

// A failed row shows its inputs in their columns and the error where the phase goes.
function rowHtml({ values, phase, error }) {
  let cells = '';
  for (const i of current.shown) cells += `<td>${shown(values[i])}</td>`;
  if (error) {
    const text = escapeHtml(error);
    return `<tr class="failed">${cells}<td class="row-error" title="${text}">${text}</td></tr>`;
  }
  return `<tr>${cells}<td class="phase">${phase}</td></tr>`;
}

function renderRows() {
  const { rows } = current;
  const wrap = $('table-wrap');
  const first = Math.max(0, Math.floor(wrap.scrollTop / ROW_HEIGHT) - ROWS_AROUND);
  const last = Math.min(rows.length, first + Math.ceil(wrap.clientHeight / ROW_HEIGHT) + 2 * ROWS_AROUND);
  const spacer = (n) => (n > 0 ? `<tr class="spacer" style="height:${n * ROW_HEIGHT}px"><td colspan="${current.shown.length + 1}"></td></tr>` : '');
  let html = spacer(first);
  for (let i = first; i < last; i++) html += rowHtml(rows[i]);
  $('results').tBodies[0].innerHTML = html + spacer(rows.length - last);
}

let scrollPending = false;
$('table-wrap').addEventListener('scroll', () => {
  if (scrollPending || !current) return;
  scrollPending = true;
  requestAnimationFrame(() => {
    scrollPending = false;
    renderRows();
  });
});

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// --- CSV -------------------------------------------------------------------------------------

$('copy-csv').onclick = async () => {
  await navigator.clipboard.writeText(current.csv);
  $('status').textContent = 'CSV copied';
};
$('download-csv').onclick = () => download(current.csv, 'helium.csv', 'text/csv');

function download(text, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// --- Charts ----------------------------------------------------------------------------------

let chartsStale = true;
const plots = {};
const linesCache = {};

const PLOT_HEIGHT = 320;
const plotWidth = (element) => Math.max(320, element.parentElement.clientWidth - 24);

function plot(key, element, options, data) {
  plots[key]?.destroy();
  plots[key] = new uPlot({ width: plotWidth(element), height: PLOT_HEIGHT, ...options }, data, element);
}

// A chart shows no more than its pixels: a table's points are thinned to what can be told apart
// on the plot, in time linear in the rows, before they reach the chart library.
// Where a point falls among `cells` cells across [low, high], on a log scale if asked.
function cellOf(value, low, high, cells, log) {
  const [v, a, b] = log ? [Math.log(value), Math.log(low), Math.log(high)] : [value, low, high];
  return b > a ? Math.min(cells - 1, Math.floor((v - a) / (b - a) * cells)) : 0;
}

function extent(points, axis, log) {
  let low = Infinity, high = -Infinity;
  for (const p of points) {
    const v = p[axis];
    if (Number.isFinite(v) && (!log || v > 0)) {
      if (v < low) low = v;
      if (v > high) high = v;
    }
  }
  return [low, high];
}

// A line in its own order: of each run of points in one pixel column, the first, the lowest,
// the highest and the last (in that run's order), so the drawn line keeps every extreme.
function decimatedLine(points, width) {
  if (points.length <= 4 * width) return points;
  const [low, high] = extent(points, 0, false);
  const out = [];
  let column = null, run = [];
  const flush = () => {
    if (run.length === 0) return;
    let lowest = run[0], highest = run[0];
    for (const p of run) {
      if (p[1] < lowest[1]) lowest = p;
      if (p[1] > highest[1]) highest = p;
    }
    const kept = new Set([run[0], lowest, highest, run[run.length - 1]]);
    for (const p of run) if (kept.has(p)) out.push(p);
    run = [];
  };
  for (const p of points) {
    const c = cellOf(p[0], low, high, width, false);
    if (c !== column) {
      flush();
      column = c;
    }
    run.push(p);
  }
  flush();
  return out;
}

// Marks: one point for each pixel they cover (scales as the chart's: log where it is log).
function decimatedPoints(points, width, height, xLog, yLog) {
  if (points.length <= width) return points;
  const [x0, x1] = extent(points, 0, xLog), [y0, y1] = extent(points, 1, yLog);
  const seen = new Set();
  const out = [];
  for (const p of points) {
    if (!Number.isFinite(p[0]) || !Number.isFinite(p[1])) continue;
    const cell = cellOf(p[0], x0, x1, width, xLog) * height + cellOf(p[1], y0, y1, height, yLog);
    if (!seen.has(cell)) {
      seen.add(cell);
      out.push(p);
    }
  }
  return out;
}

// Several lines with their own x values on one chart: sorted by x and joined. Points of one
// line at the same x (an isotherm on the phase diagram) are moved apart by a part in 1e12, so
// that each is drawn.
function joined(lines) {
  return uPlot.join(lines.map((points) => {
    const sorted = [...points].sort((p, q) => p[0] - q[0]);
    for (let i = 1; i < sorted.length; i++) {
      if (!(sorted[i][0] > sorted[i - 1][0])) {
        const x = sorted[i - 1][0];
        sorted[i] = [x + Math.max(Math.abs(x) * 1e-12, 1e-300), sorted[i][1]];
      }
    }
    return [sorted.map((p) => p[0]), sorted.map((p) => p[1])];
  }));
}

// An axis range around the values shown, with a margin (a factor on a log axis).
function rangeAround(values, log) {
  const finite = values.filter((v) => Number.isFinite(v) && (!log || v > 0));
  if (finite.length === 0) return undefined;
  let low = Math.min(...finite), high = Math.max(...finite);
  if (log) return [low / 1.5, high * 1.5];
  const margin = high > low ? 0.1 * (high - low) : Math.max(Math.abs(high) * 0.1, 1);
  return [low - margin, high + margin];
}

// Ticks of a log axis at round values: 1, 2 and 5 of each decade in the range, or only the
// decades where there are more than three (the chart library's own log ticks start from the
// range's ends, such as 1.667 on a T-s chart scaled to its states).
function roundLogTicks(u, axis, min, max) {
  const low = Math.floor(Math.log10(min)), high = Math.ceil(Math.log10(max));
  const digits = high - low > 3 ? [1] : [1, 2, 5];
  const ticks = [];
  for (let k = low; k <= high; k++) {
    for (const d of digits) {
      const v = Number((d * 10 ** k).toPrecision(12));
      if (v >= min && v <= max) ticks.push(v);
    }
  }
  return ticks;
}
const logTicks = { splits: roundLogTicks, values: (u, ticks) => ticks.map((v) => String(v)) };

const stateSeries = (label) => ({ label, stroke: '#c0392b', width: 0,
  points: { show: true, size: 9, fill: '#c0392b' } });

async function drawCharts() {
  if (!current || !chartsStale) return;
  chartsStale = false;
  const { units, labels, model, zero, rows } = current;
  const u = labels.columns;
  // A log temperature axis only on an absolute scale (degC and F go below zero).
  const tLog = u[T] === 'K' || u[T] === 'R';
  const NAMES = described.columns.map((c) => c.name);
  const ok = rows.filter((r) => !r.error);
  const property = Number($('chart-property').value || 4);

  // The table's property against its variable: temperature, or pressure along an isotherm.
  const x = current.request.mode === 'isotherm' ? P : T;
  $('chart-property-title').textContent = `Property against ${described.columns[x].title}`;
  const width = plotWidth($('chart-property-plot'));
  const byT = ok.length > 1
    ? decimatedLine(ok.map((r) => [r.values[x], r.values[property]]), width)
    : ok.map((r) => [r.values[x], r.values[property]]);
  plot('property', $('chart-property-plot'), {
    scales: { x: { time: false } },
    axes: [{ label: `${NAMES[x]} (${u[x]})` }, { label: `${NAMES[property]} (${u[property]})`, size: 70 }],
    series: [{ label: `${NAMES[x]} (${u[x]})` }, ok.length > 1
      ? { label: NAMES[property], stroke: '#1f6fb2', width: 2 } : stateSeries(NAMES[property])],
  }, joined([byT]));

  // The saturation and melting lines and the isobars of the model the table was computed with.
  const key = `${model} ${units} ${zero}`;
  linesCache[key] ??= await call('chartLines', units, model, zero);
  const lines = linesCache[key];
  const logScale = { distr: 3 };
  const states = decimatedPoints(ok.map((r) => [r.values[T], r.values[P]]),
    plotWidth($('chart-phase')), PLOT_HEIGHT, tLog, true);
  plot('phase', $('chart-phase'), {
    scales: { x: { time: false, ...(tLog ? logScale : {}) }, y: logScale },
    axes: [{ label: `T (${u[T]})`, ...(tLog ? logTicks : {}) },
      { label: `P (${u[P]})`, size: 70, ...logTicks }],
    series: [{ label: `T (${u[T]})` },
      { label: 'saturation', stroke: '#1f6fb2', width: 2, spanGaps: true },
      { label: 'melting', stroke: '#6c3483', width: 2, spanGaps: true },
      { label: 'lambda line (He II below)', stroke: '#e67e22', width: 2, spanGaps: true },
      stateSeries(ok.length > 1 ? 'table' : 'state')],
  }, joined([lines.saturation, lines.melting, lines.lambda, states]));

  // The T-s chart is scaled to the states shown.
  const tsStates = decimatedPoints(ok.map((r) => [r.values[S], r.values[T]]),
    plotWidth($('chart-ts')), PLOT_HEIGHT, false, tLog);
  const isobarSeries = lines.isobars.map((line) => ({ label: `${Number(line.pressure.toPrecision(3))} ${u[P]}`,
    stroke: '#95a5a6', width: 1, spanGaps: true }));
  plot('ts', $('chart-ts'), {
    scales: { x: { time: false, range: rangeAround(tsStates.map((p) => p[0]), false) },
      y: { ...(tLog ? logScale : {}), range: rangeAround(tsStates.map((p) => p[1]), tLog) } },
    axes: [{ label: `S (${u[S]})` }, { label: `T (${u[T]})`, size: 70, ...(tLog ? logTicks : {}) }],
    series: [{ label: `S (${u[S]})` },
      { label: 'sat. liquid', stroke: '#1f6fb2', width: 2, spanGaps: true },
      { label: 'sat. vapour', stroke: '#117a65', width: 2, spanGaps: true },
      ...isobarSeries, stateSeries(ok.length > 1 ? 'table' : 'state')],
  }, joined([lines.dome.liquid, lines.dome.vapour, ...lines.isobars.map((l) => l.points), tsStates]));
}

// --- Views -----------------------------------------------------------------------------------

function showView(name) {
  document.querySelectorAll('.tab').forEach((tab) => {
    tab.setAttribute('aria-selected', String(tab.dataset.view === name));
  });
  for (const view of ['table', 'charts', 'console']) $(`view-${view}`).hidden = view !== name;
  $('inputs').hidden = name === 'console';
  if (name === 'charts') drawCharts();
  if (name === 'console') {
    if (terminal.lines === null) runConsole();
    $('console-line').focus();
  }
}
document.querySelectorAll('.tab').forEach((tab) => { tab.onclick = () => showView(tab.dataset.view); });

// --- The console -----------------------------------------------------------------------------

// The dialogue runs from the start on every line typed so far (it is deterministic, so the
// earlier bytes come again and the new ones follow); output is the program's bytes as they are.
const terminal = { lines: null, closed: false, coefficients: '', output: '', status: null };

async function runConsole() {
  terminal.lines ??= [];
  const typed = terminal.lines.map((line) => `${line}\n`).join('');
  const result = await call('console', typed, terminal.closed, terminal.coefficients);
  terminal.output = result.output;
  terminal.status = result.status;
  $('terminal').textContent = screenOf(result.output);
  $('terminal').scrollTop = $('terminal').scrollHeight;
  const finished = result.status !== null;
  $('console-status').textContent = finished ? `The program ended with status ${result.status}.` : '';
  $('console-line').disabled = finished;
}

// What a terminal shows for the bytes: CR returns to the start of the line, LF goes down.
function screenOf(bytes) {
  const screen = [''];
  let column = 0;
  for (const c of bytes) {
    if (c === '\n') {
      screen.push('');
      column = 0;
    } else if (c === '\r') {
      column = 0;
    } else {
      const line = screen[screen.length - 1];
      screen[screen.length - 1] = line.slice(0, column) + c + line.slice(column + 1);
      column++;
    }
  }
  return screen.join('\n');
}

function sendLines(lines) {
  if (terminal.status !== null) return;
  terminal.lines.push(...lines);
  runConsole();
}

$('console-form').onsubmit = (event) => {
  event.preventDefault();
  sendLines([$('console-line').value]);
  $('console-line').value = '';
};
$('console-send-script').onclick = () => {
  const text = $('console-script').value.replace(/\r\n/g, '\n').replace(/\n$/, '');
  sendLines(text.split('\n'));
};
$('console-eof').onclick = () => {
  terminal.closed = true;
  runConsole();
};
$('console-restart').onclick = () => {
  Object.assign(terminal, { lines: [], closed: false, status: null });
  runConsole();
};
$('console-download').onclick = () =>
  download(terminal.output, 'helium-console.txt', 'application/octet-stream');
$('console-cof').onchange = async () => {
  const file = $('console-cof').files[0];
  terminal.coefficients = file ? await file.text() : '';
  Object.assign(terminal, { lines: [], closed: false, status: null });
  $('console-cof-name').textContent = file ? file.name : 'shipped HELIUM.COF';
  runConsole();
};

// --- Start -----------------------------------------------------------------------------------

// The zeros of h, e and s the library offers, for people.
const zeroTitles = {
  model: "the model's own",
  nbp: 'h = s = 0, saturated liquid at 0.101325 MPa',
  published: "the reference equation's published constants",
};

// The form's units and pairs, and the chart's properties, from the library's description.
async function start() {
  described = await call('describe');
  for (const units of described.unitSystems) {
    const labels = [P, T, 2].map((i) => unitOfColumn(i, units)).join(', ');
    $('units').add(new Option(`${units} (${labels})`, units));
  }
  for (const m of described.models) $('model').add(new Option(m.title, m.name));
  for (const z of described.zeros) $('zero').add(new Option(zeroTitles[z] ?? z, z));
  // The reference equation first: the most accurate; the coefficient file gives the console's.
  $('model').value = 'reference';
  for (const pair of described.pairs) $('pair').add(new Option(pair.label, pair.id));
  for (const [i, c] of described.columns.entries()) {
    if (i === T) continue;
    $('chart-property').add(new Option(`${c.name}: ${c.title}`, String(i), i === 4, i === 4));
  }
  $('chart-property').onchange = () => { chartsStale = true; drawCharts(); };
  // A unit on top of the system for each quantity that has a choice; none chosen by default.
  for (const { key, units } of described.unitChoices) {
    const select = $(`unit-${key}`);
    select.add(new Option('as the system', ''));
    for (const name of units) select.add(new Option(name, name));
    select.addEventListener('change', unitsChanged);
  }
  formLabels = await call('labels', unitsChosen());
  const remembered = () => { for (const id of FIELDS) rememberTyped(id); };
  ['mode', 'pair'].forEach((id) => $(id).addEventListener('change', () => { updateForm(); remembered(); }));
  for (const id of FIELDS) $(id).addEventListener('input', () => rememberTyped(id));
  remembered();
  $('units').addEventListener('change', unitsChanged);
  $('request').onsubmit = compute;
  updateForm();
  const limits = await call('limits');
  $('version').textContent = `library ${limits.version}`;
  document.body.dataset.ready = 'true';
}
start();
