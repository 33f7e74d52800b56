// The page's computations, off the main thread: the library's bindings (helium.js and
// helium.wasm), and the chart lines composed from its entries.
/* global importScripts, createHelium */
importScripts('helium.js');
const ready = createHelium();

// Columns of the bindings' rows.
const T = 1, P = 0, S = 5;

function tableColumns(result) {
  if (!result.ok) return null;
  const rows = [];
  for (let i = 0; i < result.rows; i++) {
    const row = result.columns.subarray(i * 12, i * 12 + 12);
    if (!Number.isNaN(row[T])) rows.push(row);
  }
  return rows;
}

// Lines for the phase diagram and the T-s chart, in the request's units: the saturation
// curve (both sides), the melting curve (the lowest temperature each pressure's solid error
// names), and isobars for the T-s chart.
function chartLines(m, units) {
  const limits = m.limits();
  const toUnits = units === 'engineering' ? (k) => (k - 273.15) * 1.8 + 32 : (k) => k;
  const tLow = limits.lowestTemperatureK, tTop = limits.highestSaturationTemperatureK;
  const step = (tTop - tLow) / 80;
  const t0 = toUnits(tLow), t1 = toUnits(tTop - 1e-3), dt = units === 'engineering' ? step * 1.8 : step;
  const liquid = tableColumns(m.table('saturation', 0, t0, t1, dt, 'liquid', units)) || [];
  const vapour = tableColumns(m.table('saturation', 0, t0, t1, dt, 'vapour', units)) || [];
  const melting = [];
  for (let i = 0; i <= 60; i++) {
    const pMPa = Math.pow(10, Math.log10(0.03) + (Math.log10(limits.highestPressureMPa) - Math.log10(0.03)) * i / 60);
    const pIn = units === 'engineering' ? pMPa / 0.101325 * 14.695949 : pMPa;
    const r = m.state('pT', pIn, toUnits(tLow), '', units);
    if (!r.ok && r.error.kind === 'solid' && Number.isFinite(r.error.lowerLimit)) {
      melting.push([toUnits(r.error.lowerLimit), units === 'engineering' ? pIn : pMPa]);
    }
  }
  const isobars = [];
  const pressures = units === 'engineering' ? [14.7, 147, 1470, 14500] : [0.1, 1, 10, 100];
  for (const p of pressures) {
    const rows = tableColumns(m.table('isobar', p, t0, toUnits(limits.highestTemperatureK),
      units === 'engineering' ? 9 : 5, '', units)) || [];
    isobars.push({ pressure: p, points: rows.map((r) => [r[S], r[T]]) });
  }
  return {
    saturation: liquid.map((r) => [r[T], r[P]]),
    dome: { liquid: liquid.map((r) => [r[S], r[T]]), vapour: vapour.map((r) => [r[S], r[T]]) },
    melting,
    isobars,
  };
}

self.onmessage = async (event) => {
  const { id, op, args } = event.data;
  const m = await ready;
  const started = performance.now();
  let result;
  try {
    result = op === 'chartLines' ? chartLines(m, ...args) : m[op](...args);
  } catch (error) {
    result = { ok: false, error: { kind: 'internal', message: String(error) } };
  }
  result.milliseconds = performance.now() - started;
  const transfer = result.columns instanceof Float64Array ? [result.columns.buffer] : [];
  self.postMessage({ id, result }, transfer);
};
