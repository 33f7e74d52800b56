/*
 * Reads the terms of a residual Helmholtz energy from a comma-separated table and evaluates the
 * pressure and its two slopes from them. The evaluation sums three reduced derivatives over the
 * terms in one pass, then adds the ideal-gas part and converts from Pa to atm. Nothing is kept
 * between calls, so an equation read once serves any number of states.
 */
#include "reference_eos.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace helium::fit {
namespace {

// Reducing values and gas constant of the reference equation.
constexpr double reducingTemperature = 5.1953;  // K
constexpr double reducingDensity = 17.3837;     // mol/L
constexpr double gasConstant = 8.3144598;       // J/(mol K)
constexpr double pascalPerAtm = 101325.0;

}  // namespace

ReferenceEquation readReferenceEquation(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  ReferenceEquation equation;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::string kind;
    ReferenceTerm term;
    fields >> kind >> term.n >> term.d >> term.t >> term.l >> term.eta >> term.beta >> term.gamma >>
        term.epsilon;
    // A missing or non-numeric field fails the stream. Commas have become blanks, so an empty
    // field would shift the later ones: unused parameters need a written 0.
    if (!fields || (kind != "power" && kind != "gaussian")) {
      throw std::runtime_error(path.string() + ": bad row: " + line);
    }
    term.gaussian = kind == "gaussian";
    equation.terms.push_back(term);
  }
  return equation;
}

ReferencePressure referencePressure(const ReferenceEquation& equation, double density,
                                    double temperature) {
  const double delta = density / reducingDensity;
  const double tau = reducingTemperature / temperature;
  // delta*a_d, delta^2*a_dd and delta*tau*a_dt of the residual Helmholtz energy.
  double d1 = 0.0, d2 = 0.0, dt = 0.0;
  for (const auto& k : equation.terms) {
    double value = k.n * std::pow(delta, k.d) * std::pow(tau, k.t);
    double g1 = 0.0, g2 = 0.0, tauFactor = k.t;  // delta g', delta^2 (g'^2 + g'')
    if (k.gaussian) {
      value *= std::exp(-k.eta * (delta - k.epsilon) * (delta - k.epsilon) -
                        k.beta * (tau - k.gamma) * (tau - k.gamma));
      g1 = k.d - 2.0 * k.eta * delta * (delta - k.epsilon);
      // This is g1^2 - g1 + delta * dg1/ddelta, in which the terms with epsilon cancel.
      g2 = g1 * g1 - k.d - 2.0 * k.eta * delta * delta;
      tauFactor = k.t - 2.0 * k.beta * tau * (tau - k.gamma);
    } else if (k.l > 0.0) {
      const double dl = std::pow(delta, k.l);
      value *= std::exp(-dl);
      g1 = k.d - k.l * dl;
      g2 = g1 * g1 - k.d - k.l * (k.l - 1.0) * dl;
    } else {
      g1 = k.d;
      g2 = k.d * (k.d - 1.0);
    }
    d1 += value * g1;
    d2 += value * g2;
    dt += value * g1 * tauFactor;
  }
  // With no terms the three sums stay zero and the ideal gas rho R T remains.
  const double rho = density * 1000.0;  // mol/m3
  const double rt = gasConstant * temperature;
  ReferencePressure p;
  p.pressure = rho * rt * (1.0 + d1) / pascalPerAtm;
  p.densityDerivative = rt * (1.0 + 2.0 * d1 + d2) * 1000.0 / pascalPerAtm;
  // The sign of dt is negative because tau falls as the temperature rises.
  p.temperatureDerivative = rho * gasConstant * (1.0 + d1 - dt) / pascalPerAtm;
  return p;
}

}  // namespace helium::fit
