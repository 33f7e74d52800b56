#pragma once
// The reference equation written out as its textbook sum over terms, in long double and with
// no shared factors: every term is a function of delta and tau evaluated on truncated Taylor
// series (jets), so its derivatives come from the arithmetic, not from derived formulas. The
// properties then follow from the reduced derivatives by the usual Helmholtz relations. The
// fast evaluation is checked against it.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "eos/equation.hpp"
#include "eos/reference_equation.hpp"

namespace helium::eos::testing {

using Real = long double;

// A function of delta and tau near (delta0, tau0) as its Taylor coefficients c[a][b] of
// (delta - delta0)^a (tau - tau0)^b, kept to a <= 3 and b <= 2: what the properties read.
struct Jet {
  static constexpr int orderDelta = 3, orderTau = 2;
  Real c[orderDelta + 1][orderTau + 1] = {};
};

inline Jet constantJet(Real value) {
  Jet j;
  j.c[0][0] = value;
  return j;
}
inline Jet operator+(Jet x, const Jet& y) {
  for (int a = 0; a <= Jet::orderDelta; ++a)
    for (int b = 0; b <= Jet::orderTau; ++b) x.c[a][b] += y.c[a][b];
  return x;
}
inline Jet operator*(Real s, Jet x) {
  for (auto& row : x.c)
    for (Real& v : row) v *= s;
  return x;
}
inline Jet operator*(const Jet& x, const Jet& y) {
  Jet z;
  for (int a = 0; a <= Jet::orderDelta; ++a)
    for (int b = 0; b <= Jet::orderTau; ++b)
      for (int i = 0; i <= a; ++i)
        for (int j = 0; j <= b; ++j) z.c[a][b] += x.c[i][j] * y.c[a - i][b - j];
  return z;
}
// f(x0 + n) = sum_k f^(k)(x0) n^k / k! for a jet n without constant part: n^6 vanishes, since
// no kept coefficient has a + b above 5.
template <typename Derivative>
Jet composed(const Jet& x, Derivative derivative) {
  Jet n = x;
  n.c[0][0] = 0.0L;
  Jet result = constantJet(derivative(0));
  Jet power = constantJet(1.0L);
  Real factorial = 1.0L;
  for (int k = 1; k <= 5; ++k) {
    power = power * n;
    factorial *= k;
    result = result + (derivative(k) / factorial) * power;
  }
  return result;
}
inline Jet exp(const Jet& x) {
  const Real e = std::exp(x.c[0][0]);
  return composed(x, [e](int) { return e; });
}
inline Jet log(const Jet& x) {
  const Real x0 = x.c[0][0];
  return composed(x, [x0](int k) {
    if (k == 0) return std::log(x0);
    // d^k/dx^k ln x = (-1)^(k-1) (k-1)! / x^k
    Real v = (k % 2 == 1 ? 1.0L : -1.0L) / x0;
    for (int i = 1; i < k; ++i) v *= static_cast<Real>(i) / x0;
    return v;
  });
}
inline Jet pow(const Jet& x, Real exponent) {
  return exp(exponent * log(x));
}
inline Jet pow(const Jet& x, int exponent) {
  Jet result = constantJet(1.0L);
  for (int i = 0; i < exponent; ++i) result = result * x;
  return result;
}

// The residual Helmholtz energy alphar(delta, tau) as a jet, term by term as published, and the
// sum of the terms' magnitudes, coefficient by coefficient: the size of what cancels in each
// derivative. Within a Gaussian term tau^2 d2/dtau2 cancels too: it is the term times
// (t - 2 beta tau (tau - gamma))^2 - t - 2 beta tau^2, whose parts reach 3000 for beta = 1358
// where the difference is near zero (about 4.7-4.9 K); `tauTauMagnitude` sums those parts.
struct ResidualJets {
  Jet sum, magnitude;
  Real tauTauMagnitude = 0.0L;
};
inline ResidualJets plainResidual(Real delta0, Real tau0) {
  Jet delta = constantJet(delta0), tau = constantJet(tau0);
  delta.c[1][0] = 1.0L;
  tau.c[0][1] = 1.0L;
  ResidualJets out;
  const auto add = [&out](const Jet& term) {
    out.sum = out.sum + term;
    for (int a = 0; a <= Jet::orderDelta; ++a)
      for (int b = 0; b <= Jet::orderTau; ++b) out.magnitude.c[a][b] += std::abs(term.c[a][b]);
  };
  for (const auto& k : reference::powerTerms) {
    Jet term = static_cast<Real>(k.n) * pow(delta, k.d) * pow(tau, static_cast<Real>(k.t));
    if (k.l > 0) term = term * exp(-1.0L * pow(delta, k.l));
    add(term);
    out.tauTauMagnitude += std::abs(term.c[0][0]) * k.t * (k.t + 1.0L);
  }
  for (const auto& k : reference::gaussianTerms) {
    const Jet dOffset = delta + constantJet(-static_cast<Real>(k.epsilon));
    const Jet tOffset = tau + constantJet(-static_cast<Real>(k.gamma));
    const Jet term = static_cast<Real>(k.n) * pow(delta, k.d) * pow(tau, static_cast<Real>(k.t)) *
                     exp(-static_cast<Real>(k.eta) * dOffset * dOffset +
                         -static_cast<Real>(k.beta) * tOffset * tOffset);
    add(term);
    const Real first = k.t + 2.0L * k.beta * tau0 * std::abs(tau0 - k.gamma);
    out.tauTauMagnitude +=
        std::abs(term.c[0][0]) * (first * first + k.t + 2.0L * k.beta * tau0 * tau0);
  }
  return out;
}

// The reduced derivatives delta^a tau^b d^(a+b) alpha / d delta^a d tau^b = a! b! c[a][b]
// delta^a tau^b of the residual part (r...) and of the ideal-gas part (i...).
struct Reduced {
  Real r, rd, rdd, rddd, rt, rtt, rdt;
  Real i, it, itt;
};
inline Reduced reducedOf(const Jet& j, Real delta, Real tau) {
  return {j.c[0][0],
          delta * j.c[1][0],
          2.0L * delta * delta * j.c[2][0],
          6.0L * delta * delta * delta * j.c[3][0],
          tau * j.c[0][1],
          2.0L * tau * tau * j.c[0][2],
          delta * tau * j.c[1][1],
          0.0L,
          0.0L,
          0.0L};
}

// The fields of StateValues from reduced derivatives, by the textbook relations. With
// `magnitude` every part is taken by its size and differences become sums (the reduced
// derivatives then being magnitudes too): the scale of what cancels in each field. cp and w,
// quotients, are left to their parts' magnitudes there.
inline StateValues fieldsOf(const Reduced& d, Real rho, Real t, bool magnitude) {
  using namespace reference;
  const auto m = [magnitude](Real x) { return magnitude ? std::abs(x) : x; };
  const Real gas = gasConstant, rt = gas * t;
  constexpr Real mpaLitrePerJoule = 1e-3L;
  const Real slope = 1.0L + 2.0L * m(d.rd) + m(d.rdd);
  const Real thermal = 1.0L + m(d.rd) + m(-d.rdt);
  const Real cv = m(-gas * d.itt) + m(-gas * d.rtt);
  StateValues v;
  v.pressure = static_cast<double>(mpaLitrePerJoule * rho * rt * (1.0L + m(d.rd)));
  v.pressureByDensity = static_cast<double>(mpaLitrePerJoule * rt * slope);
  v.pressureByTemperature = static_cast<double>(mpaLitrePerJoule * rho * gas * thermal);
  v.pressureByDensity2 = static_cast<double>(mpaLitrePerJoule * rt / rho *
                                             (2.0L * m(d.rd) + 4.0L * m(d.rdd) + m(d.rddd)));
  v.internalEnergy = static_cast<double>(rt * (m(d.it) + m(d.rt)));
  v.enthalpy = static_cast<double>(rt * (1.0L + m(d.it) + m(d.rt) + m(d.rd)));
  v.entropy = static_cast<double>(gas * (m(d.it) + m(d.rt) + m(-d.i) + m(-d.r)));
  v.internalEnergyByDensity = static_cast<double>(rt / rho * m(d.rdt));
  v.internalEnergyByTemperature = static_cast<double>(cv);
  v.enthalpyByDensity = static_cast<double>(rt / rho * (m(d.rdt) + m(d.rd) + m(d.rdd)));
  v.enthalpyByTemperature = static_cast<double>(cv + gas * thermal);
  v.entropyByDensity = static_cast<double>(m(-gas / rho * thermal));
  v.entropyByTemperature = static_cast<double>(cv / t);
  v.isochoricHeatCapacity = static_cast<double>(cv);
  if (!magnitude) {
    v.isobaricHeatCapacity = static_cast<double>(cv + gas * thermal * thermal / slope);
    const Real w2 = rt / static_cast<Real>(molarMass) * (slope + gas * thermal * thermal / cv);
    v.soundSpeed = static_cast<double>(std::sqrt(w2));
  }
  return v;
}

// Every field of StateValues at (density, temperature), and the magnitudes of their parts.
struct PlainReferenceValues {
  StateValues values, magnitudes;
};
inline PlainReferenceValues plainReferenceValues(double density, double temperature) {
  using namespace reference;
  const Real rho = density, t = temperature;
  const Real delta = rho / static_cast<Real>(reducingDensity);
  const Real tau = static_cast<Real>(reducingTemperature) / t;
  const ResidualJets r = plainResidual(delta, tau);
  // alpha0 = ln delta + a1 + a2 tau + c ln tau (the offsets added to a1 and a2).
  const auto& ideal = idealGasPart;
  const Real a1 = static_cast<Real>(ideal.lead0) + ideal.offset0;
  const Real a2 = static_cast<Real>(ideal.lead1) + ideal.offset1;
  const Real c = ideal.logTau;
  Reduced sum = reducedOf(r.sum, delta, tau), size = reducedOf(r.magnitude, delta, tau);
  size.rtt = std::max(size.rtt, r.tauTauMagnitude);
  sum.i = std::log(delta) + a1 + a2 * tau + c * std::log(tau);
  size.i =
      std::abs(std::log(delta)) + std::abs(a1) + std::abs(a2 * tau) + std::abs(c * std::log(tau));
  sum.it = a2 * tau + c;
  size.it = std::abs(a2 * tau) + std::abs(c);
  sum.itt = size.itt = -c;
  PlainReferenceValues out{fieldsOf(sum, rho, t, false), fieldsOf(size, rho, t, true)};
  // cp = cv + X and w^2 = P + Y: each part's error is its own size times the relative errors of
  // the sums it is made of (the condition of dp/drho, dp/dT and cv).
  const StateValues& v = out.values;
  StateValues& m = out.magnitudes;
  const double slope = m.pressureByDensity / std::abs(v.pressureByDensity);
  const double thermal = m.pressureByTemperature / std::abs(v.pressureByTemperature);
  const double heat = m.isochoricHeatCapacity / std::abs(v.isochoricHeatCapacity);
  const double x = v.isobaricHeatCapacity - v.isochoricHeatCapacity;
  m.isobaricHeatCapacity = m.isochoricHeatCapacity + std::abs(x) * (1.0 + 2.0 * thermal + slope);
  const double w2 = v.soundSpeed * v.soundSpeed;
  const double p = 1e3 * v.pressureByDensity / molarMass;  // (dp/drho)_T / M, m^2/s^2
  m.soundSpeed = (std::abs(p) * slope + std::abs(w2 - p) * (1.0 + 2.0 * thermal + heat)) /
                 (2.0 * v.soundSpeed);
  return out;
}

}  // namespace helium::eos::testing
