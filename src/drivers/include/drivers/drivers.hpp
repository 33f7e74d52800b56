#pragma once
// The library's entries as solves over a FluidModel: a state from each input pair, the
// saturated states and the mixtures between them, and the name of a state's phase. What is
// found is a Solution: a state, a mixture, or why there is none (the range, the densest fluid,
// another branch, an unstable state among them), with the figures a message needs; the
// interface above checks its inputs and writes the messages.
// Units: MPa, K, mol/L, J/mol, J/(mol K).

#include <limits>
#include <optional>
#include <utility>

#include "limits/range.hpp"
#include "models/model.hpp"
#include "solvers/lever_rule.hpp"
#include "solvers/roots.hpp"

namespace helium::drivers {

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
  // The verdicts on a state a solve reached:
  outOfRange,           // outside the range (`range` says how) at `pressure`, point.temperature
  nonPositivePressure,  // (rho, T): the equation's pressure there is not positive or not finite
  tooDilute,            // (rho, T): its pressure lies below lowestComputablePressure
  beyondFluid,          // the density lies beyond the densest fluid state (upperLimit) at T
  otherBranch,          // the state at (p, rho, T) is not the fluid's, whose density is upperLimit
  unstable,             // `point` (a state, or a mixture's end) is no stable state: `instability`
  // The liquid at `pressure`, point.temperature lies below the lambda line (upperLimit, the
  // line's temperature there) of a model that gives superfluid helium only saturated.
  superfluid,
};

// Below these the gas's pressure or density would come near the subnormal doubles, with too few
// digits for the solves to give back the state they were given. Every density of a state at
// 1e-300 MPa or more lies above the density limit; a (rho, T) state is held to the pressure's.
inline constexpr double lowestComputablePressure = 1e-300;  // MPa
inline constexpr double lowestComputableDensity = 1e-305;   // mol/L

// A computed pressure or temperature counts as in range up to this share beyond a limit: a state
// entered at a limit comes back from another entry within a few units of the last digit.
inline constexpr double computedLimitTolerance = 1e-9;

// A saturated state as the saturated entries give it: where it lies and the pressure it is
// reported at (the entry's own, MPa).
struct SaturatedEnd {
  solvers::FluidPoint point;
  double pressure = 0.0;
  double internalEnergy = 0.0;
  // A saturated liquid the model gives from observed properties: those, with point's density,
  // h and s (its other values are not the equation's and are NaN).
  std::optional<models::ObservedLiquid> observed;
};

struct Solution {
  static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
  Outcome outcome = Outcome::noState;
  Phase phase = Phase::liquid;
  solvers::FluidPoint point;
  double pressure = 0.0;  // the pressure the state is reported at
  double quality = unset;
  SaturatedEnd liquid, vapour;    // a mixture's ends
  solvers::FluidPoint low, high;  // the ends of an isobar's values
  double lowerLimit = unset, upperLimit = unset;
  limits::RangeCheck range;                                       // for outOfRange
  solvers::Instability instability = solvers::Instability::none;  // for unstable

  bool found() const { return outcome == Outcome::state || outcome == Outcome::mixture; }
};

// Why the equation's values at a state are no state of its entry: a saturated entry's state is
// held to the mechanical tests only (it is the state the program's saturation branch prints).
solvers::Instability instabilityOf(const eos::StateValues& v, bool saturated);

// The superfluid refusal of a liquid at (p, T) below the lambda line, for a model that gives
// superfluid helium only saturated: from its lowest saturation temperature, above the
// saturation pressure, above the melting temperature. Nothing for any other state.
std::optional<Solution> superfluidRefusal(const models::FluidModel& model, double pressure,
                                          double temperature);

// The (p, T) state.
Solution stateFromPressureTemperature(const models::FluidModel& model, double pressure,
                                      double temperature);

// The saturated entry of a side at T, and both at once.
SaturatedEnd saturatedEnd(const models::FluidModel& model, double temperature, Saturated side);
// Where a mixture's ends come from: the saturated entries solved to their last digits (the
// states the saturated entries report), or the tabulated densities evaluated once, which are
// those to about 1e-13 (1e-11 at worst), for a mixture strictly between them.
enum class MixtureEnds { solved, tabulated };
// The mixture of quality x at a saturation temperature, reported at `pressure` (0 and 1 give
// the saturated entries' states themselves).
Solution mixtureAt(const models::FluidModel& model, double temperature, double quality,
                   double pressure, MixtureEnds ends = MixtureEnds::solved);
// The same reported at the model's saturation pressure at T.
Solution mixtureOnCurve(const models::FluidModel& model, double temperature, double quality,
                        MixtureEnds ends = MixtureEnds::solved);

// A mixture refused where one of its ends (liquid first) is no stable saturated state.
Solution checkedMixture(Solution mixture);

// A mixture's lever-rule columns from its ends, and the density it reports: the input's where a
// density entry fixed it, else the lever rule's.
solvers::LeverColumns mixtureColumns(const Solution& mixture);
double mixtureDensity(const Solution& mixture, const solvers::LeverColumns& columns);

// The saturation temperature of a pressure where the saturated entries give the pair: from the
// saturation pressure of the lowest temperature to the highest saturation pressure.
std::optional<double> mixtureTemperature(const models::FluidModel& model, double pressure);

// The mixture at (rho, T) or (p, rho) when rho lies strictly between the saturated densities on
// the curve at T; mixtureOutOfRange where T is no saturation temperature; nothing when rho is
// a single phase.
std::optional<Solution> densityMixture(const models::FluidModel& model, double density,
                                       double temperature, double pressure);

// The (rho, T) state: a mixture inside the dome, else the equation's state with its pressure
// (which the caller checks).
Solution stateFromDensityTemperature(const models::FluidModel& model, double density,
                                     double temperature);

