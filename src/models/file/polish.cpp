#include "models/file/polish.hpp"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "phase/solvers.hpp"

namespace helium::models {
namespace {

constexpr std::uintmax_t rootIterationLimit = 200;

// Narrows [a, b] (f(a) and f(b) of opposite signs) to adjacent doubles and returns the end whose
// |f| is smaller.
template <typename F>
double narrowedRoot(F f, double a, double b, double fa, double fb) {
  std::uintmax_t iterations = rootIterationLimit;
  const auto closeEnough = [](double x, double y) {
    return std::abs(x - y) <= 4.0 * std::numeric_limits<double>::epsilon() * std::abs(x);
  };
  try {
    const auto [lo, hi] =
        boost::math::tools::toms748_solve(f, a, b, fa, fb, closeEnough, iterations);
    return std::abs(f(lo)) <= std::abs(f(hi)) ? lo : hi;
  } catch (const std::exception&) {
    // Only for a function that stops being finite inside the bracket: keep the better end.
    return std::abs(fa) <= std::abs(fb) ? a : b;
  }
}

double pressureAt(const coefficients::CoeffTable& table, double density, double temperature) {
  return eos::equationOfState(table, density, temperature, eos::Pressure);
}

}  // namespace

double relativePressureResidual(const coefficients::CoeffTable& table, double pressure,
                                double density, double temperature) {
  return std::abs(pressureAt(table, density, temperature) / pressure - 1.0);
}

double polishedDensity(const coefficients::CoeffTable& table, double pressure, double temperature,
                       double start) {
  if (!(start > 0.0) || !std::isfinite(start) || !(pressure > 0.0)) return start;
  // Newton steps on quantity code 2 reach the last digits from the console's root in two or
  // three steps; they go on while they lower the residual, so that the density is smooth in
  // (p, T) to the last digits and not just within the tolerance. A bracket takes over where
  // they stall above the tolerance (code 2 is not the pressure's own slope above the boundary
  // density).
  constexpr eos::QuantityMask pressureAndSlope =
      eos::maskOf(eos::Pressure) | eos::maskOf(eos::DensityDerivative);
  double best = start;
  double bestResidual = std::numeric_limits<double>::infinity();
  double rho = start;
  for (int step = 0; step < 6; ++step) {
    const eos::EosValues v = eos::equationOfStateValues(table, rho, temperature, pressureAndSlope);
    const double residual = v.pressure / pressure - 1.0;
    if (!(std::abs(residual) < std::abs(bestResidual))) break;
    best = rho;
    bestResidual = residual;
    if (residual == 0.0 || !(v.densityDerivative > 0.0)) break;
    rho -= (v.pressure - pressure) / v.densityDerivative;
    if (!(rho > 0.0) || std::abs(rho / start - 1.0) > 1e-3) break;
  }
  if (!(std::abs(bestResidual) > pressureResidualTolerance)) return best;
  const auto f = [&](double r) { return pressureAt(table, r, temperature) / pressure - 1.0; };
  const double f0 = bestResidual;
  for (double width = 1e-12; width <= 1e-3; width *= 10.0) {
    const double a = best * (1.0 - width), b = best * (1.0 + width);
    const double fa = f(a), fb = f(b);
    if (!std::isfinite(fa) || !std::isfinite(fb)) break;
    // The root on the side where the residual changes sign; the nearer one when both do.
    if ((f0 < 0.0) != (fb < 0.0)) return narrowedRoot(f, best, b, f0, fb);
    if ((f0 < 0.0) != (fa < 0.0)) return narrowedRoot(f, a, best, fa, f0);
  }
  return best;
}

std::optional<double> bracketedTemperature(const coefficients::CoeffTable& table, double pressure,
                                           double density, double start, double lowest,
                                           double highest) {
  if (!(lowest < highest) || !(pressure > 0.0) || !(density > 0.0)) return std::nullopt;
  const auto f = [&](double t) { return pressureAt(table, density, t) / pressure - 1.0; };
  double t0 = std::isfinite(start) ? std::clamp(start, lowest, highest) : lowest;
  double f0 = f(t0);
  if (f0 == 0.0) return t0;
  // Grow a bracket around t0 by factors of 1 + 1e-10, 1 + 2e-10, 1 + 4e-10, ... on both sides,
  // so that the root nearest the start is taken where P(T) folds back elsewhere.
  for (double factor = 1e-10; factor < 2e3; factor *= 2.0) {
    const double a = std::max(lowest, t0 / (1.0 + factor));
    const double b = std::min(highest, t0 * (1.0 + factor));
    const double fa = f(a), fb = f(b);
    if (std::isfinite(fb) && std::isfinite(f0) && (f0 < 0.0) != (fb < 0.0)) {
      return narrowedRoot(f, t0, b, f0, fb);
    }
    if (std::isfinite(fa) && std::isfinite(f0) && (f0 < 0.0) != (fa < 0.0)) {
      return narrowedRoot(f, a, t0, fa, f0);
    }
    if (a == lowest && b == highest) break;
  }
  return std::nullopt;
}

double dilutedGasDensity(const coefficients::CoeffTable& table, double pressure,
                         double temperature) {
  if (!(pressure > 0.0) || !(temperature > 0.0)) return 0.0;
  const auto f = [&](double rho) { return pressureAt(table, rho, temperature) / pressure - 1.0; };
  const double ideal = pressure / (constants::gasConstant * temperature);
  const double a = 0.5 * ideal, b = 2.0 * ideal;
  const double fa = f(a), fb = f(b);
  if (!(fa < 0.0 && fb > 0.0)) return 0.0;
  return narrowedRoot(f, a, b, fa, fb);
}

double densestFluidDensity(const coefficients::CoeffTable& table, double temperature,
                           double highestPressure) {
  const double pressure = std::min(curves::meltingPressure(temperature), highestPressure);
  return polishedDensity(table, pressure, temperature,
                         phase::densityFromPressureTemperature(table, pressure, temperature));
}

}  // namespace helium::models
