#include <array>
#include <cmath>
#include <limits>

#include "constants.hpp"
#include "eos/eos.hpp"

namespace helium::eos {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Caloric constants: per-gram ideal-gas parts and the factors that turn L atm into joules.
constexpr double idealIsobaricHeatCapacity = 5.193043;   // J/(g K)
constexpr double heatCapacityRatio = 3.0 / 5.0;          // Cv/Cp of the ideal gas
constexpr double referenceTemperature = 4.2144;          // K
constexpr double referenceEntropy = 9.371658;            // J/(g K)
constexpr double referenceEnthalpy = 21.8228;            // J/g
constexpr double caloricResidualFactor = 25.31469;       // J/g per L atm/mol
constexpr double heatCapacityResidualFactor = 101.3278;  // J per L atm
constexpr double idealIsochoricHeatCapacity =
    heatCapacityRatio * idealIsobaricHeatCapacity * molarMass;

// Every exponent of T in the pressure, its derivatives and the virial sums is a multiple of 1/4
// between -5 and 1, so all of them come from one table filled with products of T^(1/4).
constexpr int lowestQuarter = -20;
constexpr int highestQuarter = 4;
constexpr int quarterCount = highestQuarter - lowestQuarter + 1;

constexpr int quarterIndex(double exponent) {
  return static_cast<int>(exponent * 4.0) - lowestQuarter;
}

constexpr std::array<int, coefficients::termCount> termQuarterIndex = [] {
  std::array<int, coefficients::termCount> index{};
  for (std::size_t i = 0; i < terms.size(); ++i) index[i] = quarterIndex(terms[i].m);
  return index;
}();

constexpr std::array<int, virialTerms.size()> virialQuarterIndex = [] {
  std::array<int, virialTerms.size()> index{};
  for (std::size_t i = 0; i < virialTerms.size(); ++i)
    index[i] = quarterIndex(virialTerms[i].exponent);
  return index;
}();

using QuarterPowers = std::array<double, quarterCount>;  // [k - lowestQuarter] = T^(k/4)

QuarterPowers quarterPowersOf(double temperature) {
  const double root = std::sqrt(temperature);
  const double fourthRoot = std::sqrt(root);
  const std::array<double, 4> fraction{1.0, fourthRoot, root, root * fourthRoot};
  std::array<double, 6> inverse{};  // T^-j
  inverse[0] = 1.0;
  inverse[1] = 1.0 / temperature;
  for (std::size_t j = 2; j < inverse.size(); ++j) inverse[j] = inverse[j - 1] * inverse[1];

  QuarterPowers powers{};
  for (int k = lowestQuarter; k < 0; ++k) {
    const int whole = (3 - k) / 4;  // T^(k/4) = T^((k + 4 whole)/4) / T^whole
    powers[k - lowestQuarter] = fraction[k + 4 * whole] * inverse[whole];
  }
  for (int k = 0; k < 4; ++k) powers[k - lowestQuarter] = fraction[k];
  powers[highestQuarter - lowestQuarter] = temperature;
  return powers;
}

struct Virial {
  double b;       // B, L/mol
  double first;   // dB/dT
  double second;  // d2B/dT2
};

Virial virialOf(const QuarterPowers& powers) {
  Virial v{0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < virialTerms.size(); ++i) {
    const double c = virialTerms[i].exponent;
    const int k = virialQuarterIndex[i];
    v.b += virialTerms[i].b * powers[k];
    v.first += virialTerms[i].b * c * powers[k - 4];
    v.second += virialTerms[i].b * c * (c - 1.0) * powers[k - 8];
  }
  return v;
}

bool usableTemperature(double temperature) {
  return temperature > 0.0 && std::isfinite(temperature);
}

// (exp(x) - 1)/x and (x exp(x) - exp(x) + 1)/x^2, the damped-term integrals divided by
// rho^2/2 and rho^4/2 (x = gamma rho^2). Near x = 0 the closed forms cancel, so a series
// serves there; it also gives the gamma = 0 limits 1 and 1/2.
struct DampedIntegralFactors {
  double cubic;    // n = 3
  double quintic;  // n = 5
};

DampedIntegralFactors dampedIntegralFactors(double x, double e) {
  constexpr double seriesBound = 0.5;
  if (std::abs(x) >= seriesBound) {
    const double em1 = e - 1.0;
    return {em1 / x, (x * e - em1) / (x * x)};
  }
  // sum x^k/(k+1)! and sum (k+1) x^k/(k+2)!, k = 0..16, by Horner from the top.
  constexpr int last = 16;
  constexpr auto inverseFactorial = [] {
    std::array<double, last + 3> values{};
    double factorial = 1.0;
    for (int j = 0; j < last + 3; ++j) {
      if (j > 0) factorial *= j;
      values[j] = 1.0 / factorial;
    }
    return values;
  }();
  double cubic = 0.0;
  double quintic = 0.0;
  for (int k = last; k >= 0; --k) {
    cubic = cubic * x + inverseFactorial[k + 1];
    quintic = quintic * x + (k + 1) * inverseFactorial[k + 2];
  }
  return {cubic, quintic};
}

}  // namespace

double secondVirialCoefficient(double temperature) {
  if (!usableTemperature(temperature)) return nan;
  return virialOf(quarterPowersOf(temperature)).b;
}

double secondVirialFirstDerivative(double temperature) {
  if (!usableTemperature(temperature)) return nan;
  return virialOf(quarterPowersOf(temperature)).first;
}

double secondVirialSecondDerivative(double temperature) {
  if (!usableTemperature(temperature)) return nan;
  return virialOf(quarterPowersOf(temperature)).second;
}

