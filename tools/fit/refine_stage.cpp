/*
 * Refines a stage's coefficients by robust least squares with Ceres, adding cp and w, which are
 * not affine in the coefficients, to the affine rows. One refinement scales the coefficients, adds
 * a residual block for each row that is switched on, solves, and scales the result back. The
 * residuals refer to the problem's designs and column scales without copying them, so the problem
 * must stay unchanged during a solve. Stability rows are brought in through repeated refinements
 * of growing stiffness, and the quantile targeting alternates such refinements with weight updates
 * taken from the last fit's deviations.
 */
#include <ceres/ceres.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "eos/eos.hpp"
#include "stages.hpp"

namespace helium::fit {
namespace {

// cp and w of the composed model from its codes 2, 3 and 6 (d = dP/drho, g = dP/dT, c = Cv)
// with the program's factors, and their slopes in d, g and c. The products are grouped as the
// fitted file was made with: eos::isobaricHeatCapacityFrom and eos::soundSpeedFrom give the
// same values within a rounding, which is enough to move the fit's last digits. Not usable
// where d or Cv is not positive, and w not where its product under the root is not.
struct CaloricFromCodes {
  bool usable = false;
  bool soundSpeedUsable = false;
  double isobaricHeatCapacity = NAN;
  double soundSpeed = NAN;
  std::array<double, 3> isobaricHeatCapacitySlope{};  // d/dd, d/dg, d/dc
  std::array<double, 3> soundSpeedSlope{};
};

// Forms cp = k g^2/d + c and w from q = cp d/c, with slopes by the chain rule. For k = 1, d = 4, g
// = 2 and c = 3, cp is 4, its slopes are -0.25, 1 and 1, and q is 16/3.
CaloricFromCodes caloricFromCodes(double d, double g, double c, double density,
                                  double temperature) {
  CaloricFromCodes out;
  // Written as negated comparisons so that a NaN code is turned away too; the values then stay
  // NaN.
  if (!(d > 0.0) || !(c > 0.0)) return out;
  out.usable = true;
  const double k = temperature * eos::heatCapacityJoulesPerLiterAtm / (density * density);
  const double cp = k * g * g / d + c;
  out.isobaricHeatCapacity = cp;
  out.isobaricHeatCapacitySlope = {-k * g * g / (d * d), 2.0 * k * g / d, 1.0};
  const double q = cp * d / c;
  // From here on cp is already filled in, so a point can give a usable cp without a usable w.
  if (!(q > 0.0)) return out;
  out.soundSpeedUsable = true;
  const double w = std::sqrt(eos::soundSpeedFactor * q);
  // This is dw/dq, since w is the root of soundSpeedFactor * q.
  const double f = eos::soundSpeedFactor / (2.0 * w);
  const auto& [dd, dg, dc] = out.isobaricHeatCapacitySlope;
  out.soundSpeed = w;
  // The brackets are the slopes of q; cp itself depends on d, g and c, hence the mixed terms. In
  // the example above they are 1, 4/3 and -4/9.
  out.soundSpeedSlope = {f * ((dd * d + cp) / c), f * (dg * d / c), f * (d * (c - cp) / (c * c))};
  return out;
}

// scale * (value - reference) of one affine quantity, in the scaled coefficients x. A one-sided
// residual (a hinge) is zero wherever the value is at or above the reference.
class AffineResidual : public ceres::CostFunction {
 public:
  enum class Side { both, belowOnly };
  // Keeps references to the value and the column scales, so neither may be a temporary or be
  // resized while the residual lives.
  AffineResidual(const AffineValue& value, const std::vector<double>& columnScale, double reference,
                 double scale, Side side = Side::both)
      : value_(value),
        columnScale_(columnScale),
        reference_(reference),
        scale_(scale),
        side_(side) {
    set_num_residuals(1);
    // The block size must equal the length of the x handed to Ceres, one entry for each free
    // coefficient.
    mutable_parameter_block_sizes()->push_back(static_cast<int>(columnScale.size()));
  }
  bool Evaluate(double const* const* parameters, double* residuals,
                double** jacobians) const override {
    const double* x = parameters[0];
    double v = value_.base;
    for (std::size_t i = 0; i < columnScale_.size(); ++i) {
      v += value_.column[i] * columnScale_[i] * x[i];
    }
    // At the reference itself a hinge is already off. With reference 2 and scale 3, a value of 1.5
    // gives the residual -1.5, and 2.5 gives 0 with a zero gradient.
    const bool active = side_ == Side::both || v < reference_;
    residuals[0] = active ? scale_ * (v - reference_) : 0.0;
    // Ceres passes null here when it wants the residual alone, as when it tests a step.
    if (jacobians != nullptr && jacobians[0] != nullptr) {
      for (std::size_t i = 0; i < columnScale_.size(); ++i) {
        // The column scale enters because the derivative is taken in x, not in the coefficient;
        // the base drops out.
        jacobians[0][i] = active ? scale_ * value_.column[i] * columnScale_[i] : 0.0;
      }
    }
    return true;
  }

