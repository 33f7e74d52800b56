#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "constants/constants.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"
#include "prepared_sets.hpp"

namespace helium::eos {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Caloric constants: per-gram ideal-gas parts and the factors that turn L atm into joules.
constexpr double idealIsobaricHeatCapacity = 5.193043;  // J/(g K)
constexpr double heatCapacityRatio = 3.0 / 5.0;         // Cv/Cp of the ideal gas
constexpr double referenceTemperature = 4.2144;         // K
constexpr double referenceEntropy = 9.371658;           // J/(g K)
constexpr double referenceEnthalpy = 21.8228;           // J/g
constexpr double caloricResidualFactor = 25.31469;      // J/g per L atm/mol
constexpr double idealIsochoricHeatCapacity =
    heatCapacityRatio * idealIsobaricHeatCapacity * constants::molarMass;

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

namespace {

// Group of each term in PreparedSet: undamped n = 3..6 are groups 0..3, damped n = 3 and 5
// are groups 4 and 5.
constexpr std::array<int, coefficients::termCount> termGroup = [] {
  std::array<int, coefficients::termCount> group{};
  for (std::size_t i = 0; i < terms.size(); ++i) {
    group[i] = terms[i].damped ? (terms[i].n == 3 ? 4 : 5) : terms[i].n - 3;
  }
  return group;
}();

// Which group sums a preparation fills: the pressure's always, the others when a requested
// quantity reads them.
struct PreparedKinds {
  bool slope;         // dP/dT, entropy
  bool enthalpy;      // enthalpy
  bool heatCapacity;  // Cv
};

constexpr PreparedKinds kindsFor(QuantityMask quantities) {
  return {(quantities & (maskOf(TemperatureDerivative) | maskOf(Entropy))) != 0,
          (quantities & maskOf(Enthalpy)) != 0, (quantities & maskOf(IsochoricHeatCapacity)) != 0};
}

// The factor of term I in each group sum, given T^m and T^(m-1).
enum class GroupSum { pressure, slope, enthalpy, heatCapacity };

template <GroupSum Sum, std::size_t I>
constexpr bool contributes() {
  constexpr double m = terms[I].m;
  if constexpr (Sum == GroupSum::slope) return m != 0.0;
  if constexpr (Sum == GroupSum::enthalpy) return m != 1.0;
  if constexpr (Sum == GroupSum::heatCapacity) return m != 0.0 && m != 1.0;
  return true;
}

template <GroupSum Sum, std::size_t I>
double termFactor(const QuarterPowers& powers) {
  constexpr double m = terms[I].m;
  constexpr int k = termQuarterIndex[I];
  if constexpr (Sum == GroupSum::slope) return m * powers[k - 4];
  if constexpr (Sum == GroupSum::enthalpy) return (1.0 - m) * powers[k];
  if constexpr (Sum == GroupSum::heatCapacity) return m * (m - 1.0) * powers[k - 4];
  return powers[k];
}

// One group sum of every term, unrolled over the constant term table: each exponent, group
// and index is known when it compiles, terms whose factor is 0 leave no code, and the sums
// stay in registers (a local array, which the coefficients cannot alias).
template <GroupSum Sum, std::size_t... I>
std::array<double, termGroupCount> groupSums(const CoefficientSet& set, const QuarterPowers& powers,
                                             std::index_sequence<I...>) {
  std::array<double, termGroupCount> sums{};
  ((contributes<Sum, I>() ? void(sums[termGroup[I]] += set.a[I] * termFactor<Sum, I>(powers))
                          : void()),
   ...);
  return sums;
}

template <GroupSum Sum>
std::array<double, termGroupCount> groupSums(const CoefficientSet& set,
                                             const QuarterPowers& powers) {
  return groupSums<Sum>(set, powers, std::make_index_sequence<coefficients::termCount>{});
}

PreparedSet prepareSetFrom(const CoefficientSet& set, const QuarterPowers& powers,
                           PreparedKinds kinds) {
  PreparedSet prepared;
  prepared.gamma = set.gamma;
  prepared.pressure = groupSums<GroupSum::pressure>(set, powers);
  if (kinds.slope) prepared.temperatureSlope = groupSums<GroupSum::slope>(set, powers);
  if (kinds.enthalpy) prepared.enthalpy = groupSums<GroupSum::enthalpy>(set, powers);
  if (kinds.heatCapacity) prepared.heatCapacity = groupSums<GroupSum::heatCapacity>(set, powers);
  return prepared;
}

void prepareVirial(PreparedRegion& prepared, const QuarterPowers& powers) {
  const Virial virial = virialOf(powers);
  prepared.virial = virial.b;
  prepared.virialFirst = virial.first;
  prepared.virialSecond = virial.second;
}

}  // namespace

PreparedRegion prepareTemperatureSets(const CoeffTable& table, double temperature,
                                      QuantityMask quantities, bool lowSets, bool set3) {
  PreparedRegion prepared;
  prepared.temperature = temperature;
  prepared.quantities = quantities;
  prepared.usable = usableTemperature(temperature);
  if (!prepared.usable) return prepared;
  const QuarterPowers powers = quarterPowersOf(temperature);
  prepareVirial(prepared, powers);
  const PreparedKinds kinds = kindsFor(quantities);
  if (lowSets) {
    prepared.sets[0] = prepareSetFrom(table.sets[0], powers, kinds);
    prepared.sets[1] = prepareSetFrom(table.sets[1], powers, kinds);
  }
  if (set3) prepared.sets[2] = prepareSetFrom(table.sets[2], powers, kinds);
  return prepared;
}

EosValues evaluateSetValues(const PreparedSet& set, const PreparedRegion& prepared,
                            double density) {
  return evaluateSetValues(set, prepared, density, prepared.quantities);
}

namespace {

// What one evaluation of a set reads of the density: its powers, gamma rho^2 and the damping
// factor exp(gamma rho^2), and (where a caloric quantity or slope asks) the damped integrals;
// formed once where the values and the slopes are both wanted.
struct DensityFactors {
  double rho, rho2, rho3, rho4, rho5, rho6, x, e;
  bool hasDamped = false;
  DampedIntegralFactors damped{0.0, 0.0};
};

DensityFactors densityFactorsOf(const PreparedSet& set, double density) {
  DensityFactors d{};
  d.rho = density;
  d.rho2 = d.rho * d.rho;
  d.rho3 = d.rho2 * d.rho;
  d.rho4 = d.rho2 * d.rho2;
  d.rho5 = d.rho4 * d.rho;
  d.rho6 = d.rho3 * d.rho3;
  d.x = set.gamma * d.rho2;
  d.e = std::exp(d.x);
  return d;
}

const DampedIntegralFactors& dampedOf(DensityFactors& d) {
  if (!d.hasDamped) {
    d.damped = dampedIntegralFactors(d.x, d.e);
    d.hasDamped = true;
  }
  return d.damped;
}

EosValues setValuesFrom(const PreparedSet& set, const PreparedRegion& prepared, DensityFactors& d,
                        QuantityMask quantities) {
  EosValues out{nan, nan, nan, nan, nan, nan};
  const auto wants = [quantities](EosQuantity q) { return (quantities & maskOf(q)) != 0; };

  const double rho = d.rho;
  const double t = prepared.temperature;
  const double r = constants::gasConstant;
  const double b = prepared.virial;

  const double rho2 = d.rho2;
  const double rho3 = d.rho3;
  const double rho4 = d.rho4;
  const double rho5 = d.rho5;
  const double rho6 = d.rho6;
  const double e = d.e;

  // sum over the groups of rho^n times the group's factor, damped groups times E.
  const auto densitySum = [&](const std::array<double, termGroupCount>& f) {
    return ((rho3 * f[0] + rho4 * f[1]) + (rho5 * f[2] + rho6 * f[3])) +
           e * (rho3 * f[4] + rho5 * f[5]);
  };

  double pressure = nan;
  if (wants(Pressure) || wants(Enthalpy)) {
    pressure = densitySum(set.pressure) + r * rho * t * (1.0 + b * rho);
    out.pressure = pressure;
  }
  if (wants(DensityDerivative)) {
    const std::array<double, termGroupCount>& f = set.pressure;
    const double twoGamma = 2.0 * set.gamma;
    const double sum =
        ((3.0 * rho2 * f[0] + 4.0 * rho3 * f[1]) + (5.0 * rho4 * f[2] + 6.0 * rho5 * f[3])) +
        e * ((3.0 * rho2 + twoGamma * rho4) * f[4] + (5.0 * rho4 + twoGamma * rho6) * f[5]);
    out.densityDerivative = sum + r * t * (1.0 + 2.0 * b * rho);
  }
  if (wants(TemperatureDerivative)) {
    out.temperatureDerivative = densitySum(set.temperatureSlope) + r * rho * (1.0 + b * rho) +
                                r * rho * rho * t * prepared.virialFirst;
  }
  const bool caloric = wants(Entropy) || wants(Enthalpy) || wants(IsochoricHeatCapacity);
  if (!caloric) return out;

  // I_g, the integral of r^(n-2) [E(r)] from 0 to rho of each group.
  const DampedIntegralFactors& damped = dampedOf(d);
  const std::array<double, termGroupCount> integral{rho2 / 2.0,
                                                    rho3 / 3.0,
                                                    rho4 / 4.0,
                                                    rho5 / 5.0,
                                                    rho2 * damped.cubic / 2.0,
                                                    rho4 * damped.quintic / 2.0};
  const auto integralSum = [&integral](const std::array<double, termGroupCount>& f) {
    return ((integral[0] * f[0] + integral[1] * f[1]) + (integral[2] * f[2] + integral[3] * f[3])) +
           (integral[4] * f[4] + integral[5] * f[5]);
  };

  if (wants(Entropy) && rho > 0.0) {
    const double residual =
        integralSum(set.temperatureSlope) + r * rho * (b + t * prepared.virialFirst);
    // log(rho) + log(R T) where rho R T would underflow (the dilute gas at a few K).
    const double rhoRT = rho * r * t;
    const double logRhoRT = rhoRT >= std::numeric_limits<double>::min()
                                ? std::log(rhoRT)
                                : std::log(rho) + std::log(r * t);
    out.entropy = constants::molarMass *
                  (idealIsobaricHeatCapacity * std::log(t / referenceTemperature) -
                   caloricResidualFactor * (r * logRhoRT + residual) + referenceEntropy);
  }
  if (wants(Enthalpy)) {
    const double residual = integralSum(set.enthalpy) - r * t * t * prepared.virialFirst * rho;
    // P/rho - R T tends to R T B rho, hence to 0, at zero density.
    const double departure = rho < dilutestNonIdealDensity ? 0.0 : pressure / rho - r * t;
    out.enthalpy =
        constants::molarMass * ((t - referenceTemperature) * idealIsobaricHeatCapacity +
                                (departure + residual) * caloricResidualFactor + referenceEnthalpy);
  }
  if (wants(IsochoricHeatCapacity)) {
    const double residual = integralSum(set.heatCapacity) +
                            r * rho * t * (2.0 * prepared.virialFirst + t * prepared.virialSecond);
    out.isochoricHeatCapacity =
        idealIsochoricHeatCapacity - heatCapacityJoulesPerLiterAtm * residual;
  }
  return out;
}

SetSlopes setSlopesFrom(const PreparedSet& set, const PreparedRegion& prepared, DensityFactors& d,
                        bool curvatureOnly) {
  const double nanValue = nan;
  const double rho = d.rho;
  const double t = prepared.temperature;
  const double r = constants::gasConstant;
  const double b = prepared.virial;
  const double g = set.gamma;
  const double rho2 = d.rho2;
  const double rho3 = d.rho3;
  const double rho4 = d.rho4;
  const double rho5 = d.rho5;
  const double e = d.e;
  const std::array<double, termGroupCount>& f = set.pressure;
  const std::array<double, termGroupCount>& fs = set.temperatureSlope;

  // d2/drho2 of rho^n exp(g rho^2) is (n(n-1) rho^(n-2) + 2g(2n+1) rho^n + 4g^2 rho^(n+2)) E.
  const double curvature =
      ((6.0 * rho * f[0] + 12.0 * rho2 * f[1]) + (20.0 * rho3 * f[2] + 30.0 * rho4 * f[3])) +
      e * ((6.0 * rho + 14.0 * g * rho3 + 4.0 * g * g * rho5) * f[4] +
           (20.0 * rho3 + 22.0 * g * rho5 + 4.0 * g * g * rho5 * rho2) * f[5]) +
      2.0 * r * t * b;
  if (curvatureOnly) return {curvature, nanValue, nanValue, nanValue, nanValue};
  // The residual pressure's slopes divided by rho and rho^2 without dividing, so that they keep
  // their digits down to zero density: (dPr/drho)/rho and (dPr/dT)/rho^2.
  const double residualDensitySlope =
      ((3.0 * rho * f[0] + 4.0 * rho2 * f[1]) + (5.0 * rho3 * f[2] + 6.0 * rho4 * f[3])) +
      e * ((3.0 * rho + 2.0 * g * rho3) * f[4] + (5.0 * rho3 + 2.0 * g * rho5) * f[5]) +
      2.0 * r * t * b;
  const double residualTemperatureSlope =
      ((rho * fs[0] + rho2 * fs[1]) + (rho3 * fs[2] + rho4 * fs[3])) +
      e * (rho * fs[4] + rho3 * fs[5]) + r * (b + t * prepared.virialFirst);
  const DampedIntegralFactors& damped = dampedOf(d);
  const std::array<double, termGroupCount>& fh = set.heatCapacity;
  const double heatCapacityResidual =
      ((rho2 / 2.0 * fh[0] + rho3 / 3.0 * fh[1]) + (rho4 / 4.0 * fh[2] + rho5 / 5.0 * fh[3])) +
      (rho2 * damped.cubic / 2.0 * fh[4] + rho4 * damped.quintic / 2.0 * fh[5]) +
      r * rho * t * (2.0 * prepared.virialFirst + t * prepared.virialSecond);
  const double caloric = constants::molarMass * caloricResidualFactor;
  const double idealHeatCapacity = constants::molarMass * idealIsobaricHeatCapacity;
  SetSlopes out{};
  out.pressureByDensity2 = curvature;
  out.enthalpyByDensity = caloric * (residualDensitySlope - t * residualTemperatureSlope);
  out.enthalpyByTemperature =
      idealHeatCapacity + caloric * (rho * residualTemperatureSlope - heatCapacityResidual);
  out.entropyByDensity = -caloric * (r / rho + residualTemperatureSlope);
  out.entropyByTemperature = (idealHeatCapacity - caloric * (r + heatCapacityResidual)) / t;
  return out;
}

}  // namespace

EosValues evaluateSetValues(const PreparedSet& set, const PreparedRegion& prepared, double density,
                            QuantityMask quantities) {
  if (!prepared.usable) return {nan, nan, nan, nan, nan, nan};
  DensityFactors d = densityFactorsOf(set, density);
  return setValuesFrom(set, prepared, d, quantities);
}

SetSlopes evaluateSetSlopes(const PreparedSet& set, const PreparedRegion& prepared, double density,
                            bool curvatureOnly) {
  if (!prepared.usable) return {nan, nan, nan, nan, nan};
  DensityFactors d = densityFactorsOf(set, density);
  return setSlopesFrom(set, prepared, d, curvatureOnly);
}

SetValuesAndSlopes evaluateSetValuesAndSlopes(const PreparedSet& set,
                                              const PreparedRegion& prepared, double density,
                                              QuantityMask quantities, bool curvatureOnly) {
  if (!prepared.usable) return {{nan, nan, nan, nan, nan, nan}, {nan, nan, nan, nan, nan}};
  DensityFactors d = densityFactorsOf(set, density);
  const EosValues values = setValuesFrom(set, prepared, d, quantities);
  return {values, setSlopesFrom(set, prepared, d, curvatureOnly)};
}

EosValues evaluateSetValues(const CoefficientSet& set, double density, double temperature,
                            QuantityMask quantities) {
  PreparedRegion prepared;
  prepared.temperature = temperature;
  prepared.quantities = quantities;
  prepared.usable = usableTemperature(temperature);
  if (!prepared.usable) return {nan, nan, nan, nan, nan, nan};
  const QuarterPowers powers = quarterPowersOf(temperature);
  prepareVirial(prepared, powers);
  return evaluateSetValues(prepareSetFrom(set, powers, kindsFor(quantities)), prepared, density);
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
