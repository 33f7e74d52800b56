#pragma once
// The twelve columns of a property line, converted to the line's unit system. Written once for
// the console report and for helium-props. The caller converts the pressure column itself,
// since each holds the pressure in its own unit and a round trip would move its last bits.

#include <array>

namespace helium::domain {

// A state in the report's own units: K, mol/L, J/mol, J/(mol K), m/s, micropoise, mW/(cm K).
struct LineState {
  double temperature;
  double density;
  double internalEnergy;
  double enthalpy;
  double entropy;
  double isochoricHeatCapacity;
  double isobaricHeatCapacity;
  double soundSpeed;
  double viscosity;
  double thermalConductivity;
  double dielectricConstant;
};

// Columns P (MPa), T (K), DEN (mol/L), E and H (J/mol), S, CV and CP (J/(mol K)), SOUND (m/s),
// VISC (1e-6 Pa s), COND (mW/(m K)), DIEL.
std::array<double, 12> metricLineColumns(double pressureMPa, const LineState& s);

// Columns P (psia), T (F), DEN (lb/ft3), E and H (BTU/lb), S, CV and CP (BTU/(lb F)), SOUND
// (ft/s), VISC (1e-5 lb/(ft s)), COND (BTU/(ft hr F)), DIEL.
std::array<double, 12> engineeringLineColumns(double pressurePsia, const LineState& s);

}  // namespace helium::domain