 private:
  const AffineValue& value_;
  const std::vector<double>& columnScale_;
  double reference_;
  double scale_;
  Side side_;
};

// cp or w of the composed model from its codes 2, 3 and 6, as the property functions form
// them, with the exact Jacobian through the affine codes.
class CaloricResidual : public ceres::CostFunction {
 public:
  enum class Kind { IsobaricHeatCapacity, SoundSpeed };
  CaloricResidual(Kind kind, const PointDesign& design, const std::vector<double>& columnScale,
                  double density, double temperature, double reference, double scale)
      : kind_(kind),
        design_(design),
        columnScale_(columnScale),
        density_(density),
        temperature_(temperature),
        reference_(reference),
        scale_(scale) {
    set_num_residuals(1);
    mutable_parameter_block_sizes()->push_back(static_cast<int>(columnScale.size()));
  }
  bool Evaluate(double const* const* parameters, double* residuals,
                double** jacobians) const override {
    const double* x = parameters[0];
    // Indices 1, 2 and 3 of the design are dP/drho, dP/dT and Cv; index 0, the pressure, plays no
    // part here.
    const auto value = [&](int code) {
      double v = design_[code].base;
      for (std::size_t i = 0; i < columnScale_.size(); ++i) {
        v += design_[code].column[i] * columnScale_[i] * x[i];
      }
      return v;
    };
    const CaloricFromCodes caloric =
        caloricFromCodes(value(1), value(2), value(3), density_, temperature_);
    const bool soundSpeed = kind_ == Kind::SoundSpeed;
    // False tells Ceres that the evaluation failed: a trial step to such a point is rejected and a
    // shorter one tried, but a failure at the starting point ends the solve.
    if (!caloric.usable || (soundSpeed && !caloric.soundSpeedUsable)) return false;
    const double result = soundSpeed ? caloric.soundSpeed : caloric.isobaricHeatCapacity;
    const auto& [dd, dg, dc] =
        soundSpeed ? caloric.soundSpeedSlope : caloric.isobaricHeatCapacitySlope;
    residuals[0] = scale_ * (result - reference_);
    if (jacobians != nullptr && jacobians[0] != nullptr) {
      for (std::size_t i = 0; i < columnScale_.size(); ++i) {
        // Chain rule through the three affine codes, then through the column scale to x.
        jacobians[0][i] =
            scale_ * columnScale_[i] *
            (dd * design_[1].column[i] + dg * design_[2].column[i] + dc * design_[3].column[i]);
      }
    }
    return true;
  }