double valueOf(const EosValues& values, EosQuantity quantity) {
  switch (quantity) {
    case DensityDerivative:
      return values.densityDerivative;
    case TemperatureDerivative:
      return values.temperatureDerivative;
    case Entropy:
      return values.entropy;
    case Enthalpy:
      return values.enthalpy;
    case IsochoricHeatCapacity:
      return values.isochoricHeatCapacity;
    default:
      return values.pressure;
  }
}

EosValues evaluateSetValues(const CoefficientSet& set, double density, double temperature,
                            QuantityMask quantities) {
  EosValues out{nan, nan, nan, nan, nan, nan};
  if (!usableTemperature(temperature)) return out;
  const auto wants = [quantities](EosQuantity q) { return (quantities & maskOf(q)) != 0; };
  const bool caloric = wants(Entropy) || wants(Enthalpy) || wants(IsochoricHeatCapacity);

  const double rho = density;
  const double t = temperature;
  const QuarterPowers powers = quarterPowersOf(t);
  const double inverseT = powers[quarterIndex(-1.0)];
  const Virial virial = virialOf(powers);
  const double r = gasConstant;

  std::array<double, 7> rhoPower{};  // rho^j
  rhoPower[0] = 1.0;
  for (std::size_t j = 1; j < rhoPower.size(); ++j) rhoPower[j] = rhoPower[j - 1] * rho;
  const double x = set.gamma * rhoPower[2];
  const double e = std::exp(x);

  // Work area: t_i = rho^n T^m [E], the terms of the pressure.
  std::array<double, coefficients::termCount> term{};
  for (std::size_t i = 0; i < terms.size(); ++i) {
    term[i] = rhoPower[terms[i].n] * powers[termQuarterIndex[i]];
    if (terms[i].damped) term[i] *= e;
  }

  double pressure = nan;
  if (wants(Pressure) || wants(Enthalpy)) {
    double sum = 0.0;
    for (std::size_t i = 0; i < terms.size(); ++i) sum += set.a[i] * term[i];
    pressure = sum + r * rho * t * (1.0 + virial.b * rho);
    out.pressure = pressure;
  }
  if (wants(DensityDerivative)) {
    double sum = 0.0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      const int n = terms[i].n;
      const double tm = powers[termQuarterIndex[i]];
      const double d = terms[i].damped
                           ? (n * rhoPower[n - 1] + 2.0 * set.gamma * rhoPower[n + 1]) * e * tm
                           : n * rhoPower[n - 1] * tm;
      sum += set.a[i] * d;
    }
    out.densityDerivative = sum + r * t * (1.0 + 2.0 * virial.b * rho);
  }
  if (wants(TemperatureDerivative)) {
    double sum = 0.0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      if (terms[i].m != 0.0) sum += set.a[i] * terms[i].m * term[i];
    }
    out.temperatureDerivative =
        sum * inverseT + r * rho * (1.0 + virial.b * rho) + r * rho * rho * t * virial.first;
  }
  if (!caloric) return out;

  // Work area: T^m I_i, with I_i the integral of r^(n-2) [E(r)] from 0 to rho.
  const DampedIntegralFactors damped = dampedIntegralFactors(x, e);
  std::array<double, coefficients::termCount> integral{};
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const int n = terms[i].n;
    double value = rhoPower[n - 1] / (n - 1);
    if (terms[i].damped) {
      value = n == 3 ? rhoPower[2] * damped.cubic / 2.0 : rhoPower[4] * damped.quintic / 2.0;
    }
    integral[i] = value * powers[termQuarterIndex[i]];
  }

  if (wants(Entropy)) {
    if (rho > 0.0) {
      double sum = 0.0;
      for (std::size_t i = 0; i < terms.size(); ++i) {
        if (terms[i].m != 0.0) sum += set.a[i] * terms[i].m * integral[i];
      }
      const double residual = sum * inverseT + r * rho * (virial.b + t * virial.first);
      out.entropy = molarMass * (idealIsobaricHeatCapacity * std::log(t / referenceTemperature) -
                                 caloricResidualFactor * (r * std::log(rho * r * t) + residual) +
                                 referenceEntropy);
    }
  }
  if (wants(Enthalpy)) {
    double sum = 0.0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      if (terms[i].m != 1.0) sum += set.a[i] * (1.0 - terms[i].m) * integral[i];
    }
    const double residual = sum - r * t * t * virial.first * rho;
    // P/rho - R T tends to R T B rho, hence to 0, at zero density.
    const double departure = rho == 0.0 ? 0.0 : pressure / rho - r * t;
    out.enthalpy = molarMass * ((t - referenceTemperature) * idealIsobaricHeatCapacity +
                                (departure + residual) * caloricResidualFactor + referenceEnthalpy);
  }
  if (wants(IsochoricHeatCapacity)) {
    double sum = 0.0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      const double m = terms[i].m;
      if (m != 0.0 && m != 1.0) sum += set.a[i] * m * (m - 1.0) * integral[i];
    }
    const double residual = sum * inverseT + r * rho * t * (2.0 * virial.first + t * virial.second);
    out.isochoricHeatCapacity = idealIsochoricHeatCapacity - heatCapacityResidualFactor * residual;
  }
  return out;
}

double evaluateSet(const CoefficientSet& set, double density, double temperature,
                   EosQuantity quantity) {
  return valueOf(evaluateSetValues(set, density, temperature, maskOf(quantity)), quantity);
}

double evaluateSet(const CoeffTable& table, int set, double density, double temperature,
                   EosQuantity quantity) {
  if (set < 1 || set > coefficients::setCount) {
    return nan;
  }
  return evaluateSet(table.sets[set - 1], density, temperature, quantity);
}

}  // namespace helium::eos
