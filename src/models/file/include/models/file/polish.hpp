#pragma once
// The library's own finish of the console's solvers: a density polished until the pressure
// equation gives back the pressure asked for, and a bracketed temperature solve where the
// console's ten Newton steps stop short. Units: pressure atm, density mol/L, temperature K.

#include <optional>

#include "coefficients/coefficients.hpp"

namespace helium::models {

// A polished density gives a pressure within this share of the pressure asked for, or as close
// as the doubles next to the root allow where that is farther (the floor is about 3e-13 in the
// stiff liquid at 2 K, where the bulk modulus is 3000 times the pressure).
inline constexpr double pressureResidualTolerance = 1e-11;

// |P(density, T) / pressure - 1|.
double relativePressureResidual(const coefficients::CoeffTable& table, double pressure,
                                double density, double temperature);

// The root of P(rho, T) = pressure next to `start` (a density the console's solver found):
// searched in a bracket that grows from 1e-12 to 1e-3 of `start` around it, then narrowed to
// the last double. `start` itself when it already meets the tolerance, or when no bracket of
// one root lies that close (never a root farther away, which could be another branch).
double polishedDensity(const coefficients::CoeffTable& table, double pressure, double temperature,
                       double start);

// The temperature at which P(density, T) = pressure, bracketed from `start` outwards within
// [lowest, highest] (the bracket grows from 1e-10 of `start`, so the root nearest it is taken)
// and narrowed to the last double; nothing when P - pressure does not change sign there. It
// finishes the console's temperature solve, and replaces it where its Newton steps do not
// converge (the 10-15 K blend, whose weight their slope leaves out).
std::optional<double> bracketedTemperature(const coefficients::CoeffTable& table, double pressure,
                                           double density, double start, double lowest,
                                           double highest);

// The gas density at (pressure, T) bracketed from the ideal gas's p / (R T) within a factor of
// two of it, for the dilute gases whose pressure is too small for the console's iteration (at
// 2 K below about 1e-20 MPa); 0 when there is no root there.
double dilutedGasDensity(const coefficients::CoeffTable& table, double pressure,
                         double temperature);

// The densest fluid state at `temperature`: the polished density at the melting pressure, or at
// `highestPressure` (atm) where that is lower. A denser state of the equation lies beyond the
// fluid: where its pressure is in range again, it is on the branch past the equation's fold,
// where the pressure falls as the density rises. 0 when that density cannot be solved.
double densestFluidDensity(const coefficients::CoeffTable& table, double temperature,
                           double highestPressure);

}  // namespace helium::models
