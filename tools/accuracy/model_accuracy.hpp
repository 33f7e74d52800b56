#pragma once
// Accuracy of a library Model measured through its public entries, as a user of the library
// sees it: the reference model's column beside the coefficient file's. Each reference row is
// entered at its own temperature (ITS-90, the reference model's scale: no temperature map) and
// counted in the region the coefficient file's measurement puts it in, so that both columns
// hold the same rows.

#include <string>
#include <vector>

#include "accuracy.hpp"
#include "helium/properties.hpp"

namespace helium::accuracy {

// The single-phase rows through fromPressureTemperature, the saturated rows through
// saturatedAtTemperature, (p, rho) and (rho, T) through fromPressureDensity and
// fromDensityTemperature, the saturation scan and the 2-20 K grid on the model's own saturation
// and critical point, and (with the grid) the stability scan of scanModelStability.
Measurement measureModel(const Model& model, const MeasurementInputs& inputs);

// The stability scan's grid (accuracy.hpp) through fromDensityTemperature: a state counts as
// unstable when its pressure does not rise by the margin over the density step, when its
// (dP/drho)_T (from its isothermal compressibility) is below the margin or the entry refuses it
// as mechanically unstable, or when its cv is below the margin. The critical point is where the
// smallest pressure slope over the near-critical densities turns positive (inside the model's
// dome the entry gives mixtures, whose pressure does not rise). The isotherms are shared among
// `threads` threads; the result is the same for any number.
StabilityScan scanModelStability(const Model& model, unsigned threads = 1);

// What the reference model must meet, one text per fault (empty when all hold): its tables are
// its own equation's values to ten digits, so in every region of the range (and below the
// lambda point) each value lies within what their rounding allows it, with no state refused by
// any entry, no wrong root, both saturated states right up to 5.19 K, no grid state on the wrong
// side and no unstable state.
std::vector<std::string> referenceModelViolations(const Measurement& measurement);

// The accuracy table of the README: by region, one row for each model, the median / 95th
// percentile / maximum of |deviation| in % of density, cp, w and cv (markdown).
std::string formatModelTable(const Measurement& file, const Measurement& reference);

}  // namespace helium::accuracy
