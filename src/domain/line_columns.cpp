#include "domain/line_columns.hpp"

#include "helium/units.hpp"

namespace helium::domain {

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

std::array<double, 12> engineeringLineColumns(double pressurePsia, const LineState& s) {
  const double mass = units::molarMassSingle;
  const double energyFactor = mass * units::joulePerGramPerBtuPerPound;
  const double entropyFactor = mass * units::joulePerGramKelvinPerBtuPerPoundF;
  return {pressurePsia,
          units::fahrenheitColumnFromKelvin(s.temperature),
          s.density * mass / units::poundPerCubicFootInMolarUnits,
          s.internalEnergy / energyFactor,
          s.enthalpy / energyFactor,
          s.entropy / entropyFactor,
          s.isochoricHeatCapacity / entropyFactor,
          s.isobaricHeatCapacity / entropyFactor,
          s.soundSpeed * units::feetPerMetre,
          s.viscosity * units::viscosityMicropoiseToEngineering,
          s.thermalConductivity * 100.0 * units::conductivityToEngineering,
          s.dielectricConstant};
}

}  // namespace helium::domain