 private:
  Kind kind_;
  const PointDesign& design_;
  const std::vector<double>& columnScale_;
  double density_, temperature_, reference_, scale_;
};

}  // namespace

namespace {

// One robust refinement with the stability rows' scales multiplied by `stabilityFactor`.
std::vector<double> refineOnce(const StageProblem& problem, const std::vector<double>& start,
                               const RefinementSettings& settings, double stabilityFactor) {
  const std::size_t n = problem.free.size();
  std::vector<double> x(n);
  // The start is given in unscaled coefficients, in the order of problem.free, and no column scale
  // may be zero. A coefficient of 3e-4 with a scale of 1e-4 starts at x = 3.
  for (std::size_t i = 0; i < n; ++i) x[i] = start[i] / problem.columnScale[i];

  ceres::Problem::Options options;
  options.loss_function_ownership = ceres::TAKE_OWNERSHIP;
  ceres::Problem ceresProblem(options);
  const auto add = [&](ceres::CostFunction* cost, ceres::LossFunction* loss) {
    // All blocks share this one parameter block, and Ceres writes the solution into it, so x must
    // not be resized before the solve ends. A null loss means plain least squares.
    ceresProblem.AddResidualBlock(cost, loss, x.data());
  };
  for (std::size_t k = 0; k < problem.points.size(); ++k) {
    const FitPoint& p = *problem.points[k];
    const PointDesign& d = problem.designs[k];
    const auto& s = problem.columnScale;
    const double pWeight = problem.pressureWeight.empty() ? 1.0 : problem.pressureWeight[k];
    if (p.pressureScale > 0) {
      // The weight multiplies the residual, so its effect on the cost is squared: a weight of 1.1
      // raises the row's share by 1.21.
      add(new AffineResidual(d[0], s, p.pressure, pWeight * p.pressureScale), nullptr);
    }
    if (p.densityDerivativeScale > 0) {
      // Soft L1 grows almost linearly for large misses. With a loss scale of 10, a residual of 100
      // counts as about 1810 instead of 10000.
      add(new AffineResidual(d[1], s, p.densityDerivative, p.densityDerivativeScale),
          new ceres::SoftLOneLoss(settings.caloricLossScale));
    }
    // A point may carry this hinge beside the two-sided row above; both act on the same design
    // row.
    if (p.hingeScale > 0) {
      add(new AffineResidual(d[1], s, p.minimumDensityDerivative, p.hingeScale,
                             AffineResidual::Side::belowOnly),
          nullptr);
    }
    if (p.temperatureHingeScale > 0) {
      add(new AffineResidual(d[2], s, p.minimumTemperatureDerivative, p.temperatureHingeScale,
                             AffineResidual::Side::belowOnly),
          nullptr);
    }
    // Points next to the critical point keep the pressure, slope and hinge rows above but give no
    // cv, cp or w rows.
    if (p.nearCritical) continue;
    const double weight = p.liquid ? settings.liquidCaloricWeight : 1.0;
    const double cpWeight = problem.isobaricWeight.empty() ? 1.0 : problem.isobaricWeight[k];
    const double wWeight = problem.soundSpeedWeight.empty() ? 1.0 : problem.soundSpeedWeight[k];
    // The upper end is open: with the default settings a point at 5.5 K gets the loss scale 25.97
    // and one at 6.0 K gets 9.148.
    const bool besideCritical = p.temperature >= 5.2 && p.temperature < 6.0;
    const double lossScale = besideCritical && settings.nearCriticalLossScale > 0.0
                                 ? settings.nearCriticalLossScale
                                 : settings.caloricLossScale;
    if (p.isochoricScale > 0) {
      add(new AffineResidual(d[3], s, p.isochoricHeatCapacity, weight * p.isochoricScale),
          new ceres::SoftLOneLoss(lossScale));
    }
    if (p.isobaricScale > 0) {
      add(new CaloricResidual(CaloricResidual::Kind::IsobaricHeatCapacity, d, s, p.density,
                              p.temperature, p.isobaricHeatCapacity,
                              weight * cpWeight * p.isobaricScale),
          new ceres::SoftLOneLoss(lossScale));
    }
    if (p.soundSpeedScale > 0) {
      add(new CaloricResidual(CaloricResidual::Kind::SoundSpeed, d, s, p.density, p.temperature,
                              p.soundSpeed, weight * wWeight * p.soundSpeedScale),
          new ceres::SoftLOneLoss(lossScale));
    }
  }
  // The reference is zero, so these rows pull the affine value itself towards zero.
  for (std::size_t k = 0; k < problem.slopeRows.size(); ++k) {
    add(new AffineResidual(problem.slopeDesigns[k], problem.columnScale, 0.0,
                           problem.slopeRows[k]->scale),
        nullptr);
  }
  for (std::size_t k = 0; k < problem.stabilityRows.size(); ++k) {
    const StabilityRow& row = *problem.stabilityRows[k];
    // Each slope of a row gets its own hinge, all with the row's minimum and scale. With a factor
    // of 0 the blocks are still there but add nothing to the cost.
    for (const AffineValue& slope : problem.stabilityDesigns[k]) {
      add(new AffineResidual(slope, problem.columnScale, row.minimumSlope,
                             stabilityFactor * row.scale, AffineResidual::Side::belowOnly),
          nullptr);
    }
  }

  ceres::Solver::Options solverOptions;
  // The unknowns form one dense block, and QR works on the Jacobian itself, without the normal
  // equations that would square its condition number.
  solverOptions.linear_solver_type = ceres::DENSE_QR;
  solverOptions.num_threads = 1;  // the same inputs give the same file
  solverOptions.max_num_iterations = settings.maxIterations;
  solverOptions.function_tolerance = 1e-9;
  solverOptions.logging_type = ceres::SILENT;
  ceres::Solver::Summary summary;
  ceres::Solve(solverOptions, &ceresProblem, &summary);
  std::printf("  refinement: %zu residuals, cost %.6g -> %.6g in %zu iterations (%s)\n",
              static_cast<std::size_t>(summary.num_residuals), summary.initial_cost,
              summary.final_cost, summary.iterations.size(), summary.message.c_str());

  std::vector<double> a(n);
  for (std::size_t i = 0; i < n; ++i) a[i] = x[i] * problem.columnScale[i];
  return a;
}

}  // namespace

std::vector<double> refineStage(const StageProblem& problem, const std::vector<double>& start,
                                const RefinementSettings& settings) {
  // Without stability rows the factor has nothing to act on, so one refinement is enough.
  if (problem.stabilityRows.empty()) return refineOnce(problem, start, settings, 1.0);
  // The linear start breaks the stability rows by far; stiff hinges from there stall the
  // trust region, so they are stiffened in steps, each refinement starting from the last.
  std::vector<double> a = start;
  // The default factors 0, 0.01, 0.1 and 1 first leave the rows out, then count them at 1e-4, 1e-2
  // and all of their full cost. The last factor decides how stiff the rows are in the result; an
  // empty list returns the start unchanged.
  for (const double factor : settings.stabilityStiffening) {
    a = refineOnce(problem, a, settings, factor);
  }
  return a;
}

// Takes unscaled coefficients, as refineStage returns them. Each point adds one entry to each
// vector, NaN included, so the vectors stay parallel to problem.points.
CaloricValues caloricValues(const StageProblem& problem, const std::vector<double>& a) {
  CaloricValues values;
  for (std::size_t k = 0; k < problem.points.size(); ++k) {
    const FitPoint& p = *problem.points[k];
    const PointDesign& design = problem.designs[k];
    values.pressure.push_back(design[0].valueAt(a));
    const CaloricFromCodes caloric = caloricFromCodes(
        design[1].valueAt(a), design[2].valueAt(a), design[3].valueAt(a), p.density, p.temperature);
    values.isobaricHeatCapacity.push_back(caloric.isobaricHeatCapacity);
    values.soundSpeed.push_back(caloric.soundSpeed);
  }
  return values;
}

namespace {

// Multiplies the weights of the group's rows between the quantiles by `boost`, beyond the upper
// quantile by `discount`. deviations holds |relative deviation| or NaN (not in the group).
void reweightGroup(const std::vector<double>& deviations, double lowQuantile, double highQuantile,
                   double boost, double discount, std::vector<double>& weights) {
  std::vector<double> sorted;
  for (const double d : deviations) {
    // NaN has no place in an ordering, so it must go before the sort.
    if (!std::isnan(d)) sorted.push_back(d);
  }
  // A group of fewer than 20 rows keeps its weights, as its upper quantiles would rest on one or
  // two rows.
  if (sorted.size() < 20) return;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&sorted](double quantile) {
    // Rounds down to an existing row, without interpolation; the quantile must lie in 0..1. For 21
    // rows, 0.8 picks index 16 and 0.97 picks index 19, so with distinct deviations four rows are
    // boosted and one is discounted.
    const auto i = static_cast<std::size_t>(quantile * static_cast<double>(sorted.size() - 1));
    return sorted[i];
  };
  const double low = at(lowQuantile), high = at(highQuantile);
  for (std::size_t k = 0; k < deviations.size(); ++k) {
    const double d = deviations[k];
    if (std::isnan(d)) continue;
    if (d > high) {
      // The factors accumulate over rounds and over targets that share a row: a boost of 1.1
      // applied twice gives 1.21.
      weights[k] *= discount;
    } else if (d >= low) {
      weights[k] *= boost;
    }
  }
}

bool inTarget(const FitPoint& p, const QuantileTarget& t) {
  // The temperature range is half open, so adjoining regions share no point, while a pressure of
  // exactly 100 MPa still counts.
  if (p.kind != PointKind::State || p.pressure * accuracy::megapascalPerAtm > 100.0 ||
      p.temperature < t.lowestTemperature || p.temperature >= t.highestTemperature) {
    return false;
  }
  if (t.phase == TargetPhase::Liquid && !p.liquid) return false;
  if (t.phase == TargetPhase::NotLiquid && p.liquid) return false;
  // Caloric rows are left out next to the critical point; their weights do not matter.
  return t.quantity == TargetQuantity::Density || !p.nearCritical;
}

}  // namespace

