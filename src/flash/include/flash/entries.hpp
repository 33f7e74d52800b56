#pragma once
// The library's entries as solves over a FluidModel: a state from each input pair, the
// saturated states and the mixtures between them, and the name of a state's phase. What is
// found is a Solution: a state, a mixture, or why there is none, with the figures a message
// needs; the interface above checks the inputs and the range and writes the messages.
// Units: MPa, K, mol/L, J/mol, J/(mol K).

#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "flash/model.hpp"
#include "flash/pairs.hpp"

namespace helium::flash {

// What a solve found.
enum class Outcome {
  state,              // `point`, reported at `pressure`, of phase `phase`
  mixture,            // of `quality` between `liquid` and `vapour` at `pressure`
  noDensity,          // no fluid density at `pressure` and point.temperature
  noTemperature,      // (p, rho): no temperature in [lowerLimit, upperLimit]
  mixtureOutOfRange,  // a two-phase input at point.temperature, where no mixture is given
  jump,               // the isobar's states jump across the value at point.temperature
  otherRoot,          // the isobar's state at point is not the fluid's (p, T) state there
  belowRange,         // the value lies below the isobar's (`low`) or above it (`high`)
  aboveRange,
  gap,             // between a saturated entry's value and the curve's (the limits)
  belowIsentrope,  // (h, s): the enthalpy lies below that of the entropy at `pressure`
  aboveIsentrope,  // (lowerLimit), or above it (upperLimit)
  noState,         // nothing has the values; the nearest at point.temperature
};

// A saturated state as the saturated entries give it: where it lies and the pressure it is
// reported at (the entry's own, MPa).
struct SaturatedEnd {
  FluidPoint point;
  double pressure = 0.0;
  double internalEnergy = 0.0;
};

struct Solution {
  static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
  Outcome outcome = Outcome::noState;
  Phase phase = Phase::liquid;
  FluidPoint point;
  double pressure = 0.0;  // the pressure the state is reported at
  double quality = unset;
  SaturatedEnd liquid, vapour;  // a mixture's ends
  FluidPoint low, high;         // the ends of an isobar's values
  double lowerLimit = unset, upperLimit = unset;

  bool found() const { return outcome == Outcome::state || outcome == Outcome::mixture; }
};

// The caller's verdict on a state a solve reached on its way (in range, stable, on its own
// branch), so that a search steps over what the entry itself would refuse.
using StateFilter = std::function<bool(const Solution&)>;

// The (p, T) state.
Solution stateFromPressureTemperature(const FluidModel& model, double pressure, double temperature);

// The saturated entry of a side at T, and both at once.
SaturatedEnd saturatedEnd(const FluidModel& model, double temperature, Side side);
// Where a mixture's ends come from: the saturated entries solved to their last digits (the
// states the saturated entries report), or the tabulated densities evaluated once, which are
// those to about 1e-13 (1e-11 at worst), for a mixture strictly between them.
enum class MixtureEnds { solved, tabulated };
// The mixture of quality x at a saturation temperature, reported at `pressure` (0 and 1 give
// the saturated entries' states themselves).
Solution mixtureAt(const FluidModel& model, double temperature, double quality, double pressure,
                   MixtureEnds ends = MixtureEnds::solved);

// A mixture's lever-rule columns from its ends, and the density it reports: the input's where a
// density entry fixed it, else the lever rule's.
LeverColumns mixtureColumns(const Solution& mixture);
double mixtureDensity(const Solution& mixture, const LeverColumns& columns);

// The saturation temperature of a pressure where the saturated entries give the pair: from the
// saturation pressure of the lowest temperature to the highest saturation pressure.
std::optional<double> mixtureTemperature(const FluidModel& model, double pressure);

// The mixture at (rho, T) or (p, rho) when rho lies strictly between the saturated densities on
// the curve at T; mixtureOutOfRange where T is no saturation temperature; nothing when rho is
// a single phase.
std::optional<Solution> densityMixture(const FluidModel& model, double density, double temperature,
                                       double pressure);

// The (rho, T) state: a mixture inside the dome, else the equation's state with its pressure
// (which the caller checks).
Solution stateFromDensityTemperature(const FluidModel& model, double density, double temperature);

// The fluid's density at (p, T) where a density entry's state is another, or nothing where the
// state at (p, rho, T) is the fluid's own (or unstable, refused so by its own tests).
std::optional<double> otherBranchDensity(const FluidModel& model, double pressure, double density,
                                         double temperature);

// The (p, rho) state: the mixture where rho lies between the saturated densities of the
// pressure's saturation temperature, else the temperature on the isochore, between the range's
// ends.
Solution stateFromPressureDensity(const FluidModel& model, double pressure, double density);

// The state on an isobar with a value of the caloric quantity: on the liquid side of the
// saturation temperature, in the mixture between the saturated entries, or on the vapour side.
// `lowestTemperature` is the isobar's lowest fluid temperature (above the melting line).
Solution stateFromPressureCaloric(const FluidModel& model, double pressure,
                                  CaloricQuantity quantity, double value, double lowestTemperature);

// The state at a density with an internal energy: the single phase on the isochore, else a
// mixture at a saturation temperature. `accepted` is the caller's verdict on the (rho, T)
// states the search meets.
Solution stateFromDensityInternalEnergy(const FluidModel& model, double density, double energy,
                                        const StateFilter& accepted);

// The state with an enthalpy and an entropy: Newton in (rho, T), else a solve in log p along
// the isentrope whose every step is a (p, s) state. `lowestTemperatureAt` gives an isobar's
// lowest fluid temperature, `accepted` the caller's verdict on a (p, T) or (p, s) state, and
// `lowestPressure` the lowest pressure solved.
Solution stateFromEnthalpyEntropy(const FluidModel& model, double enthalpy, double entropy,
                                  double lowestPressure,
                                  const std::function<double(double pressure)>& lowestTemperatureAt,
                                  const StateFilter& accepted);

// The temperatures between which `density` lies strictly inside the tabulated dome.
std::optional<std::pair<double, double>> domeTemperatures(const FluidModel& model, double density);

}  // namespace helium::flash
