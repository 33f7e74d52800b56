#include "transport/reference_transport.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace helium::transport::reference {

namespace {

// 0 below 0, 1 above 1, and 6s^5 - 15s^4 + 10s^3 between: continuous with two derivatives.
double smoothstep(double s) {
  if (s <= 0.0) return 0.0;
  if (s >= 1.0) return 1.0;
  return s * s * s * (s * (6.0 * s - 15.0) + 10.0);
}

// --- Viscosity (NIST Technical Note 1334, revised 1998; rho in g/cm3, micro-g/(cm s)) --------

// Row k gives the coefficient of rho^k in ln(eta) of the low-temperature branch as
// c[0]/x + c[1] + c[2] x + c[3] x^2 + c[4] x^3, x = ln T (T held at 300 K above it).
constexpr std::array<std::array<double, 5>, 4> viscosityLogCoefficients = {{
    {-0.135311743, 1.00347841, 1.20654649, -0.149564551, 0.0125208416},
    {-47.5295259, 87.6799309, -42.0741589, 8.33128289, -0.589252385},
    {547.309267, -904.870586, 431.404928, -81.4504854, 5.37008433},
    {-1684.39324, 3331.08630, -1632.19172, 308.804413, -20.2936367},
}};
constexpr double viscosityTemperatureCap = 300.0;  // K
// The published form switches its zero-density level from the low to the high branch at 100 K,
// a 2 % step; the first-principles dilute gas agrees with the high branch there, so the low
// branch is carried over to it below 100 K.
constexpr double viscosityJoinStart = 90.0;  // K
constexpr double viscosityJoinEnd = 100.0;   // K
constexpr double kilogramsPerCubicMetrePerGramPerCubicCentimetre = 1000.0;
constexpr double pascalSecondsPerPublishedUnit = 1e-7;  // per micro-g/(cm s)

double viscosityLogTerm(const std::array<double, 5>& c, double x) {
  return c[0] / x + c[1] + x * (c[2] + x * (c[3] + x * c[4]));
}

double lowBranchDiluteViscosity(double x) {
  return std::exp(viscosityLogTerm(viscosityLogCoefficients[0], x));
}

double highBranchDiluteViscosity(double t) {
  return 196.0 * std::pow(t, 0.71938) * std::exp(12.451 / t - 295.67 / (t * t) - 4.1249);
}

double logTemperatureOfViscosity(double temperature) {
  return std::log(std::min(temperature, viscosityTemperatureCap));
}

// The zero-density level in the published unit.
double diluteLevel(double temperature) {
  const double low = lowBranchDiluteViscosity(logTemperatureOfViscosity(temperature));
  if (temperature <= viscosityJoinStart) return low;
  const double high = highBranchDiluteViscosity(temperature);
  const double s =
      smoothstep((temperature - viscosityJoinStart) / (viscosityJoinEnd - viscosityJoinStart));
  return low + s * (high - low);
}

// --- Thermal conductivity (Cryogenics 21, 697 (1981); rho kg/m3, W/(m K)) --------------------

// The excess term: (c0 + c1 T + c2 T^(1/3) + c3 T^(2/3)) rho + (c4 + c5 T^(1/3) + c6 T^(2/3))
// rho^3 + (c7 + c8 T^(1/3) + c9 T^(2/3) + c10 / T) rho^2 ln(rho / rho0).
constexpr std::array<double, 11> excessCoefficients = {
    1.862970530e-4,  -7.275964435e-7, -1.427549651e-4, 3.290833592e-5,
    -5.213335363e-8, 4.492659933e-8,  -5.924416513e-9, 7.087321137e-6,
    -6.013335678e-6, 8.067145814e-7,  3.995125013e-7};
constexpr double excessReferenceDensity = 68.0;  // kg/m3

// The critical enhancement's scaled equation of state and its constants.
struct ScaledEquation {
  double criticalTemperature = 5.18992;  // K
  double criticalDensity = 69.158;       // kg/m3
  double criticalPressure = 2.2746e5;    // Pa
  double x0 = 0.392, e1 = 2.8461, e2 = 0.27156;
  double beta = 0.3554, gamma = 1.1743, delta = 4.304;
};
constexpr ScaledEquation scaled{};
// Where the scaled compressibility is blended in: W = (dT/0.2)^2 + (drho/0.25)^2 below 1.
constexpr double blendTemperatureWidth = 0.2, blendDensityWidth = 0.25;
// The enhancement's prefactor, in W/(m K) from the units above.
constexpr double enhancementPrefactor = 3.4685233e-17 * 3.726229668;
// The relative density distance below which the scaled equation is taken at this one: its
// compressibility varies there as drho^(delta - 1 - gamma/beta), an exponent of -1.6e-4, so the
// limit at the critical isochore is this value to 1e-5.
constexpr double smallestDensityDistance = 1e-15;
// The published band of the enhancement and the widths over which it is tapered inside it.
constexpr double enhancementLowest = 3.5, enhancementFullFrom = 4.0;   // K
constexpr double enhancementFullTo = 11.0, enhancementHighest = 12.0;  // K

// The compressibility of the scaled equation, 1/Pa. Written with x = dT / drho^(1/beta) and
// h(x) = E1 (1 + x/x0) [1 + E2 (1 + x/x0)^(2 beta)]^((gamma - 1) / (2 beta)), the form in which
// delta h - (x/beta) h' stays positive (h grows as x^gamma), so that the compressibility is
// finite and positive at every state but the scaled critical point.
double scaledCompressibility(double temperatureDistance, double densityDistance,
                             double reducedDensity) {
  const ScaledEquation& e = scaled;
  const double drho = std::max(densityDistance, smallestDensityDistance);
  const double x = temperatureDistance / std::pow(drho, 1.0 / e.beta);
  const double u = 1.0 + x / e.x0;
  const double a = (e.gamma - 1.0) / (2.0 * e.beta);
  const double inner = 1.0 + e.e2 * std::pow(u, 2.0 * e.beta);
  const double h = e.e1 * u * std::pow(inner, a);
  // dh/dx, with dh/du = h/u + h a 2 beta E2 u^(2 beta - 1) / inner.
  const double dhdu = h / u + h * a * 2.0 * e.beta * e.e2 * std::pow(u, 2.0 * e.beta - 1.0) / inner;
  const double dhdx = dhdu / e.x0;
  return 1.0 / (std::pow(drho, e.delta - 1.0) * (e.delta * h - x / e.beta * dhdx) * reducedDensity *
                reducedDensity * e.criticalPressure);
}

// --- Dielectric constant -----------------------------------------------------------------------

// The static molar polarizability of helium-4 from first principles, cm3/mol (Puchalski et al.,
// Phys. Rev. A 101, 022505 (2020)).
constexpr double molarPolarizability = 0.51725408;
// Its decrease with density, cm6/mol2: fitted to the saturated liquid's dielectric constant at
// its own densities (Donnelly and Barenghi, J. Phys. Chem. Ref. Data 27, 1217 (1998), Table
// 1.2, 2.2-4.9 K), whose effective polarizability is 0.15 % below the dilute gas's.
constexpr double polarizabilityDensitySlope = -0.0237425;
constexpr double litresPerCubicCentimetre = 1e-3;

}  // namespace

