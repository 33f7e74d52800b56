#pragma once
// The two stages of the fit over a fixed set of gammas: a weighted linear least-squares fit
// of the affine quantities (pressure as density deviations, dP/drho, dP/dT, cv) and a robust
// nonlinear refinement that adds cp and w of the composed model.

#include <array>
#include <vector>

#include "design.hpp"
#include "fit_data.hpp"

namespace helium::fit {

// The points and slope rows of one stage with their design rows, for fixed gammas.
struct StageProblem {
  std::vector<FreeCoefficient> free;
  std::vector<const FitPoint*> points;
  std::vector<PointDesign> designs;  // parallel to points
  std::vector<const AgreementRow*> slopeRows;
  std::vector<AffineValue> slopeDesigns;           // parallel to slopeRows
  std::vector<const StabilityRow*> stabilityRows;  // the refinement's only
  std::vector<StabilityDesign> stabilityDesigns;   // parallel to stabilityRows
  std::vector<double> columnScale;                 // a_i = x_i * columnScale[i], x of order one
  // Multipliers of the pressure, cp and w residual weights by point (parallel to points;
  // empty: all 1), set by the quantile-targeted reweighting.
  std::vector<double> pressureWeight;
  std::vector<double> isobaricWeight;
  std::vector<double> soundSpeedWeight;
};

StageProblem buildStageProblem(const coefficients::CoeffTable& base,
                               const std::vector<FreeCoefficient>& free,
                               const std::vector<const FitPoint*>& points,
                               const std::vector<const AgreementRow*>& slopeRows,
                               const std::vector<const StabilityRow*>& stabilityRows, Model model);

struct StageResult {
  std::vector<double> a;
  double cost = 0.0;  // half the sum of squared scaled residuals of the linear stage
  // The cost by row kind: pressure, dP/drho, dP/dT, cv, dense pressure, slope agreement.
  std::array<double, 6> costByKind{};
};

// Needs Eigen.
StageResult solveLinearStage(const StageProblem& problem);

struct RefinementSettings {
  int maxIterations = 200;
  double liquidCaloricWeight = 2.957;
  double caloricLossScale = 9.148;  // soft-L1 scale, in units of the residual's sigma
  // The caloric rows 5.2-6 K beside the critical point: their misses are systematic, not
  // outliers, and a wider scale keeps the loss from discounting them; 0 uses caloricLossScale.
  double nearCriticalLossScale = 25.97;
  // Factors on the stability rows' scales, one refinement each (see refineStage).
  std::vector<double> stabilityStiffening{0.0, 0.01, 0.1, 1.0};
};
// Needs Ceres Solver. Starts from `start`.
std::vector<double> refineStage(const StageProblem& problem, const std::vector<double>& start,
                                const RefinementSettings& settings);

// P, cp and w of the stage's model at every point for coefficients a (NaN where undefined).
struct CaloricValues {
  std::vector<double> pressure;
  std::vector<double> isobaricHeatCapacity;
  std::vector<double> soundSpeed;
};
CaloricValues caloricValues(const StageProblem& problem, const std::vector<double>& a);

// A region's 95th percentile ignores its worst 5 %: after a refinement, the rows of a target
// group (a region's states and one quantity) whose |deviation| lies between two quantiles of the
// group get their weight multiplied by `boost` and those beyond the upper one by `discount`,
// and the stage is refined again, `rounds` times. A group that only guards a figure near its
// bound has a discount of 1.
enum class TargetQuantity { Density, IsobaricHeatCapacity, SoundSpeed };
enum class TargetPhase { Any, Liquid, NotLiquid };
struct QuantileTarget {
  double lowestTemperature = 0.0;  // K, program scale: the region [lowest, highest)
  double highestTemperature = 0.0;
  TargetPhase phase = TargetPhase::Any;
  TargetQuantity quantity = TargetQuantity::IsobaricHeatCapacity;
  double boost = 1.0;
  double discount = 1.0;
};
struct QuantileReweighting {
  int rounds = 0;
  double lowQuantile = 0.8;
  double highQuantile = 0.97;
  std::vector<QuantileTarget> targets;
};
std::vector<double> refineStageTargetingQuantiles(const StageProblem& problem,
                                                  const std::vector<double>& start,
                                                  const RefinementSettings& settings,
                                                  const QuantileReweighting& reweighting);

}  // namespace helium::fit
