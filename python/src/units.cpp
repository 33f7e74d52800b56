/*
 * Converts numbers between the library's units and the three unit systems, and supplies the
 * matching unit labels. A request goes first by Quantity: the derived ratios share one set of
 * factors, while the other quantities are chosen by unit system and then by quantity. valuesOf
 * runs a whole State through fromLibrary, column by column, and toLibrary takes a caller's input
 * the other way. Nothing here keeps state, but the order of the Quantity enumerators matters: both
 * the derived test and the label tables depend on it.
 */
#include "units.hpp"

namespace helium::python {

namespace {

namespace u = helium::units;

// g/mol, as the si columns of helium-props divide by it. The public header has the molar mass
// only in the single precision of the engineering columns.
constexpr double gramsPerMole = 4.0026;
constexpr double kilogramsPerMole = gramsPerMole / 1000.0;
// The engineering columns' factors, from the single-precision molar mass.
// psia per MPa, as helium-props' pressure column converts.
constexpr double psiaPerMegapascal = u::psiaPerAtm / u::megapascalPerAtmSingle;
// J/mol in one BTU/lb, roughly 9.31, so the way out of the library divides by it.
constexpr double btuPerPoundFactor = u::molarMassSingle * u::joulePerGramPerBtuPerPound;
constexpr double btuPerPoundFFactor = u::molarMassSingle * u::joulePerGramKelvinPerBtuPerPoundF;
// The console's working units of the transport properties are micropoise and mW/(cm K); its
// metric line shows them as uPa s and mW/(m K).
constexpr double micropascalSecondsPerMicropoise = 0.1;
constexpr double perMetrePerPerCentimetre = 100.0;

// Relies on the derived quantities standing last in the enum: an enumerator placed after
// temperaturePerPressure counts as derived, whatever it measures.
bool isDerived(Quantity quantity) {
  return quantity >= Quantity::temperaturePerPressure;
}

// A derived quantity from the library's units to `units`, with the factors of the pressure,
// the temperature difference and the length the columns convert with, in the order of
// helium-props' derived columns (so that the two agree to the bit).
double derivedFromLibrary(Quantity quantity, double x, UnitSystem units) {
  // How many of the target's pressure units make one MPa. It ends up in the denominator, so a
  // compressibility of 1 per MPa becomes 1e-6 per Pa in si.
  const double perMegapascal = units == UnitSystem::engineering ? psiaPerMegapascal
                               : units == UnitSystem::si        ? u::pascalsPerMegapascal
                                                                : 1.0;
  const double perKelvin =
      units == UnitSystem::engineering ? u::fahrenheitDifferenceFromKelvin(1.0) : 1.0;
  const double length = units == UnitSystem::engineering ? u::feetPerMetre : 1.0;
  switch (quantity) {
    case Quantity::temperaturePerPressure:
      // The factors are combined before x is multiplied. Regrouping the expression could change
      // the last bit of the result.
      return units == UnitSystem::engineering ? x * (perKelvin / perMegapascal) : x / perMegapascal;
    case Quantity::perPressure:
      return x / perMegapascal;
    case Quantity::perTemperature:
      return x / perKelvin;
    case Quantity::diffusivity:
      return x * (length * length);
    default:
      return x;
  }
}

// Its inverse: the quantity in `units` to the library's.
double derivedToLibrary(Quantity quantity, double x, UnitSystem units) {
  // Converting 1.0 yields the bare factor, which can be divided out because each derived
  // conversion is a pure scaling. One with an offset, such as a Fahrenheit temperature, could not
  // be inverted this way.
  return x / derivedFromLibrary(quantity, 1.0, units);
}

}  // namespace

double fromLibrary(Quantity quantity, double x, UnitSystem units) {
  if (isDerived(quantity)) return derivedFromLibrary(quantity, x, units);
  switch (units) {
    case UnitSystem::metric:
      switch (quantity) {
        case Quantity::viscosity:
          // Goes through micropoise: 2e-5 Pa s is 200 micropoise, shown as 20 uPa s.
          return u::micropoiseFromPascalSeconds(x) * micropascalSecondsPerMicropoise;
        case Quantity::thermalConductivity:
          // 0.15 W/(m K) is 1.5 mW/(cm K), shown as 150 mW/(m K).
          return u::workingUnitFromWattsPerMetreKelvin(x) * perMetrePerPerCentimetre;
        default:
          return x;
      }
    case UnitSystem::engineering:
      switch (quantity) {
        case Quantity::pressure:
          return x * psiaPerMegapascal;
        case Quantity::temperature:
          return u::fahrenheitColumnFromKelvin(x);
        case Quantity::temperatureDifference:
          // A difference only scales, without the offset of the Fahrenheit zero: a step of 10 K is
          // 18 F.
          return u::fahrenheitDifferenceFromKelvin(x);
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
          // The engineering factor applies to mW/(m K), so the step from per centimetre to per
          // metre comes first. The viscosity factor above takes micropoise directly.
          return u::workingUnitFromWattsPerMetreKelvin(x) * perMetrePerPerCentimetre *
                 u::conductivityToEngineering;
        default:
          return x;
      }
    case UnitSystem::si:
      switch (quantity) {
        case Quantity::pressure:
          return x * u::pascalsPerMegapascal;
        case Quantity::density:
          // mol/L times g/mol gives g/L, which equals kg/m3, so no power of ten is needed: 10
          // mol/L is 40.026 kg/m3.
          return x * gramsPerMole;
        case Quantity::molarEnergy:
        case Quantity::molarEntropy:
          // 100 J/mol becomes about 24984 J/kg; entropies and heat capacities scale alike, the
          // kelvin being unchanged.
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

// The match is exact and case-sensitive, and an empty or unknown name gives nullopt. A new system
// must be added to unitSystems as well as to unitSystemName to be found here.
std::optional<UnitSystem> unitSystemNamed(std::string_view name) {
  for (const UnitSystem units : unitSystems) {
    if (name == unitSystemName(units)) return units;
  }
  return std::nullopt;
}

// The entry argument matters only for an engineering pressure. Sound speed, viscosity and thermal
// conductivity have no case here and pass through unchanged in every system.
double toLibrary(Quantity quantity, double x, UnitSystem units, PressureEntry entry) {
  if (isDerived(quantity)) return derivedToLibrary(quantity, x, units);
  switch (units) {
    case UnitSystem::metric:
      return x;
    case UnitSystem::engineering:
      switch (quantity) {
        case Quantity::pressure:
          // The two functions differ in the precision of their factor, so the same psia input can
          // give slightly different MPa values depending on the entry.
          return entry == PressureEntry::singleState ? u::megapascalFromPsiaSinglePoint(x)
                                                     : u::megapascalFromPsia(x);
        case Quantity::temperature:
          return u::kelvinFromFahrenheit(x);
        case Quantity::temperatureDifference:
          return u::kelvinDifferenceFromFahrenheit(x);
        case Quantity::density:
          return u::molPerLiterFromPoundPerCubicFoot(x);
        case Quantity::molarEnergy:
          return u::joulePerMolFromBtuPerPound(x);
        case Quantity::molarEntropy:
          return u::joulePerMolKelvinFromBtuPerPoundF(x);
        default:
          return x;
      }
    case UnitSystem::si:
      switch (quantity) {
        case Quantity::pressure:
          return u::megapascalFromPascal(x);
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
  // Sized from the last enumerator. A Quantity added after diffusivity must be named here, and
  // each table needs its label at the same position: a list that is too short still compiles and
  // leaves null pointers at its end.
  constexpr std::size_t count = static_cast<std::size_t>(Quantity::diffusivity) + 1;
  // Indexed by Quantity.
  static constexpr std::array<const char*, count> metric{
      "MPa",   "K",        "K", "mol/L", "J/mol", "J/(mol K)", "m/s",
      "uPa s", "mW/(m K)", "-", "K/MPa", "1/MPa", "1/K",       "m2/s"};
  static constexpr std::array<const char*, count> engineering{
      "psia",          "F", "F",     "lb/ft3", "BTU/lb", "BTU/(lb F)", "ft/s", "1e-5 lb/(ft s)",
      "BTU/(ft hr F)", "-", "F/psi", "1/psi",  "1/F",    "ft2/s"};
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

// Column i of the result belongs to fields[i], whose member pointer picks the number out of the
// state. The phase is not among them, as it is no double. A NaN, such as the latent heat of a
// single-phase state, stays NaN through the scaling.
Values valuesOf(const State& state, UnitSystem units) {
  Values values;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    values[i] = fromLibrary(fields[i].quantity, state.*fields[i].member, units);
  }
  return values;
}

}  // namespace helium::python
