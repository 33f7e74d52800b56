#include "transport/transport.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "constants/constants.hpp"
#include "eos/eos.hpp"

namespace helium::transport {

namespace {

// --- Viscosity -----------------------------------------------------------------------------

// ln of the low-temperature viscosity is a cubic in the mass density; row k gives the
// coefficient of rho^k as c[0]/L + c[1] + c[2] L + c[3] L^2 + c[4] L^3, L = ln T.
constexpr std::array<std::array<double, 5>, 4> lowTemperatureViscosityTable = {{
    {-0.135311743, 1.00347841, 1.20654649, -0.149564551, 0.0125208416},
    {-47.5295259, 87.6799309, -42.0741589, 8.33128289, -0.589252385},
    {547.309267, -904.870586, 431.404928, -81.4504854, 5.37008433},
    {-1684.39324, 3331.0863, -1632.19172, 308.804413, -20.2936367},
}};

// Where the two viscosity correlations are pieced together.
constexpr double blendStart = 100.0;         // K
constexpr double blendEnd = 110.0;           // K
constexpr double densityPartFrozen = 300.0;  // K; the density part is held at its 300 K value

double lowTemperatureViscosityLogCoefficient(const std::array<double, 5>& c, double logT) {
  return c[0] / logT + c[2] * logT + c[3] * logT * logT + c[4] * logT * logT * logT + c[1];
}

// The density part of the low-temperature correlation.
double excessViscosity(double density, double temperature) {
  return lowTemperatureViscosity(density, temperature) - lowTemperatureViscosity(0.0, temperature);
}

// --- Thermal conductivity ------------------------------------------------------------------

// ln of the dilute-gas conductivity as a quartic in L = ln T.
constexpr std::array<double, 5> diluteConductivityCoefficients = {
    -4.3611622157, 1.9250159286, -0.52544120165, 0.090045763885, -0.0054773874708};
// B of the density factor, a quintic in L; C, a quartic in 1/T.
constexpr std::array<double, 6> densityFactorLinear = {
    4.7470660612, -5.3641468153, 3.4639703698, -1.0702455443, 0.1571349306, -0.00892140047};
constexpr std::array<double, 5> densityFactorQuadratic = {2.2109006708, 187.74174808, -1281.0947055,
                                                          3645.2393216, -3986.6937948};

constexpr double conductivityPerViscosity = 0.00781736;  // mW/(cm K) per micropoise
constexpr double conductivityHighStart = 300.0;          // K

constexpr double enhancementTemperatureLimit = 11.83;  // K
constexpr double enhancementDensityLimit = 0.12;       // g/cm3
constexpr double enhancementScale = 0.0026 / constants::molarMass;

template <std::size_t N>
double polynomial(const std::array<double, N>& c, double x) {
  double sum = 0.0;
  double power = 1.0;
  for (double coefficient : c) {
    sum += coefficient * power;
    power *= x;
  }
  return sum;
}

// --- Dielectric constant -------------------------------------------------------------------

constexpr double polarizability = 0.123396;     // cm3/g
constexpr double polarizabilitySlope = 0.0014;  // its decrease with density
constexpr double clausiusMossottiFactor = 1.04652;

}  // namespace

double diluteGasViscosity(double temperature) {
  const double t = temperature;
  return 196.0 * std::pow(t, 0.71938) * std::exp(12.451 / t - 295.67 / t / t - 4.1249);
}

double lowTemperatureViscosity(double density, double temperature) {
  const double logT = std::log(temperature);
  const double rho = constants::massFromMolarDensity(density);
  const auto& table = lowTemperatureViscosityTable;
  const double a0 = lowTemperatureViscosityLogCoefficient(table[0], logT);
  const double a1 = lowTemperatureViscosityLogCoefficient(table[1], logT);
  const double a2 = lowTemperatureViscosityLogCoefficient(table[2], logT);
  const double a3 = lowTemperatureViscosityLogCoefficient(table[3], logT);
  return std::exp(a0 + a1 * rho + a2 * rho * rho + a3 * rho * rho * rho);
}

double viscosity(double density, double temperature) {
  if (temperature < blendStart) return lowTemperatureViscosity(density, temperature);
  if (temperature >= densityPartFrozen) {
    return diluteGasViscosity(temperature) + excessViscosity(density, densityPartFrozen);
  }
  if (temperature >= blendEnd) {
    return diluteGasViscosity(temperature) + excessViscosity(density, temperature);
  }
  // Between 100 and 110 K the zero-density level moves linearly from one correlation to the
  // other.
  const double lowLevel = lowTemperatureViscosity(0.0, blendStart);
  const double level = (diluteGasViscosity(blendEnd) - lowLevel) * (temperature - blendStart) /
                           (blendEnd - blendStart) +
                       lowLevel;
  return excessViscosity(density, temperature) + level;
}

double diluteGasConductivity(double temperature) {
  return std::exp(polynomial(diluteConductivityCoefficients, std::log(temperature)));
}

double conductivityDensityFactor(double temperature, double massDensity) {
  const double b = polynomial(densityFactorLinear, std::log(temperature));
  const double c = polynomial(densityFactorQuadratic, 1.0 / temperature);
  return std::exp(massDensity * std::exp(b) + massDensity * massDensity * c);
}

namespace {

bool hasConductivityEnhancement(double temperature, double massDensity) {
  return temperature < enhancementTemperatureLimit && massDensity <= enhancementDensityLimit;
}

double enhancementFromHeatCapacity(const CoeffTable& table, double density,
                                   double isobaricHeatCapacity) {
  const double excess = (isobaricHeatCapacity -
                         eos::isobaricHeatCapacity(table, density, enhancementTemperatureLimit)) *
                        enhancementScale;
  return excess >= 0.0 ? excess : 0.0;
}

// The conductivity with the enhancement supplied by `enhancement(massDensity)` below 300 K.
template <typename Enhancement>
double conductivityWith(double density, double temperature, Enhancement enhancement) {
  const double rho = constants::massFromMolarDensity(density);
  if (temperature < conductivityHighStart) {
    return conductivityDensityFactor(temperature, rho) * diluteGasConductivity(temperature) +
           enhancement(rho);
  }
  // From 300 K up the 300 K value is carried by the rise of the dilute-gas viscosity.
  const double k = conductivityPerViscosity;
  const double dilute300 = diluteGasConductivity(conductivityHighStart);
  const double factor300 = conductivityDensityFactor(conductivityHighStart, rho);
  return (k * diluteGasViscosity(temperature) + dilute300 -
          k * diluteGasViscosity(conductivityHighStart)) +
         (dilute300 * factor300 - dilute300);
}

}  // namespace

double criticalConductivityEnhancement(const CoeffTable& table, double temperature,
                                       double massDensity) {
  if (!hasConductivityEnhancement(temperature, massDensity)) return 0.0;
  const double density = constants::molarFromMassDensity(massDensity);
  return enhancementFromHeatCapacity(table, density,
                                     eos::isobaricHeatCapacity(table, density, temperature));
}

double thermalConductivity(const CoeffTable& table, double density, double temperature) {
  return conductivityWith(density, temperature, [&](double rho) {
    return criticalConductivityEnhancement(table, temperature, rho);
  });
}

double thermalConductivityGivenHeatCapacity(const CoeffTable& table, double density,
                                            double temperature, double isobaricHeatCapacity) {
  return conductivityWith(density, temperature, [&](double rho) {
    if (!hasConductivityEnhancement(temperature, rho)) return 0.0;
    // The enhancement's state is the mass density taken back to mol/L, as in the plain form.
    return enhancementFromHeatCapacity(table, constants::molarFromMassDensity(rho),
                                       isobaricHeatCapacity);
  });
}

double dielectricConstant(double density) {
  const double rho = constants::massFromMolarDensity(density);
  const double a = (polarizability - polarizabilitySlope * rho) * rho * clausiusMossottiFactor;
  return (2.0 * a + 1.0) / (1.0 - a);
}

}  // namespace helium::transport
