#pragma once
// The unit systems of the Python module, the same three as helium-props: metric (the library's
// own units, with viscosity in uPa s and conductivity in mW/(m K)), engineering (the console's
// engineering columns) and si (per kilogram). Every conversion is built from helium/units.hpp.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "helium/properties.hpp"

namespace helium::python {

enum class UnitSystem { metric, si, engineering };
inline constexpr std::array<UnitSystem, 3> unitSystems{UnitSystem::metric, UnitSystem::si,
                                                       UnitSystem::engineering};
const char* unitSystemName(UnitSystem units);
std::optional<UnitSystem> unitSystemNamed(std::string_view name);

// What a number measures, for its conversion.
enum class Quantity {
  pressure,
  temperature,
  temperatureDifference,  // a table's increment
  density,
  molarEnergy,   // internal energy, enthalpy
  molarEntropy,  // entropy, heat capacities
  soundSpeed,
  viscosity,
  thermalConductivity,
  dimensionless,
  // The derived columns helium-props has no column for: converted with the factors of the
  // pressure, temperature difference and length the other columns use.
  temperaturePerPressure,  // the Joule-Thomson coefficient
  perPressure,             // the isothermal compressibility
  perTemperature,          // the volume expansivity
  diffusivity,             // the thermal diffusivity
};

// How an input pressure in engineering units is taken: a single state converts with the
// single-precision MPa factor, the saturation entry and the tables with the double one, as the
// console program's branches do.
enum class PressureEntry { singleState, saturationOrTable };

// An input in `units` to the library's units (MPa, K, mol/L, J/mol, J/(mol K)).
double toLibrary(Quantity quantity, double value, UnitSystem units,
                 PressureEntry entry = PressureEntry::singleState);
// A number in the library's units to `units`.
double fromLibrary(Quantity quantity, double value, UnitSystem units);
// The unit label of a quantity, as helium-props heads its csv columns.
const char* unitLabel(Quantity quantity, UnitSystem units);

// The columns of a State, in order: the public State's fields without the unit in their names.
struct Field {
  const char* name;
  Quantity quantity;
  double State::*member;
};
// The first twelve are helium-props' columns; the rest are the derived quantities after them.
inline constexpr std::array<Field, 20> fields{{
    {"pressure", Quantity::pressure, &State::pressureMPa},
    {"temperature", Quantity::temperature, &State::temperatureK},
    {"density", Quantity::density, &State::densityMolPerL},
    {"internal_energy", Quantity::molarEnergy, &State::internalEnergyJPerMol},
    {"enthalpy", Quantity::molarEnergy, &State::enthalpyJPerMol},
    {"entropy", Quantity::molarEntropy, &State::entropyJPerMolK},
    {"isochoric_heat_capacity", Quantity::molarEntropy, &State::isochoricHeatCapacityJPerMolK},
    {"isobaric_heat_capacity", Quantity::molarEntropy, &State::isobaricHeatCapacityJPerMolK},
    {"sound_speed", Quantity::soundSpeed, &State::soundSpeedMPerS},
    {"viscosity", Quantity::viscosity, &State::viscosityPaS},
    {"thermal_conductivity", Quantity::thermalConductivity, &State::thermalConductivityWPerMK},
    {"dielectric_constant", Quantity::dimensionless, &State::dielectricConstant},
    {"quality", Quantity::dimensionless, &State::quality},
    {"z", Quantity::dimensionless, &State::compressibilityFactor},
    {"joule_thomson", Quantity::temperaturePerPressure, &State::jouleThomsonKPerMPa},
    {"isothermal_compressibility", Quantity::perPressure, &State::isothermalCompressibilityPerMPa},
    {"volume_expansivity", Quantity::perTemperature, &State::volumeExpansivityPerK},
    {"thermal_diffusivity", Quantity::diffusivity, &State::thermalDiffusivityM2PerS},
    {"prandtl_number", Quantity::dimensionless, &State::prandtlNumber},
    {"latent_heat", Quantity::molarEnergy, &State::latentHeatJPerMol},
}};
// The columns helium-props writes, first in `fields`.
inline constexpr std::size_t propsColumnCount = 12;
inline constexpr std::size_t fieldCount = fields.size();
using Values = std::array<double, fieldCount>;

// A state's columns in `units`: the numbers helium-props writes for it.
Values valuesOf(const State& state, UnitSystem units);

}  // namespace helium::python