// The (p, rho) state: the mixture where rho lies between the saturated densities of the
// pressure's saturation temperature, else the temperature on the isochore, between the range's
// ends.
// Where the model has starts, Newton steps on the isochore from there wherever the state is
// plainly the model's own single phase; the solve above elsewhere. The two ways apart as for the
// caloric pairs below.
Solution stateFromPressureDensity(const models::FluidModel& model, double pressure, double density);
std::optional<Solution> stateFromPressureDensityFromStart(const models::FluidModel& model,
                                                          double pressure, double density);
Solution stateFromPressureDensityByWalk(const models::FluidModel& model, double pressure,
                                        double density);

// The state on an isobar with a value of the caloric quantity: on the liquid side of the
// saturation temperature, in the mixture between the saturated entries, or on the vapour side,
// from the isobar's lowest fluid temperature (above the melting line) up.
// Where the model has starts for its isobars, Newton steps from there end at the state the walk
// would find wherever that is plainly the model's single (p, T) state; the walk otherwise.
Solution stateFromPressureCaloric(const models::FluidModel& model, double pressure,
                                  solvers::CaloricQuantity quantity, double value);
// The two ways apart: Newton steps from the starts, which give nothing where the answer is not
// plainly that state (near the curve, the lambda point or the melting curve, say), and the walk.
std::optional<Solution> stateFromPressureCaloricFromStart(const models::FluidModel& model,
                                                          double pressure,
                                                          solvers::CaloricQuantity quantity,
                                                          double value);
Solution stateFromPressureCaloricByWalk(const models::FluidModel& model, double pressure,
                                        solvers::CaloricQuantity quantity, double value);

// The state at a density with an internal energy: the single phase on the isochore, else a
// mixture at a saturation temperature, among the states the (rho, T) entry gives.
// Where the model has starts, Newton steps on the isochore from their state of rho and e
// wherever that is plainly the model's own single phase; the walk above elsewhere (the two ways
// apart, as for the caloric pairs).
Solution stateFromDensityInternalEnergy(const models::FluidModel& model, double density,
                                        double energy);
std::optional<Solution> stateFromDensityInternalEnergyFromStart(const models::FluidModel& model,
                                                                double density, double energy);
Solution stateFromDensityInternalEnergyByWalk(const models::FluidModel& model, double density,
                                              double energy);

// The state on an isotherm with an enthalpy or an entropy, walked from the dilute gas (at
// lowestComputablePressure) up to the densest fluid state: the vapour, the mixtures at the
// saturation pressure, then the liquid. Where several states have the value (the enthalpy falls
// and rises again with the pressure below the inversion temperature) the first one met, the
// least dense, is the answer; belowRange/aboveRange (with the isotherm's lowest and highest
// value as the limits) where none has it.
Solution stateFromTemperatureCaloric(const models::FluidModel& model, double temperature,
                                     solvers::CaloricQuantity quantity, double value);

// Below the single phases' range, at a saturation temperature of the model's (its saturated
// superfluid helium and vapour): the mixture there with the value; superfluid where the value
// lies below the saturated liquid's, outOfRange (a vapour below the range) above the vapour's.
Solution mixtureBelowRange(const models::FluidModel& model, double temperature,
                           solvers::CaloricQuantity quantity, double value);

// Below the single phases' range, at a saturation temperature of the model's: the (checked)
// mixture where the density lies between its saturated ones, superfluid (the saturated liquid in
// `liquid`) where it is at least the saturated liquid's; nothing for a vapour there.
std::optional<Solution> densityBelowRange(const models::FluidModel& model, double density,
                                          double temperature);

// The state on an isochore with an enthalpy or an entropy, walked from the lowest temperature of
// the range up (through the mixtures where the density lies inside the dome): the coldest state
// with the value; belowRange/aboveRange with the isochore's lowest and highest value otherwise,
// and beyondFluid (at the temperature of the range's densest fluid) where it holds no state.
// Where the model has starts, an enthalpy or entropy by Newton steps on the isochore from their
// state wherever that is plainly the model's own single phase (on an isochore both rise with T,
// so it is the coldest); the walk elsewhere (the two ways apart, as for the caloric pairs). The
// way from the starts takes the internal energy too, for (rho, e).
Solution stateFromDensityCaloric(const models::FluidModel& model, double density,
                                 solvers::CaloricQuantity quantity, double value);
std::optional<Solution> stateFromDensityCaloricFromStart(const models::FluidModel& model,
                                                         double density,
                                                         solvers::CaloricQuantity quantity,
                                                         double value);
Solution stateFromDensityCaloricByWalk(const models::FluidModel& model, double density,
                                       solvers::CaloricQuantity quantity, double value);

// The state with an enthalpy and an entropy: Newton in (rho, T), else a solve in log p from
// lowestComputablePressure along the isentrope whose every step is a (p, s) state in range.
// Where the model has starts, Newton steps in (rho, T) from their state of h and s wherever that
// is plainly the model's own single phase; the search above elsewhere (the two ways apart, as
// for the caloric pairs).
Solution stateFromEnthalpyEntropy(const models::FluidModel& model, double enthalpy, double entropy);
std::optional<Solution> stateFromEnthalpyEntropyFromStart(const models::FluidModel& model,
                                                          double enthalpy, double entropy);
Solution stateFromEnthalpyEntropyByWalk(const models::FluidModel& model, double enthalpy,
                                        double entropy);

// The temperatures between which `density` lies strictly inside the tabulated dome.
std::optional<std::pair<double, double>> domeTemperatures(const models::FluidModel& model,
                                                          double density);

}  // namespace helium::drivers
