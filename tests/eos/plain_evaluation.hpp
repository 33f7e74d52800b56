#pragma once
// A literal evaluation of one coefficient set: std::pow for every power and the closed-form
// density integrals, read from the same term table. The fast evaluation is checked against it.

#include <cmath>
#include <random>

#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"

namespace helium::eos::testing {

inline constexpr double R = 0.0820558;

struct PlainVirial {
  double b = 0.0, first = 0.0, second = 0.0;
};

inline PlainVirial plainVirial(double t) {
  PlainVirial v;
  for (const VirialTerm& term : virialTerms) {
    const double c = term.exponent;
    v.b += term.b * std::pow(t, c);
    v.first += term.b * c * std::pow(t, c - 1.0);
    v.second += term.b * c * (c - 1.0) * std::pow(t, c - 2.0);
  }
  return v;
}

// The integral of r^(n-2) [exp(gamma r^2)] from 0 to rho; gamma must not be 0 for damped terms.
inline double plainIntegral(const Term& term, double gamma, double rho) {
  if (!term.damped) return std::pow(rho, term.n - 1) / (term.n - 1);
  const double e = std::exp(gamma * rho * rho);
  if (term.n == 3) return (e - 1.0) / (2.0 * gamma);
  return e * rho * rho / (2.0 * gamma) - e / (2.0 * gamma * gamma) + 1.0 / (2.0 * gamma * gamma);
}

inline double plainSetValue(const CoefficientSet& set, double rho, double t, EosQuantity q) {
  const PlainVirial v = plainVirial(t);
  const double e = std::exp(set.gamma * rho * rho);
  double pressure = 0.0, densityDerivative = 0.0, temperatureDerivative = 0.0;
  double sres = 0.0, ures = 0.0, cres = 0.0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const Term& term = terms[i];
    const double a = set.a[i];
    const double n = term.n;
    const double m = term.m;
    const double damping = term.damped ? e : 1.0;
    pressure += a * std::pow(rho, n) * std::pow(t, m) * damping;
    densityDerivative +=
        a * std::pow(t, m) *
        (term.damped ? (n * std::pow(rho, n - 1.0) + 2.0 * set.gamma * std::pow(rho, n + 1.0)) * e
                     : n * std::pow(rho, n - 1.0));
    temperatureDerivative += a * m * std::pow(rho, n) * std::pow(t, m - 1.0) * damping;
    const double integral = plainIntegral(term, set.gamma, rho);
    sres += a * m * std::pow(t, m - 1.0) * integral;
    ures += a * (1.0 - m) * std::pow(t, m) * integral;
    cres += a * m * (m - 1.0) * std::pow(t, m - 1.0) * integral;
  }
  pressure += R * rho * t * (1.0 + v.b * rho);
  densityDerivative += R * t * (1.0 + 2.0 * v.b * rho);
  temperatureDerivative += R * rho * (1.0 + v.b * rho) + R * rho * rho * t * v.first;
  sres += R * rho * (v.b + t * v.first);
  ures -= R * t * t * v.first * rho;
  cres += R * rho * t * (2.0 * v.first + t * v.second);
  switch (q) {
    case DensityDerivative:
      return densityDerivative;
    case TemperatureDerivative:
      return temperatureDerivative;
    case Entropy:
      return 4.0026 * (5.193043 * std::log(t / 4.2144) -
                       25.31469 * (R * std::log(rho * R * t) + sres) + 9.371658);
    case Enthalpy:
      return 4.0026 *
             ((t - 4.2144) * 5.193043 + (pressure / rho - R * t + ures) * 25.31469 + 21.8228);
    case IsochoricHeatCapacity:
      return 0.6 * 5.193043 * 4.0026 - 101.3278 * cres;
    default:
      return pressure;
  }
}

// The region scheme written out over plainSetValue.
inline double plainComposedValue(const CoeffTable& table, double rho, double t, EosQuantity q) {
  const auto low = [&] {
    if (rho <= 17.3987) return plainSetValue(table.sets[0], rho, t, q);
    const double anchor =
        t < 5.2014 ? 1000.0 * curves::saturatedLiquidDensity(t) / 4.0026 : 17.3987;
    return (plainSetValue(table.sets[0], anchor, t, q) -
            plainSetValue(table.sets[1], anchor, t, q)) +
           plainSetValue(table.sets[1], rho, t, q);
  };
  if (t >= 15.0) return plainSetValue(table.sets[2], rho, t, q);
  if (t <= 10.0) return low();
  const double w = (15.0 - t) / 5.0;
  return w * low() + (1.0 - w) * plainSetValue(table.sets[2], rho, t, q);
}

// The size of what cancels in plainComposedValue: the sum of the magnitudes of every term's
// part in every set value the scheme combines (each term alone, less no terms at all).
inline double plainComposedMagnitude(const CoeffTable& table, double rho, double t, EosQuantity q) {
  const auto setMagnitude = [&](const CoefficientSet& set, double density) {
    CoefficientSet none = set;
    none.a.fill(0.0);
    const double base = plainSetValue(none, density, t, q);
    double sum = 0.0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      CoefficientSet one = none;
      one.a[i] = set.a[i];
      sum += std::abs(plainSetValue(one, density, t, q) - base);
    }
    return sum;
  };
  const auto low = [&] {
    if (rho <= 17.3987) return setMagnitude(table.sets[0], rho);
    const double anchor =
        t < 5.2014 ? 1000.0 * curves::saturatedLiquidDensity(t) / 4.0026 : 17.3987;
    return setMagnitude(table.sets[0], anchor) + setMagnitude(table.sets[1], anchor) +
           setMagnitude(table.sets[1], rho);
  };
  if (t >= 15.0) return setMagnitude(table.sets[2], rho);
  if (t <= 10.0) return low();
  return low() + setMagnitude(table.sets[2], rho);
}

// A coefficient set of realistic size: each term is up to `share` of the ideal-gas pressure
// at (rho0, t0), with either sign, and gamma between -0.005 and -0.002.
inline CoefficientSet randomSet(std::mt19937_64& rng, double rho0, double t0, double share = 0.03) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> gamma(-0.005, -0.002);
  CoefficientSet set;
  set.gamma = gamma(rng);
  const double ideal = R * rho0 * t0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    double size = std::pow(rho0, terms[i].n) * std::pow(t0, terms[i].m);
    if (terms[i].damped) size *= std::exp(set.gamma * rho0 * rho0);
    set.a[i] = unit(rng) * share * ideal / size;
  }
  return set;
}

inline CoeffTable tableOf(const CoefficientSet& s1, const CoefficientSet& s2,
                          const CoefficientSet& s3) {
  CoeffTable table;
  table.sets = {s1, s2, s3};
  return table;
}

}  // namespace helium::eos::testing
