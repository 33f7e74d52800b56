#pragma once
// What the drivers' files share: a solution's making, its columns and values, the verdicts on it
// (range, branch, stability, and whether a state solved from a model's starts is plainly its
// own), and the isobar's walk that the (h, s) search steps on. Internal to the layer.

#include <limits>
#include <optional>
#include <utility>

#include "drivers/drivers.hpp"

namespace helium::drivers {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();
// Within this share of the saturation pressure a state lies on the curve itself, where both
// roots are states of the fluid.
inline constexpr double onCurveTolerance = 1e-9;

// No state, and why, at (p, T) as far as they are known.
Solution failure(Outcome outcome, double pressure, double temperature);

// A computed value within computedLimitTolerance beyond a limit, taken as at it.
double withinLimit(double value, double lowest, double highest);

// The refusal of a liquid below the lambda line, naming the line's temperature at `pressure`.
Solution superfluidAt(const models::FluidModel& model, double pressure, double temperature);

// A single phase is named by the model's critical point, and below its temperature by the side
// of the saturation curve; on the curve itself (within 1e-9 of its pressure) both roots are
// states of the fluid, and the name follows the root: the liquid's side of the saturated
// densities' middle.
Solution stateAt(const models::FluidModel& model, const solvers::FluidPoint& point,
                 double pressure);

// Whether the model gives saturated states (and mixtures) at T.
bool isSaturationTemperature(const models::FluidModel& model, double temperature);

// A saturated end's h, s or e, and the lever rule's columns of it.
double endValue(const SaturatedEnd& end, solvers::CaloricQuantity quantity);
solvers::LeverColumns leverColumnsOf(const SaturatedEnd& end);

// A solution's columns, the mixture's by the lever rule, and its h, s or e.
solvers::LeverColumns columnsOf(const models::FluidModel& model, const Solution& s);
double solutionValue(const models::FluidModel& model, const Solution& s,
                     solvers::CaloricQuantity quantity);

// Where the isobar's quantity falls with T from `low` (slope < 0) before it rises towards
// `high`: the state of its lowest value, where the slope changes sign, bisected in log T.
solvers::FluidPoint lowestValueOnIsobar(const models::FluidModel& model, double pressure,
                                        solvers::CaloricQuantity quantity,
                                        const solvers::FluidPoint& low,
                                        const solvers::FluidPoint& high);

// The state at the temperature a solve found on the isobar, or why there is none: where the
// isobar's states jump across the value (at the saturation curve above the mixtures' range, or
// where the equation's density changes branch), the solve ends next to the jump.
Solution isobarSolution(const models::FluidModel& model, double pressure,
                        solvers::CaloricQuantity quantity, double value,
                        const solvers::FluidPoint& point);

// A value outside the isobar's states (below its lowest or above its highest), with both ends.
Solution outsideIsobar(Outcome outcome, double pressure, const solvers::FluidPoint& low,
                       const solvers::FluidPoint& high);

// The solution refused for `outcome`, its figures kept.
Solution refused(Solution s, Outcome outcome);

// A mixture's first end (liquid first) that is no stable saturated state, and why; observed
// properties are no equation's values to test.
std::optional<std::pair<const SaturatedEnd*, solvers::Instability>> unstableEnd(
    const Solution& mixture);

// A found state's or a mixture's stability: a mixture's ends are saturated states.
Solution checkedStability(Solution s);

// A state found at a computed temperature (or pressure) outside the range is refused so; a
// state that lies at a limit within computedLimitTolerance counts as at it.
Solution rangeChecked(const models::FluidModel& model, Solution s, bool computed);

// A density lies beyond the fluid where it exceeds the densest fluid state of its temperature.
std::optional<double> densestBelow(const models::FluidModel& model, double density,
                                   double temperature);

// The fluid's density at (p, T) where a density entry's state `point` (stable, its values the
// equation's there) is another, or nothing where it is the fluid's own: the equation's liquid
// below its saturation pressure (superheated, and the coefficient file's equation there has no
// vapour of that density) is no fluid in equilibrium.
std::optional<double> otherBranchDensity(const models::FluidModel& model, double pressure,
                                         const solvers::FluidPoint& point);

// The verdict on a density entry's state: in range, not beyond the fluid, on the fluid's own
// branch, stable; a mixture's ends stable.
Solution densityVerdict(const models::FluidModel& model, Solution s);

// Whether a state solved from a model's starts is plainly the one its walks find: stable,
// inside the single phases' range away from the lambda point and the melting curve, and below
// the critical temperature off the curve and on its side's branch, the model's own (p, T) root.
bool plainlyOwnState(const models::FluidModel& model, double pressure,
                     const solvers::FluidPoint& point);

// A state solved from the starts at its own pressure, where it is plainly the model's own
// single phase in range: its range and stability verdict (it lies on the fluid's own branch,
// below the densest fluid); nothing otherwise.
std::optional<Solution> plainStateFromStart(const models::FluidModel& model,
                                            const solvers::FluidPoint& point);

// The saturated liquid from observed properties, where the model takes it so; beside the
// vapour's values at the tabulated density where the caller has them, with the columns it
// wants.
std::optional<SaturatedEnd> observedEnd(
    const models::FluidModel& model, double temperature,
    const eos::StateValues* tabulatedVapour = nullptr,
    models::ObservedColumns columns = models::ObservedColumns::all);

// The state on an isobar with a value of the caloric quantity, walked from `lowestTemperature`
// up (the liquid side, the mixtures, the vapour side), without the starts.
Solution isobarCaloricSolution(const models::FluidModel& model, double pressure,
                               solvers::CaloricQuantity quantity, double value,
                               double lowestTemperature);

}  // namespace helium::drivers
