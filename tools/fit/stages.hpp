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
  std::vector<AffineValue> slopeDesigns;  // parallel to slopeRows
  std::vector<double> columnScale;        // a_i = x_i * columnScale[i], x of order one
};

StageProblem buildStageProblem(const coefficients::CoeffTable& base,
                               const std::vector<FreeCoefficient>& free,
                               const std::vector<const FitPoint*>& points,
                               const std::vector<const AgreementRow*>& slopeRows, Model model);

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
  double liquidCaloricWeight = 2.687;
  double caloricLossScale = 9.148;  // soft-L1 scale, in units of the residual's sigma
  // The caloric rows 5.2-6 K beside the critical point: their misses are systematic, not
  // outliers, and a wider scale keeps the loss from discounting them; 0 uses caloricLossScale.
  double nearCriticalLossScale = 30.0;
};
// Needs Ceres Solver. Starts from `start`.
std::vector<double> refineStage(const StageProblem& problem, const std::vector<double>& start,
                                const RefinementSettings& settings);

}  // namespace helium::fit
