#pragma once
// What the pair solves share: a safeguarded one-dimensional root and the test of reaching a
// target value. Units: temperature K, energies J/mol and J/(mol K).

#include <algorithm>
#include <cmath>
#include <limits>

namespace helium::solvers {

// One evaluation of a one-dimensional solve: where, the residual, its slope there and the state
// it came from; found = false where there is no state.
template <typename State>
struct RootSample {
  double x = 0.0;
  double residual = 0.0;
  double slope = 0.0;
  bool found = false;
  State state{};
};

// The root of a residual that rises with x between a (residual <= 0) and b (residual >= 0):
// Newton steps where they stay inside the bracket and at least halve the step before them,
// bisections otherwise (of log x when `logarithmic`, for a temperature spread over 2-1500 K);
// the bracket shrinks with every evaluation and there are at most 120, far more than a double's
// range needs. Ends where the bracket or the Newton step is within the last digits of x, with
// the evaluated sample nearest the root. `at(x)` gives a RootSample.
// A finite `start` inside the bracket is the first x evaluated; otherwise the first is a
// Newton step from the end nearer the root.
template <typename State, typename At>
RootSample<State> safeguardedRoot(At at, RootSample<State> a, RootSample<State> b, bool logarithmic,
                                  double start = std::numeric_limits<double>::quiet_NaN()) {
  constexpr double epsilon = std::numeric_limits<double>::epsilon();
  constexpr int evaluationLimit = 120;
  if (a.residual == 0.0) return a;
  if (b.residual == 0.0) return b;
  const auto middle = [logarithmic](double l, double h) {
    return logarithmic ? std::sqrt(l * h) : 0.5 * (l + h);
  };
  const auto close = [](double step, double x) {
    return std::abs(step) <= 2.0 * epsilon * std::max(std::abs(x), 1.0);
  };
  const RootSample<State>& nearer = std::abs(a.residual) < std::abs(b.residual) ? a : b;
  double x = std::isfinite(start) ? start : nearer.x - nearer.residual / nearer.slope;
  double step = b.x - a.x;
  for (int i = 0; i < evaluationLimit; ++i) {
    if (!(x > a.x && x < b.x)) x = middle(a.x, b.x);
    const RootSample<State> s = at(x);
    if (!s.found) {
      // No state here: which side it lies on is unknown, so the bracket's upper part goes.
      b.x = x;
      x = middle(a.x, x);
      continue;
    }
    if (s.residual == 0.0) return s;
    (s.residual < 0.0 ? a : b) = s;
    if (close(b.x - a.x, b.x)) break;
    const double newton = s.residual / s.slope;
    const double previousStep = step;
    if (!(s.slope > 0.0) || !(x - newton > a.x && x - newton < b.x) ||
        std::abs(newton) > 0.5 * std::abs(previousStep)) {
      step = 0.5 * (b.x - a.x);
      x = middle(a.x, b.x);
      continue;
    }
    step = newton;
    if (close(newton, x)) return s;
    x -= newton;
  }
  return std::abs(a.residual) <= std::abs(b.residual) ? a : b;
}

// The relative difference that counts as reaching a target: a few units of the last digit of
// the quantity's scale (|target|, or R T where the quantity crosses zero).
bool reachesTarget(double value, double target, double temperature);

}  // namespace helium::solvers
