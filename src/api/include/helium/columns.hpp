#pragma once
// The columns of a State as data: what each number measures, its names and whether a
// liquid-vapour mixture has a value for it. Front ends and tools read this table instead of
// listing State's members, so that a column added here is in every one of them.

#include <array>
#include <cstddef>

#include "helium/properties.hpp"

namespace helium {

// What a number measures, for its unit.
enum class Quantity {
  pressure,
  temperature,
  temperatureDifference,  // a table's temperature step
  density,
  molarEnergy,   // internal energy, enthalpy, latent heat
  molarEntropy,  // entropy, heat capacities
  soundSpeed,
  viscosity,
  thermalConductivity,
  dimensionless,
  temperaturePerPressure,  // the Joule-Thomson coefficient
  perPressure,             // the isothermal compressibility
  perTemperature,          // the volume expansivity
  diffusivity,             // the thermal diffusivity
  surfaceTension,
};

// The unit the library gives and takes a quantity in: "MPa", "K", "K", "mol/L", "J/mol",
// "J/(mol K)", "m/s", "Pa s", "W/(m K)", "-" (dimensionless), "K/MPa", "1/MPa", "1/K", "m2/s",
// "N/m".
constexpr const char* libraryUnit(Quantity quantity) {
  constexpr std::array<const char*, static_cast<std::size_t>(Quantity::surfaceTension) + 1> units{
      "MPa",     "K", "K",     "mol/L", "J/mol", "J/(mol K)", "m/s", "Pa s",
      "W/(m K)", "-", "K/MPa", "1/MPa", "1/K",   "m2/s",      "N/m"};
  return units[static_cast<std::size_t>(quantity)];
}

struct Column {
  const char* name;   // "P": the CSV and table heading
  const char* key;    // "pressure": the Python attribute
  const char* title;  // "pressure": for people
  Quantity quantity;
  double State::*member;
  // Whether a liquid-vapour mixture (Phase::mixture) has a value here; the others are NaN
  // for it.
  bool givenForMixture;
  // Whether only saturated superfluid helium from observations has a value here (NaN for every
  // other state): a front end may leave the column out where no row has one.
  bool onlyForSuperfluid = false;
};

// The console's twelve first (P, T, DEN, E, H, S, CV, CP, SOUND, VISC, COND, DIEL), then Q
// (quality), Z, JT, KT, BETA, ALPHA, PR, LATENT and SIGMA, then superfluid helium's SFRAC, U2 and
// CSAT: every number of a State.
inline constexpr std::array columns{
    Column{"P", "pressure", "pressure", Quantity::pressure, &State::pressureMPa, true},
    Column{"T", "temperature", "temperature", Quantity::temperature, &State::temperatureK, true},
    Column{"DEN", "density", "density", Quantity::density, &State::densityMolPerL, true},
    Column{"E", "internal_energy", "internal energy", Quantity::molarEnergy,
           &State::internalEnergyJPerMol, true},
    Column{"H", "enthalpy", "enthalpy", Quantity::molarEnergy, &State::enthalpyJPerMol, true},
    Column{"S", "entropy", "entropy", Quantity::molarEntropy, &State::entropyJPerMolK, true},
    Column{"CV", "isochoric_heat_capacity", "isochoric heat capacity", Quantity::molarEntropy,
           &State::isochoricHeatCapacityJPerMolK, false},
    Column{"CP", "isobaric_heat_capacity", "isobaric heat capacity", Quantity::molarEntropy,
           &State::isobaricHeatCapacityJPerMolK, false},
    Column{"SOUND", "sound_speed", "speed of sound", Quantity::soundSpeed, &State::soundSpeedMPerS,
           false},
    Column{"VISC", "viscosity", "viscosity", Quantity::viscosity, &State::viscosityPaS, false},
    Column{"COND", "thermal_conductivity", "thermal conductivity", Quantity::thermalConductivity,
           &State::thermalConductivityWPerMK, false},
    Column{"DIEL", "dielectric_constant", "dielectric constant", Quantity::dimensionless,
           &State::dielectricConstant, false},
    Column{"Q", "quality", "quality (vapour mass fraction)", Quantity::dimensionless,
           &State::quality, true},
    Column{"Z", "z", "compressibility factor", Quantity::dimensionless,
           &State::compressibilityFactor, true},
    Column{"JT", "joule_thomson", "Joule-Thomson coefficient", Quantity::temperaturePerPressure,
           &State::jouleThomsonKPerMPa, false},
    Column{"KT", "isothermal_compressibility", "isothermal compressibility", Quantity::perPressure,
           &State::isothermalCompressibilityPerMPa, false},
    Column{"BETA", "volume_expansivity", "volume expansivity", Quantity::perTemperature,
           &State::volumeExpansivityPerK, false},
    Column{"ALPHA", "thermal_diffusivity", "thermal diffusivity", Quantity::diffusivity,
           &State::thermalDiffusivityM2PerS, false},
    Column{"PR", "prandtl_number", "Prandtl number", Quantity::dimensionless, &State::prandtlNumber,
           false},
    Column{"LATENT", "latent_heat", "latent heat", Quantity::molarEnergy, &State::latentHeatJPerMol,
           true},
    Column{"SIGMA", "surface_tension", "surface tension", Quantity::surfaceTension,
           &State::surfaceTensionNPerM, true},
    Column{"SFRAC", "superfluid_fraction", "superfluid fraction", Quantity::dimensionless,
           &State::superfluidFraction, false, true},
    Column{"U2", "second_sound", "speed of second sound", Quantity::soundSpeed,
           &State::secondSoundMPerS, false, true},
    Column{"CSAT", "saturation_heat_capacity", "heat capacity along saturation",
           Quantity::molarEntropy, &State::saturationHeatCapacityJPerMolK, false, true},
};
inline constexpr std::size_t columnCount = columns.size();
// Every number of State is a column: State holds them and its phase, nothing else.
static_assert(sizeof(State) == (columnCount + 1) * sizeof(double),
              "State has a number that the column table does not hold");

// The column of a State member; columnCount for a member that is no column.
constexpr std::size_t columnOf(double State::*member) {
  for (std::size_t i = 0; i < columnCount; ++i) {
    if (columns[i].member == member) return i;
  }
  return columnCount;
}

}  // namespace helium
