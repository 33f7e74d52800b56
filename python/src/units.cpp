#include "units.hpp"

namespace helium::python {

namespace {

namespace u = helium::units;

// g/mol, as the si columns of helium-props divide by it. The public header has the molar mass
// only in the single precision of the engineering columns.
constexpr double gramsPerMole = 4.0026;
constexpr double kilogramsPerMole = gramsPerMole / 1000.0;
// The engineering columns' factors, from the single-precision molar mass.
constexpr double btuPerPoundFactor = u::molarMassSingle * u::joulePerGramPerBtuPerPound;
constexpr double btuPerPoundFFactor = u::molarMassSingle * u::joulePerGramKelvinPerBtuPerPoundF;
// The console's working units of the transport properties are micropoise and mW/(cm K); its
// metric line shows them as uPa s and mW/(m K).
constexpr double micropascalSecondsPerMicropoise = 0.1;
constexpr double perMetrePerPerCentimetre = 100.0;

bool isDerived(Quantity quantity) {
  return quantity >= Quantity::temperaturePerPressure;
}

// The factor a derived quantity in the library's units is multiplied by in `units`: the
// quotient of the factors of the pressure, the temperature difference and the length that the
// columns convert with, so that each conversion has one home.
double derivedFactor(Quantity quantity, UnitSystem units) {
  const double perMegapascal = fromLibrary(Quantity::pressure, 1.0, units);
  const double perKelvin = fromLibrary(Quantity::temperatureDifference, 1.0, units);
  const double length = units == UnitSystem::engineering ? u::feetPerMetre : 1.0;
  switch (quantity) {
    case Quantity::temperaturePerPressure:
      return perKelvin / perMegapascal;
    case Quantity::perPressure:
      return 1.0 / perMegapascal;
    case Quantity::perTemperature:
      return 1.0 / perKelvin;
    case Quantity::diffusivity:
      return length * length;
    default:
      return 1.0;
  }
}

}  // namespace

double fromLibrary(Quantity quantity, double x, UnitSystem units) {
  if (isDerived(quantity)) return x * derivedFactor(quantity, units);
  switch (units) {
    case UnitSystem::metric:
      switch (quantity) {
        case Quantity::viscosity:
          return u::micropoiseFromPascalSeconds(x) * micropascalSecondsPerMicropoise;
        case Quantity::thermalConductivity:
          return u::workingUnitFromWattsPerMetreKelvin(x) * perMetrePerPerCentimetre;
        default:
          return x;
      }
    case UnitSystem::engineering:
      switch (quantity) {
        case Quantity::pressure:
          return x / u::megapascalPerAtmSingle * u::psiaPerAtm;
        case Quantity::temperature:
          return u::fahrenheitColumnFromKelvin(x);
        case Quantity::temperatureDifference:
          return x * 1.8;
        case Quantity::density:
          return x * u::molarMassSingle / u::poundPerCubicFootInMolarUnits;
        case Quantity::molarEnergy:
          return x / btuPerPoundFactor;
        case Quantity::molarEntropy:
          return x / btuPerPoundFFactor;
        case Quantity::soundSpeed:
          return x * u::feetPerMetre;
        case Quantity::viscosity:
          return u::micropoiseFromPascalSeconds(x) * u::viscosityMicropoiseToEngineering;
        case Quantity::thermalConductivity:
          return u::workingUnitFromWattsPerMetreKelvin(x) * perMetrePerPerCentimetre *
                 u::conductivityToEngineering;
        default:
          return x;
      }
    case UnitSystem::si:
      switch (quantity) {
        case Quantity::pressure:
          return x * 1e6;
        case Quantity::density:
          return x * gramsPerMole;
        case Quantity::molarEnergy:
        case Quantity::molarEntropy:
          return x / kilogramsPerMole;
        default:
          return x;
      }
  }
  return x;
}

const char* unitSystemName(UnitSystem units) {
  switch (units) {
    case UnitSystem::metric:
      return "metric";
    case UnitSystem::si:
      return "si";
    case UnitSystem::engineering:
      return "engineering";
  }
  return "metric";
}

std::optional<UnitSystem> unitSystemNamed(std::string_view name) {
  for (const UnitSystem units : unitSystems) {
    if (name == unitSystemName(units)) return units;
  }
  return std::nullopt;
}

double toLibrary(Quantity quantity, double x, UnitSystem units, PressureEntry entry) {
  if (isDerived(quantity)) return x / derivedFactor(quantity, units);
  switch (units) {
    case UnitSystem::metric:
      return x;
    case UnitSystem::engineering:
      switch (quantity) {
        case Quantity::pressure:
          return entry == PressureEntry::singleState ? u::megapascalFromPsiaSinglePoint(x)
                                                     : u::megapascalFromPsia(x);
        case Quantity::temperature:
          return u::kelvinFromFahrenheit(x);
        case Quantity::temperatureDifference:
          return x / 1.8;
        case Quantity::density:
          return x * u::poundPerCubicFootInMolarUnits / u::molarMassSingle;
        case Quantity::molarEnergy:
          return x * btuPerPoundFactor;
        case Quantity::molarEntropy:
          return x * btuPerPoundFFactor;
        default:
          return x;
      }
    case UnitSystem::si:
      switch (quantity) {
        case Quantity::pressure:
          return x / 1e6;
        case Quantity::density:
          return x / gramsPerMole;
        case Quantity::molarEnergy:
        case Quantity::molarEntropy:
          return x * kilogramsPerMole;
        default:
          return x;
      }
  }
  return x;
}

const char* unitLabel(Quantity quantity, UnitSystem units) {
  constexpr std::size_t count = static_cast<std::size_t>(Quantity::diffusivity) + 1;
  // Indexed by Quantity.
  static constexpr std::array<const char*, count> metric{
      "MPa",   "K",        "K", "mol/L", "J/mol", "J/(mol K)", "m/s",
      "uPa s", "mW/(m K)", "-", "K/MPa", "1/MPa", "1/K",       "m2/s"};
  static constexpr std::array<const char*, count> engineering{
      "psia",          "F", "F",      "lb/ft3", "BTU/lb", "BTU/(lb F)", "ft/s", "1e-5 lb/(ft s)",
      "BTU/(ft hr F)", "-", "F/psia", "1/psia", "1/F",    "ft2/s"};
  static constexpr std::array<const char*, count> si{"Pa",       "K",    "K",    "kg/m3",   "J/kg",
                                                     "J/(kg K)", "m/s",  "Pa s", "W/(m K)", "-",
                                                     "K/Pa",     "1/Pa", "1/K",  "m2/s"};
  const auto i = static_cast<std::size_t>(quantity);
  switch (units) {
    case UnitSystem::metric:
      return metric[i];
    case UnitSystem::engineering:
      return engineering[i];
    case UnitSystem::si:
      break;
  }
  return si[i];
}

Values valuesOf(const State& state, UnitSystem units) {
  Values values;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    values[i] = fromLibrary(fields[i].quantity, state.*fields[i].member, units);
  }
  return values;
}

}  // namespace helium::python
