#include "solvers/roots.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace helium::solvers {
bool reachesTarget(double value, double target, double temperature) {
  // R T in J/mol: the size of an energy at that temperature (for the entropy a loose scale); R
  // to five digits, a size and not a property of any equation.
  constexpr double energyScalePerKelvin = 8.3145;  // J/(mol K)
  const double scale = std::max(std::abs(target), energyScalePerKelvin * temperature);
  return std::abs(value - target) <= 1e-11 * scale;
}

}  // namespace helium::solvers
