// Benchmarks of the built page in headless Chromium (not a test: it prints what it measures).
//   node bench/page-bench.js
// 1. A 10,000-row isobar table through the form: from the click to the rendered table, and the
//    library's own share in the worker, median of several runs.
// 2. Where the browser's maths differs from the native build's: the page's CSV of large tables
//    against helium-props' CSV for the same requests, value by value, in units in the last place.
// 3. The Charts tab on tables of 1e4 to 1e6 rows: from drawing the three charts to the next
//    painted frame (goal: 1e6 rows in under 2 s), median of three.
'use strict';

const s = require('../tests/support.js');

function ulpsApart(a, b) {
  if (a === b) return 0;
  const view = new DataView(new ArrayBuffer(16));
  view.setFloat64(0, a);
  view.setFloat64(8, b);
  return Number(view.getBigInt64(0) - view.getBigInt64(8));
}

(async () => {
  const { server, url } = await s.startServer();
  const browser = await s.launchBrowser();
  try {
    const { page, downloads } = await s.openPage(browser, url);
    const set = (values) => page.evaluate((v) => {
      for (const [id, value] of Object.entries(v)) document.getElementById(id).value = String(value);
      document.getElementById('mode').dispatchEvent(new Event('change'));
    }, values);
    const timeTable = async () => page.evaluate(() => new Promise((resolve) => {
      const status = document.getElementById('status');
      status.textContent = '';
      const started = performance.now();
      const observer = new MutationObserver(() => {
        const error = document.getElementById('error');
        if (!error.hidden) {
          observer.disconnect();
          resolve({ error: error.textContent });
          return;
        }
        if (!status.textContent.includes('rows')) return;
        observer.disconnect();
        // The next frame: the table has been laid out and painted.
        requestAnimationFrame(() => setTimeout(() => resolve({ total: performance.now() - started,
          status: status.textContent, rows: document.querySelectorAll('#results tbody tr').length })));
      });
      observer.observe(status, { childList: true, characterData: true, subtree: true });
      observer.observe(document.getElementById('error'), { attributes: true, childList: true });
      document.getElementById('compute').click();
    }));

    await set({ units: 'metric', mode: 'isobar', a: 1, t0: 2.5, t1: 1500, dt: 0.14975 });
    const runs = [];
    for (let i = 0; i < 7; i++) runs.push(await timeTable());
    const totals = runs.map((r) => r.total).sort((a, b) => a - b);
    console.log(`10,000-row table: ${runs[0].rows} rows; click to painted table, median ` +
      `${totals[3].toFixed(0)} ms (min ${totals[0].toFixed(0)}, max ${totals[6].toFixed(0)}); last: ${runs[6].status}`);

    const requests = [
      { form: { units: 'metric', mode: 'isobar', a: 1, t0: 2.5, t1: 1500, dt: 0.14975 }, props: ['-p', '1', '-T', '2.5:1500:0.14975'] },
      { form: { units: 'metric', mode: 'isobar', a: 0.01, t0: 2.5, t1: 1500, dt: 0.5 }, props: ['-p', '0.01', '-T', '2.5:1500:0.5'] },
      { form: { units: 'metric', mode: 'isobar', a: 50, t0: 10, t1: 1500, dt: 0.5 }, props: ['-p', '50', '-T', '10:1500:0.5'] },
      { form: { units: 'metric', mode: 'saturation', side: 'liquid', t0: 2.2, t1: 5.19, dt: 0.001 }, props: ['--sat-T', '2.2:5.19:0.001', '--liquid'] },
    ];
    const names = ['P', 'T', 'DEN', 'E', 'H', 'S', 'CV', 'CP', 'SOUND', 'VISC', 'COND', 'DIEL'];
    const differing = new Array(12).fill(0), worst = new Array(12).fill(0);
    let values = 0;
    for (const r of requests) {
      await set(r.form);
      const timed = await timeTable();
      if (timed.error) throw new Error(`${JSON.stringify(r.form)}: ${timed.error}`);
      await page.click('#download-csv');
      const web = (await s.downloaded(downloads, 'helium.csv')).trim().split('\n').slice(1);
      const native = s.props([...r.props, '--format', 'csv']).trim().split('\n').slice(1);
      if (web.length !== native.length) throw new Error('row counts differ');
      for (let i = 0; i < web.length; i++) {
        const a = web[i].split(','), b = native[i].split(',');
        for (let c = 0; c < 12; c++) {
          if (a[c] === '' && b[c] === '') continue;
          values++;
          const ulps = Math.abs(ulpsApart(Number(a[c]), Number(b[c])));
          if (ulps > 0) differing[c]++;
          worst[c] = Math.max(worst[c], ulps);
        }
      }
    }
    console.log(`last bits, page against helium-props: ${values} values compared`);
    for (let c = 0; c < 12; c++) {
      console.log(`  ${names[c].padEnd(6)} ${String(differing[c]).padStart(6)} differ, at most ${worst[c]} ulp`);
    }

    for (const dt of [0.14975, 0.014975, 0.0014976]) {
      await set({ units: 'metric', mode: 'isobar', a: 1, t0: 2.5, t1: 1500, dt });
      const timed = await timeTable();
      if (timed.error) throw new Error(timed.error);
      await page.click('.tab[data-view="charts"]');
      await page.waitForFunction(() => document.querySelectorAll('#view-charts canvas').length === 3);
      const times = [];
      for (let i = 0; i < 3; i++) {
        times.push(await page.evaluate(async () => {
          chartsStale = true;
          const started = performance.now();
          await drawCharts();
          await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
          return performance.now() - started;
        }));
      }
      times.sort((a, b) => a - b);
      const rows = await page.$eval('#results', (e) => Number(e.dataset.rows));
      console.log(`charts of ${rows} rows: median ${times[1].toFixed(0)} ms (min ${times[0].toFixed(0)}, max ${times[2].toFixed(0)})`);
      await page.click('.tab[data-view="table"]');
    }
  } finally {
    await browser.close();
    server.close();
  }
})();
