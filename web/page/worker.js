// The page's computations, off the main thread: the library's bindings (helium.js and
// helium.wasm), and the chart lines composed from its entries.
/* global importScripts, createHelium */
importScripts('helium.js');
const ready = createHelium();

// Columns of the bindings' rows.
const T = 1, P = 0, S = 5;

// The computed rows of a table (a failed row has no phase).
function tableColumns(result) {
  if (!result.ok) return null;
  const width = result.columns.length / Math.max(result.rows, 1);
  const rows = [];
  for (let i = 0; i < result.rows; i++) {
    if (result.phases[i] !== '') rows.push(result.columns.subarray(i * width, i * width + width));
  }
  return rows;
}

// Lines for the phase diagram and the T-s chart, in the request's units, model and zero: the
// saturation curve (both sides), the melting curve (the lowest temperature each pressure's solid
// error names), the lambda line, and isobars for the T-s chart.
function chartLines(m, units, model, zero) {
  const limits = m.limits();
  const lambda = m.lambdaLine(units, model);
  const toUnits = (k) => m.convert('T', k, 'metric', units);
  // The saturation curve from the model's lowest saturation temperature (superfluid helium's for
  // the reference model).
  const tLow = lambda.lowestSaturationTemperatureK, tTop = limits.highestSaturationTemperatureK;
  const step = (tTop - tLow) / 80;
  const t0 = toUnits(tLow), t1 = toUnits(tTop - 1e-3), dt = m.convert('dT', step, 'metric', units);
  const liquid = tableColumns(m.table('saturation', 0, t0, t1, dt, 'liquid', units, model, zero)) || [];
  const vapour = tableColumns(m.table('saturation', 0, t0, t1, dt, 'vapour', units, model, zero)) || [];
  const melting = [];
  for (let i = 0; i <= 60; i++) {
    const pMPa = Math.pow(10, Math.log10(0.03) + (Math.log10(limits.highestPressureMPa) - Math.log10(0.03)) * i / 60);
    const pIn = m.convert('p', pMPa, 'metric', units);
    const r = m.state('pT', pIn, toUnits(limits.lowestTemperatureK), '', units, model, zero);
    // The limit of a solid error is the melting temperature, in the request's units.
    if (!r.ok && r.error.kind === 'solid' && Number.isFinite(r.error.lowerLimit)) {
      melting.push([r.error.lowerLimit, pIn]);
    }
  }
  const isobars = [];
  for (const pMPa of [0.1, 1, 10, 100]) {
    const p = m.convert('p', pMPa, 'metric', units);
    const rows = tableColumns(m.table('isobar', p, t0, toUnits(limits.highestTemperatureK),
      m.convert('dT', 5, 'metric', units), '', units, model, zero)) || [];
    isobars.push({ pressure: p, points: rows.map((r) => [r[S], r[T]]) });
  }
  return {
    saturation: liquid.map((r) => [r[T], r[P]]),
    dome: { liquid: liquid.map((r) => [r[S], r[T]]), vapour: vapour.map((r) => [r[S], r[T]]) },
    melting,
    lambda: lambda.line,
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
    if (typeof result !== 'object' || result === null) result = { value: result };
  } catch (error) {
    result = { ok: false, error: { kind: 'internal', message: String(error) } };
  }
  result.milliseconds = performance.now() - started;
  if ('value' in result && Object.keys(result).length === 2) result = result.value;
  const transfer = result.columns instanceof Float64Array ? [result.columns.buffer] : [];
  self.postMessage({ id, result }, transfer);
};
