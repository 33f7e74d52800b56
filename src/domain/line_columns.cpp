/*
 * Builds the numbers of one property line from a state, purely by position: the order in each
 * returned array has to match the line format that prints it. Both functions depend on their
 * arguments alone and pass the pressure through unchanged.
 */
#include "domain/line_columns.hpp"

#include "helium/units.hpp"

namespace helium::domain {

// Only two columns need scaling: 200 micropoise becomes 20 in units of 1e-6 Pa s, and 1.5 mW/(cm
// K) becomes 150 mW/(m K).
std::array<double, 12> metricLineColumns(double pressureMPa, const LineState& s) {
  return {pressureMPa,
          s.temperature,
          s.density,
          s.internalEnergy,
          s.enthalpy,
          s.entropy,
          s.isochoricHeatCapacity,
          s.isobaricHeatCapacity,
          s.soundSpeed,
          s.viscosity * 0.1,
          s.thermalConductivity * 100.0,
          s.dielectricConstant};
}

// The conductivity factor applies to mW/(m K), hence the 100 before it: 1.5 mW/(cm K) gives 150
// and then about 0.0867.
std::array<double, 12> engineeringLineColumns(double pressurePsia, const LineState& s) {
  return {pressurePsia,
          units::fahrenheitColumnFromKelvin(s.temperature),
          units::poundPerCubicFootFromMolPerLiter(s.density),
          units::btuPerPoundFromJoulePerMol(s.internalEnergy),
          units::btuPerPoundFromJoulePerMol(s.enthalpy),
          units::btuPerPoundFFromJoulePerMolKelvin(s.entropy),
          units::btuPerPoundFFromJoulePerMolKelvin(s.isochoricHeatCapacity),
          units::btuPerPoundFFromJoulePerMolKelvin(s.isobaricHeatCapacity),
          s.soundSpeed * units::feetPerMetre,
          s.viscosity * units::viscosityMicropoiseToEngineering,
          s.thermalConductivity * 100.0 * units::conductivityToEngineering,
          s.dielectricConstant};
}

}  // namespace helium::domain
