/*
 * Assembles and solves the weighted linear least-squares step of the fit. buildStageProblem
 * evaluates the designs, affine functions of the free coefficients, once for each point and row;
 * solveLinearStage stacks them into a matrix, solves by QR and reports the coefficients and cost.
 * Designs and their points are matched by index, so their order must stay the same. Only pressure,
 * its two slopes, cv and the agreement rows enter the solve; stability designs are merely carried
 * along in the problem.
 */
#include <Eigen/Dense>
#include <array>
#include <cmath>

#include "stages.hpp"

namespace helium::fit {
namespace {

// One row of the linear system: scale * (design - reference).
void appendRow(Eigen::MatrixXd& a, Eigen::VectorXd& b, Eigen::Index& row, const AffineValue& value,
               double reference, double scale) {
  for (std::size_t i = 0; i < value.column.size(); ++i) {
    a(row, static_cast<Eigen::Index>(i)) = scale * value.column[i];
  }
  // The model value is base plus the columns times the coefficients, so the constant part moves to
  // the right-hand side.
  b(row) = scale * (reference - value.base);
  ++row;
}

}  // namespace

StageProblem buildStageProblem(const coefficients::CoeffTable& base,
                               const std::vector<FreeCoefficient>& free,
                               const std::vector<const FitPoint*>& points,
                               const std::vector<const AgreementRow*>& slopeRows,
                               const std::vector<const StabilityRow*>& stabilityRows, Model model) {
  // The problem keeps pointers to the points and rows, so the data they refer to must outlive it.
  StageProblem problem;
  problem.free = free;
  problem.points = points;
  problem.slopeRows = slopeRows;
  for (const FitPoint* p : points) {
    problem.designs.push_back(pointDesign(base, free, p->density, p->temperature, model));
  }
  for (const AgreementRow* r : slopeRows) {
    problem.slopeDesigns.push_back(agreementDesign(base, free, *r));
  }
  problem.stabilityRows = stabilityRows;
  for (const StabilityRow* r : stabilityRows) {
    problem.stabilityDesigns.push_back(stabilityDesign(base, free, *r));
  }
  // Scale each coefficient by the inverse norm of its weighted pressure column.
  problem.columnScale.assign(free.size(), 0.0);
  for (std::size_t n = 0; n < points.size(); ++n) {
    for (std::size_t i = 0; i < free.size(); ++i) {
      const double v = points[n]->pressureScale * problem.designs[n][0].column[i];
      problem.columnScale[i] += v * v;
    }
  }
  // Weighted entries 3 and 4 give a sum of 25 and a scale of 0.2, which brings the column to unit
  // norm. A column of zeros keeps scale 1 to avoid dividing by zero.
  for (double& s : problem.columnScale) s = s > 0.0 ? 1.0 / std::sqrt(s) : 1.0;
  return problem;
}

StageResult solveLinearStage(const StageProblem& problem) {
  const auto n = static_cast<Eigen::Index>(problem.free.size());
  // The n extra rows hold the ridge. The conditions counted below must match those in the filling
  // loop, or rows would run past the matrix.
  Eigen::Index rows = static_cast<Eigen::Index>(problem.slopeRows.size()) + n;
  for (const FitPoint* p : problem.points) {
    rows += (p->pressureScale > 0) + (p->densityDerivativeScale > 0) +
            (p->temperatureDerivativeScale > 0) + (p->isochoricScale > 0);
  }
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(rows, n);
  Eigen::VectorXd b = Eigen::VectorXd::Zero(rows);
  Eigen::Index row = 0;
  std::vector<int> kinds;  // of every row, for the cost breakdown
  // Labels just the rows added since the last call, so it does nothing when a residual was left
  // out.
  const auto mark = [&](int kind) { kinds.resize(static_cast<std::size_t>(row), kind); };
  for (std::size_t k = 0; k < problem.points.size(); ++k) {
    const FitPoint& p = *problem.points[k];
    const PointDesign& d = problem.designs[k];
    if (p.pressureScale > 0) appendRow(a, b, row, d[0], p.pressure, p.pressureScale);
    mark(p.kind == PointKind::DensePressure ? 4 : 0);
    if (p.densityDerivativeScale > 0) {
      appendRow(a, b, row, d[1], p.densityDerivative, p.densityDerivativeScale);
    }
    mark(1);
    if (p.temperatureDerivativeScale > 0) {
      appendRow(a, b, row, d[2], p.temperatureDerivative, p.temperatureDerivativeScale);
    }
    mark(2);
    if (p.isochoricScale > 0) {
      appendRow(a, b, row, d[3], p.isochoricHeatCapacity, p.isochoricScale);
    }
    mark(3);
  }
  for (std::size_t k = 0; k < problem.slopeRows.size(); ++k) {
    // The reference is 0 because the design is already the difference of two parts.
    appendRow(a, b, row, problem.slopeDesigns[k], 0.0, problem.slopeRows[k]->scale);
  }
  mark(5);
  const Eigen::Index dataRows = row;
  // Work in x = a / columnScale; a faint ridge keeps the nearly collinear terms bounded.
  for (Eigen::Index i = 0; i < n; ++i) {
    a.col(i) *= problem.columnScale[static_cast<std::size_t>(i)];
  }
  const double ridge = 1e-7;
  // The matching entries of b stay zero, so these rows pull x gently towards zero.
  for (Eigen::Index i = 0; i < n; ++i) a(dataRows + i, i) = ridge;
  const Eigen::VectorXd x = a.colPivHouseholderQr().solve(b);
  StageResult result;
  result.a.resize(static_cast<std::size_t>(n));
  for (Eigen::Index i = 0; i < n; ++i) {
    result.a[static_cast<std::size_t>(i)] = x(i) * problem.columnScale[static_cast<std::size_t>(i)];
  }
  // The matrix is still column-scaled, so it pairs with x, not result.a. Ridge rows are left out
  // of the cost.
  const Eigen::VectorXd residual = a.topRows(dataRows) * x - b.head(dataRows);
  result.cost = 0.5 * residual.squaredNorm();
  std::array<double, 6> byKind{};
  for (Eigen::Index i = 0; i < dataRows; ++i) {
    byKind[static_cast<std::size_t>(kinds[static_cast<std::size_t>(i)])] +=
        0.5 * residual(i) * residual(i);
  }
  result.costByKind = byKind;
  return result;
}

}  // namespace helium::fit