std::vector<double> refineStageTargetingQuantiles(const StageProblem& original,
                                                  const std::vector<double>& start,
                                                  const RefinementSettings& settings,
                                                  const QuantileReweighting& reweighting) {
  auto a = refineStage(original, start, settings);
  if (reweighting.rounds <= 0 || reweighting.targets.empty()) return a;
  // Works on a copy, so the caller's problem keeps its weights. Any weights it came with act in
  // the first refinement only, as they are set to 1 here.
  StageProblem problem = original;
  const std::size_t n = problem.points.size();
  problem.pressureWeight.assign(n, 1.0);
  problem.isobaricWeight.assign(n, 1.0);
  problem.soundSpeedWeight.assign(n, 1.0);
  for (int round = 0; round < reweighting.rounds; ++round) {
    // Evaluated once a round, so all targets of the round judge the same fit, whatever weights the
    // earlier targets have changed.
    const CaloricValues values = caloricValues(problem, a);
    for (const QuantileTarget& target : reweighting.targets) {
      // Starts as NaN, so a point that is not in the target or whose row is switched off stays out
      // of the quantiles.
      std::vector<double> deviations(n, NAN);
      for (std::size_t k = 0; k < n; ++k) {
        const FitPoint& p = *problem.points[k];
        if (!inTarget(p, target)) continue;
        switch (target.quantity) {
          case TargetQuantity::Density:
            if (p.pressureScale > 0.0) {
              // Dividing the pressure miss by rho * dP/drho gives, to first order, the relative
              // density deviation at fixed pressure. A miss of 0.2 atm at 20 mol/L and 10 atm
              // L/mol is 0.001, or 0.1 %.
              deviations[k] =
                  std::abs((values.pressure[k] - p.pressure) / (p.density * p.densityDerivative));
            }
            break;
          case TargetQuantity::IsobaricHeatCapacity:
            if (p.isobaricScale > 0.0) {
              // Where the model has no usable cp this is NaN, and the row's weight is left alone
              // for the round.
              deviations[k] = std::abs(values.isobaricHeatCapacity[k] / p.isobaricHeatCapacity - 1);
            }
            break;
          case TargetQuantity::SoundSpeed:
            if (p.soundSpeedScale > 0.0) {
              deviations[k] = std::abs(values.soundSpeed[k] / p.soundSpeed - 1.0);
            }
            break;
        }
      }
      // A reference into the working problem, so the new weights take effect in the next
      // refinement.
      auto& weights = target.quantity == TargetQuantity::Density      ? problem.pressureWeight
                      : target.quantity == TargetQuantity::SoundSpeed ? problem.soundSpeedWeight
                                                                      : problem.isobaricWeight;
      reweightGroup(deviations, reweighting.lowQuantile, reweighting.highQuantile, target.boost,
                    target.discount, weights);
    }
    // Starts from the last fit but runs through all the stiffening factors again, the first of
    // them included.
    a = refineStage(problem, a, settings);
  }
  return a;
}

}  // namespace helium::fit