double diluteGasViscosity(double temperature) {
  return pascalSecondsPerPublishedUnit * diluteLevel(temperature);
}

double viscosity(double massDensity, double temperature) {
  const double rho = massDensity / kilogramsPerCubicMetrePerGramPerCubicCentimetre;
  const double x = logTemperatureOfViscosity(temperature);
  const auto& c = viscosityLogCoefficients;
  const double excessLog =
      rho * (viscosityLogTerm(c[1], x) +
             rho * (viscosityLogTerm(c[2], x) + rho * viscosityLogTerm(c[3], x)));
  // The density part is the low branch's at every temperature; the branches differ only in the
  // zero-density level.
  const double densityPart = lowBranchDiluteViscosity(x) * std::expm1(excessLog);
  return pascalSecondsPerPublishedUnit * (diluteLevel(temperature) + densityPart);
}

double diluteGasConductivity(double temperature) {
  const double t = temperature;
  return 2.7870034e-3 * std::pow(t, 0.7034007057) *
         std::exp(3.739232544 / t - 26.20316969 / (t * t) + 59.82252246 / (t * t * t) -
                  49.26397634 / (t * t * t * t));
}

double excessConductivity(double massDensity, double temperature) {
  const auto& c = excessCoefficients;
  const double rho = massDensity, t = temperature;
  const double t13 = std::cbrt(t), t23 = t13 * t13;
  const double linear = (c[0] + c[1] * t + c[2] * t13 + c[3] * t23) * rho;
  const double cubic = (c[4] + c[5] * t13 + c[6] * t23) * rho * rho * rho;
  // rho^2 ln(rho) goes to 0 with rho.
  const double logarithmic = rho > 0.0 ? (c[7] + c[8] * t13 + c[9] * t23 + c[10] / t) * rho * rho *
                                             std::log(rho / excessReferenceDensity)
                                       : 0.0;
  return linear + cubic + logarithmic;
}

double criticalConductivityEnhancement(double massDensity, double temperature,
                                       double isothermalCompressibility,
                                       double pressureByTemperature, double viscosity) {
  // The term goes to zero with the density (as its square root).
  if (!(massDensity > 0.0)) return 0.0;
  const ScaledEquation& e = scaled;
  const double dT = std::abs(1.0 - temperature / e.criticalTemperature);
  const double dRho = std::abs(1.0 - massDensity / e.criticalDensity);
  const double w = (dT / blendTemperatureWidth) * (dT / blendTemperatureWidth) +
                   (dRho / blendDensityWidth) * (dRho / blendDensityWidth);
  double compressibility = isothermalCompressibility;
  if (w < 1.0) {
    compressibility = w * isothermalCompressibility +
                      (1.0 - w) * scaledCompressibility(dT, dRho, massDensity / e.criticalDensity);
  }
  const double t = temperature;
  return enhancementPrefactor * std::sqrt(std::max(compressibility, 0.0)) * t * t /
         (massDensity * viscosity) * pressureByTemperature * pressureByTemperature *
         std::exp(-18.66 * dT * dT - 4.25 * dRho * dRho * dRho * dRho);
}

double enhancementTaper(double temperature) {
  return smoothstep((temperature - enhancementLowest) / (enhancementFullFrom - enhancementLowest)) *
         smoothstep((enhancementHighest - temperature) / (enhancementHighest - enhancementFullTo));
}

double thermalConductivity(double massDensity, double temperature, double isothermalCompressibility,
                           double pressureByTemperature) {
  const double base =
      diluteGasConductivity(temperature) + excessConductivity(massDensity, temperature);
  const double taper = enhancementTaper(temperature);
  if (taper == 0.0) return base;
  return base + taper * criticalConductivityEnhancement(
                            massDensity, temperature, isothermalCompressibility,
                            pressureByTemperature, viscosity(massDensity, temperature));
}

double dielectricConstant(double molarDensity) {
  const double rho = molarDensity * litresPerCubicCentimetre;  // mol/cm3
  const double a = (molarPolarizability + polarizabilityDensitySlope * rho) * rho;
  return (1.0 + 2.0 * a) / (1.0 - a);
}

}  // namespace helium::transport::reference
