/*
 * Converts numbers between the library's units and the shown ones, asks the model for states and
 * tables, and writes the resulting rows as CSV, JSON or aligned text. A state request passes
 * through inputsOf(), which converts each input and takes off the shown zero; the pair's entry
 * then computes, and valuesOf() puts the zero back and converts the columns out. A failure keeps
 * its known inputs and becomes a row through failedRow(), so computed and failed rows share one
 * shape and one set of writers. Arrays indexed by Input or Quantity must keep the order of those
 * enumerations. The text names of units, systems, inputs and kinds are matched without regard to
 * case.
 */
#include "present/present.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "helium/units.hpp"
#include "recordio/numbers.hpp"

namespace helium::present {

namespace {

namespace u = helium::units;

// psia per MPa as the report's pressure column converts.
constexpr double psiaPerMegapascal = u::psiaPerAtm / u::megapascalPerAtmSingle;
// The console's working units of the transport properties are micropoise and mW/(cm K); its
// metric line shows them as uPa s and mW/(m K).
constexpr double micropascalSecondsPerMicropoise = 0.1;
// Going from per centimetre to per metre multiplies by 100: 1 W/(m K) is 10 mW/(cm K), shown as
// 1000 mW/(m K).
constexpr double perMetrePerPerCentimetre = 100.0;

// Grams to kilograms: 4.0026 g/mol gives 0.0040026 kg/mol, the divisor that turns J/mol into J/kg.
double kilogramsPerMoleOf(const Units& units) {
  return units.molarMassGPerMol / 1000.0;
}

// The engineering line's per-pound factors are the program's, for its 4.0026 g/mol: another
// model's molar mass scales them (exactly 1 for the program's own).
double massRatio(const Units& units) {
  return units.molarMassGPerMol / u::molarMass;
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has, and
  // would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which bytes above 0x7F
           // are where char is signed.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A unit name as it is compared: lower case, without blanks or '*' ("J/(g*K)" is "j/(gk)").
std::string comparable(std::string_view name) {
  std::string text;
  for (const char c : name) {
    if (c == ' ' || c == '*') continue;
    // A '*' and a blank both vanish, so "kJ/(kg*K)" and "kJ/(kg K)" compare equal. The result is
    // for comparing only; what is shown is the table's own name.
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// The molar mass's share of a chosen unit's factor.
double massFactor(const Unit& unit, const Units& units) {
  return unit.perMass > 0   ? units.molarMassGPerMol
         : unit.perMass < 0 ? 1.0 / units.molarMassGPerMol
                            : 1.0;
}

double chosenToLibrary(const Unit& unit, double x, const Units& units) {
  // The offset is counted in the chosen unit, so it is added before scaling: 212 degF gives (212 +
  // 459.67) * 5 / 9 = 373.15 K.
  const double scaled = (x + unit.offset) * unit.numerator / unit.denominator;
  return unit.perMass > 0   ? scaled * units.molarMassGPerMol
         : unit.perMass < 0 ? scaled / units.molarMassGPerMol
                            : scaled;
}

// The steps of chosenToLibrary() undone in reverse: the molar mass first, then the ratio, and the
// offset last, in the chosen unit. 373.15 K gives 373.15 * 9 / 5 - 459.67 = 212 degF.
double chosenFromLibrary(const Unit& unit, double y, const Units& units) {
  const double unscaled = unit.perMass > 0   ? y / units.molarMassGPerMol
                          : unit.perMass < 0 ? y * units.molarMassGPerMol
                                             : y;
  return unscaled * unit.denominator / unit.numerator - unit.offset;
}

// How many of a chosen unit one library unit is, for a difference (no offset).
double chosenPerLibraryUnit(const Unit& unit, const Units& units) {
  // The reciprocal of the factor chosenToLibrary() applies: 10 for bar (10 bar in a MPa), 1.8 for
  // degF. Use it only for differences and ratios, since an absolute temperature also needs its
  // offset.
  return unit.denominator / unit.numerator / massFactor(unit, units);
}

// Rests on the order of the enumeration: each quantity from temperaturePerPressure to the end
// counts as derived. A new basic quantity must go before it, or it would be sent to
// derivedFromLibrary().
bool isDerived(Quantity quantity) {
  return quantity >= Quantity::temperaturePerPressure;
}

// A derived quantity from the library's units, with the factors of the pressure, the
// temperature difference and the length that the other columns convert with.
double derivedFromLibrary(Quantity quantity, double x, const Units& units) {
  const Unit* pressure = units.chosenFor(Quantity::pressure);
  const Unit* temperature = units.chosenFor(Quantity::temperature);
  // Either choice is enough to come here, as a temperature per pressure mixes both. The calls
  // below pass units.system alone, which makes Units with nothing chosen, so the recursion goes
  // one level deep and ends.
  if (pressure != nullptr || temperature != nullptr) {
    // A chosen unit's own factors, the system's for the other of the two.
    const double perMegapascal =
        pressure != nullptr ? chosenPerLibraryUnit(*pressure, units)
                            : 1.0 / derivedFromLibrary(Quantity::perPressure, 1.0, units.system);
    // The plain system's factor is read off by converting 1 and taking the reciprocal, because the
    // quantity has the unit in its denominator. For the pressure in si, 1 1/MPa is 1e-6 1/Pa,
    // hence 1e6 Pa per MPa.
    const double perKelvin =
        temperature != nullptr
            ? chosenPerLibraryUnit(*temperature, units)
            : 1.0 / derivedFromLibrary(Quantity::perTemperature, 1.0, units.system);
    switch (quantity) {
      case Quantity::temperaturePerPressure:
        // With degF and bar chosen, 5 K/MPa becomes 5 * 1.8 / 10 = 0.9 degF/bar.
        return x * perKelvin / perMegapascal;
      case Quantity::perPressure:
        return x / perMegapascal;
      case Quantity::perTemperature:
        return x / perKelvin;
      default:
        // The remaining derived quantities, diffusivity and surface tension, contain neither unit
        // and convert as the plain system does.
        return derivedFromLibrary(quantity, x, units.system);
    }
  }
  const double perMegapascal = units == UnitSystem::engineering ? psiaPerMegapascal
                               : units == UnitSystem::si        ? u::pascalsPerMegapascal
                                                                : 1.0;
  const double perKelvin =
      units == UnitSystem::engineering ? u::fahrenheitDifferenceFromKelvin(1.0) : 1.0;
  const double length = units == UnitSystem::engineering ? u::feetPerMetre : 1.0;
  switch (quantity) {
    case Quantity::temperaturePerPressure:
      return units == UnitSystem::engineering ? x * (perKelvin / perMegapascal) : x / perMegapascal;
    case Quantity::perPressure:
      return x / perMegapascal;
    case Quantity::perTemperature:
      return x / perKelvin;
    case Quantity::diffusivity:
      return x * (length * length);
    case Quantity::surfaceTension:
      return units == UnitSystem::engineering ? x * u::poundsForcePerFootPerNewtonPerMetre : x;
    default:
      return x;
  }
}

// The kinds whose limits bound an input, and that input.
std::optional<Input> limitedInput(ErrorKind kind) {
  // Decides which quantity an error's limits are converted as. A new kind of error with limits
  // must be listed here, or limitsOf() gives nothing and errorText() falls back on the library's
  // message in the library's units.
  switch (kind) {
    case ErrorKind::pressureOutOfRange:
    case ErrorKind::nonPositivePressure:
      return Input::pressure;
    case ErrorKind::temperatureOutOfRange:
    case ErrorKind::solid:
    case ErrorKind::mixtureOutOfRange:
    case ErrorKind::superfluid:
      return Input::temperature;
    case ErrorKind::densityBeyondFluid:
      return Input::density;
    case ErrorKind::enthalpyOutOfRange:
      return Input::enthalpy;
    case ErrorKind::entropyOutOfRange:
      return Input::entropy;
    case ErrorKind::internalEnergyOutOfRange:
      return Input::internalEnergy;
    default:
      return std::nullopt;
  }
}

}  // namespace

// --- Chosen units ----------------------------------------------------------------------------

// The definitions: 1 atm = 101325 Pa, 1 psi = 0.45359237 kg x 9.80665 m/s2 / (0.0254 m)^2 =
// 6894.757293168 Pa, 0 degC = 273.15 K, 1 degF = 1 R = 5/9 K, 0 R = 0 K = -459.67 degF.
const std::array<Unit, 22> unitTable{{
    {"Pa", Quantity::pressure, 1.0, 1e6},
    {"kPa", Quantity::pressure, 1.0, 1e3},
    {"MPa", Quantity::pressure, 1.0, 1.0},
    {"bar", Quantity::pressure, 1.0, 10.0},
    {"mbar", Quantity::pressure, 1.0, 1e4},
    {"atm", Quantity::pressure, 101325.0, 1e6},
    {"psi", Quantity::pressure, 6894.757293168, 1e6},
    {"K", Quantity::temperature, 1.0, 1.0},
    {"degC", Quantity::temperature, 1.0, 1.0, 273.15},
    {"degF", Quantity::temperature, 5.0, 9.0, 459.67},
    {"R", Quantity::temperature, 5.0, 9.0},
    {"mol/L", Quantity::density, 1.0, 1.0},
    {"kg/m3", Quantity::density, 1.0, 1.0, 0.0, -1},
    {"g/cm3", Quantity::density, 1000.0, 1.0, 0.0, -1},
    {"J/mol", Quantity::molarEnergy, 1.0, 1.0},
    {"J/g", Quantity::molarEnergy, 1.0, 1.0, 0.0, 1},
    {"kJ/kg", Quantity::molarEnergy, 1.0, 1.0, 0.0, 1},
    {"J/kg", Quantity::molarEnergy, 1.0, 1000.0, 0.0, 1},
    {"J/(mol K)", Quantity::molarEntropy, 1.0, 1.0},
    {"J/(g K)", Quantity::molarEntropy, 1.0, 1.0, 0.0, 1},
    {"kJ/(kg K)", Quantity::molarEntropy, 1.0, 1.0, 0.0, 1},
    {"J/(kg K)", Quantity::molarEntropy, 1.0, 1000.0, 0.0, 1},
}};

const Unit* unitNamed(Quantity quantity, std::string_view name) {
  const std::string wanted = comparable(name);
  // Aliases are written as comparable() leaves them, since they are matched with table names in
  // that form: "C" becomes "c", then "degc", which finds degC. They apply to their own quantity
  // alone, so "psia" is no temperature.
  const std::string_view alias = quantity == Quantity::pressure && wanted == "psia"   ? "psi"
                                 : quantity == Quantity::temperature && wanted == "c" ? "degc"
                                 : quantity == Quantity::temperature && wanted == "f" ? "degf"
                                                                                      : "";
  for (const Unit& unit : unitTable) {
    if (unit.quantity != quantity) continue;
    const std::string own = comparable(unit.name);
    // The pointer is to a row of unitTable, which lives as long as the program; Units keeps such
    // pointers and compares them by address.
    if (own == wanted || own == alias) return &unit;
  }
  return nullptr;
}

bool unitsSelectable(Quantity quantity) {
  // Asks unitKeys rather than unitTable, so a quantity becomes selectable by getting a key there;
  // unit rows without a key could not be chosen from text.
  return std::any_of(unitKeys.begin(), unitKeys.end(),
                     [&](const UnitKey& key) { return key.quantity == quantity; });
}

std::string unitChoicesText() {
  std::string text;
  for (const UnitKey& key : unitKeys) {
    if (!text.empty()) text += "; ";
    text += std::string(key.key) + ":";
    bool first = true;
    for (const Unit& unit : unitTable) {
      if (unit.quantity != key.quantity) continue;
      text += std::string(first ? " " : ", ") + unit.name;
      first = false;
    }
  }
  return text;
}

std::optional<Units> unitsFromText(std::string_view text, std::string& why,
                                   double molarMassGPerMol) {
  // The text is split at each comma with empty parts kept, so there is at least one part and
  // front() below is valid. A trailing comma, as in "metric,", leaves an empty last part, which is
  // refused later for having no '='.
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // Without a further comma the length is npos and substr takes the rest. `from` is at most the
    // text's size, which substr accepts.
    parts.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  const std::optional<UnitSystem> system = unitSystemNamed(parts.front());
  if (!system) {
    why = "unknown unit system '" + std::string(parts.front()) +
          "' (metric, engineering or si, then KEY=UNIT choices)";
    return std::nullopt;
  }
  Units units{*system, molarMassGPerMol};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const std::size_t equals = part.find('=');
    // Without an '=' the key is the whole part; the check for npos comes later, before the unit's
    // name is cut out.
    const std::string_view key = part.substr(0, equals);
    std::optional<Quantity> quantity;
    for (const UnitKey& k : unitKeys) {
      if (sameWithoutCase(key, k.key)) quantity = k.quantity;
    }
    // An input's name counts only when no unitKeys key matched. "rho" is not a key but names the
    // density, so "rho=kg/m3" sets the same choice as "d=kg/m3"; an input whose quantity takes no
    // chosen unit leaves `quantity` empty and is refused next.
    if (const auto input = inputNamed(key);
        !quantity && input && unitsSelectable(infoOf(*input).quantity())) {
      quantity = infoOf(*input).quantity();
    }
    if (equals == std::string_view::npos || !quantity) {
      why = "invalid unit choice '" + std::string(part) + "' (KEY=UNIT with " + unitChoicesText() +
            ")";
      return std::nullopt;
    }
    const std::string_view name = part.substr(equals + 1);
    const Unit* unit = unitNamed(*quantity, name);
    if (unit == nullptr) {
      std::string choices;
      // Inside this loop `u` is the table's row and hides the namespace alias of the same name.
      for (const Unit& u : unitTable) {
        if (u.quantity == *quantity) choices += std::string(choices.empty() ? "" : ", ") + u.name;
      }
      why =
          "unknown unit '" + std::string(name) + "' for " + std::string(key) + " (" + choices + ")";
      return std::nullopt;
    }
    // One slot per quantity, not per key: "h=J/g,e=J/g" reaches the same slot twice and is
    // refused, even though both name one unit.
    const Unit*& slot = units.chosen[static_cast<std::size_t>(*quantity)];
    if (slot != nullptr) {
      why = "the unit of " + std::string(key) + " chosen twice";
      return std::nullopt;
    }
    slot = unit;
  }
  // `why` is written only on failure, so after a success it still holds what the caller had in it.
  return units;
}

std::string unitsText(const Units& units) {
  std::string text = unitSystemName(units.system);
  // The choices come out in the order of unitKeys with the table's names, whatever was typed:
  // "metric,T=C,p=bar" reads "metric,p=bar,T=degC". The molar mass and the zero are not part of
  // the text, so reading it back needs them set again.
  for (const UnitKey& key : unitKeys) {
    if (const Unit* unit = units.chosenFor(key.quantity)) {
      text += std::string(",") + key.key + "=" + unit->name;
    }
  }
  return text;
}

// --- Unit systems and quantities -------------------------------------------------------------

const char* unitSystemName(UnitSystem units) {
  switch (units) {
    case UnitSystem::metric:
      return "metric";
    case UnitSystem::engineering:
      return "engineering";
    case UnitSystem::si:
      break;
  }
  return "si";
}

std::optional<UnitSystem> unitSystemNamed(std::string_view name) {
  for (const UnitSystem units : unitSystems) {
    if (sameWithoutCase(name, unitSystemName(units))) return units;
  }
  return std::nullopt;
}

double fromLibrary(Quantity quantity, double x, const Units& units) {
  // The order of the tests is the rule of precedence: a unit chosen for the quantity itself, then
  // a difference following the chosen temperature, then the derived quantities, and last the
  // system's own. The caloric zero is not applied here; callers add it beforehand, in library
  // units.
  if (const Unit* unit = units.chosenFor(quantity)) return chosenFromLibrary(*unit, x, units);
  if (const Unit* unit = units.chosenFor(Quantity::temperature);
      unit != nullptr && quantity == Quantity::temperatureDifference) {
    // A difference takes the factor without the offset: 10 K is 18 degF as a difference, whereas a
    // temperature of 10 K is -441.67 degF.
    return x * chosenPerLibraryUnit(*unit, units);
  }
  // Must come before the switch, whose cases do not name the derived quantities and would hand
  // them back unconverted.
  if (isDerived(quantity)) return derivedFromLibrary(quantity, x, units);
  switch (units.system) {
    case UnitSystem::metric:
      switch (quantity) {
        case Quantity::viscosity:
          // 1 micropoise is 0.1 uPa s, so 2e-5 Pa s is 200 micropoise and is shown as 20.
          return u::micropoiseFromPascalSeconds(x) * micropascalSecondsPerMicropoise;
        case Quantity::thermalConductivity:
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
          return u::fahrenheitDifferenceFromKelvin(x);
        case Quantity::density:
          // A heavier mole puts more pounds in a cubic foot, so the ratio multiplies a density; it
          // divides the energy and the entropy below, which are per pound.
          return u::poundPerCubicFootFromMolPerLiter(x) * massRatio(units);
        case Quantity::molarEnergy:
          return u::btuPerPoundFromJoulePerMol(x) / massRatio(units);
        case Quantity::molarEntropy:
          return u::btuPerPoundFFromJoulePerMolKelvin(x) / massRatio(units);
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
          return x * u::pascalsPerMegapascal;
        case Quantity::density:
          // mol/L times g/mol is g/L, the same number as kg/m3: 10 mol/L of 4.0026 g/mol is 40.026
          // kg/m3.
          return x * units.molarMassGPerMol;
        case Quantity::molarEnergy:
        case Quantity::molarEntropy:
          // J/mol over kg/mol gives J/kg: 100 J/mol at 4.0026 g/mol is about 24984 J/kg. The
          // entropy takes the same factor.
          return x / kilogramsPerMoleOf(units);
        default:
          return x;
      }
  }
  return x;
}

double toLibrary(Quantity quantity, double x, const Units& units, PressureEntry entry) {
  // The same precedence as in fromLibrary(), which must stay in step so that a number taken in is
  // shown again in the unit it was given in. `entry` matters only for the engineering system's own
  // pressure; a chosen unit returns here before it is read.
  if (const Unit* unit = units.chosenFor(quantity)) return chosenToLibrary(*unit, x, units);
  if (const Unit* unit = units.chosenFor(Quantity::temperature);
      unit != nullptr && quantity == Quantity::temperatureDifference) {
    return x / chosenPerLibraryUnit(*unit, units);
  }
  // Dividing by what 1 converts to inverts the conversion, which holds because derived quantities
  // are plain factors without an offset.
  if (isDerived(quantity)) return x / derivedFromLibrary(quantity, 1.0, units);
  switch (units.system) {
    case UnitSystem::metric:
      switch (quantity) {
        case Quantity::viscosity:
        case Quantity::thermalConductivity:
          // The factor is taken from fromLibrary() itself, so the two directions cannot drift
          // apart. This works for a pure factor only; a temperature could not be inverted this
          // way.
          return x / fromLibrary(quantity, 1.0, units);
        default:
          return x;
      }
    case UnitSystem::engineering:
      switch (quantity) {
        case Quantity::pressure:
          return entry == PressureEntry::singleState ? u::megapascalFromPsiaSinglePoint(x)
                                                     : u::megapascalFromPsia(x);
        case Quantity::temperature:
          return u::kelvinFromFahrenheit(x);
        case Quantity::temperatureDifference:
          return u::kelvinDifferenceFromFahrenheit(x);
        case Quantity::density:
          // The inverse of the output's correction: the density is divided by the mass ratio here,
          // and the per-pound amounts below are multiplied by it.
          return u::molPerLiterFromPoundPerCubicFoot(x) / massRatio(units);
        case Quantity::molarEnergy:
          return u::joulePerMolFromBtuPerPound(x) * massRatio(units);
        case Quantity::molarEntropy:
          return u::joulePerMolKelvinFromBtuPerPoundF(x) * massRatio(units);
        case Quantity::soundSpeed:
        case Quantity::viscosity:
        case Quantity::thermalConductivity:
          return x / fromLibrary(quantity, 1.0, units);
        default:
          return x;
      }
    case UnitSystem::si:
      switch (quantity) {
        case Quantity::pressure:
          return u::megapascalFromPascal(x);
        case Quantity::density:
          return x / units.molarMassGPerMol;
        case Quantity::molarEnergy:
        case Quantity::molarEntropy:
          return x * kilogramsPerMoleOf(units);
        default:
          return x;
      }
  }
  return x;
}

namespace {

// The label of a derived column whose pressure or temperature unit is chosen: "degC/bar",
// "1/bar", "1/degF".
std::string chosenDerivedLabel(Quantity quantity, const Units& units) {
  // These two calls cannot come back here: unitLabel() builds a derived label only for the three
  // derived quantities, and neither of these is one. The temperature is asked for as a difference,
  // which follows the chosen temperature unit.
  const std::string pressure = unitLabel(Quantity::pressure, units);
  const std::string temperature = unitLabel(Quantity::temperatureDifference, units);
  return quantity == Quantity::temperaturePerPressure ? temperature + "/" + pressure
         : quantity == Quantity::perPressure          ? "1/" + pressure
                                                      : "1/" + temperature;
}

// Every such label, made once, so that unitLabel can return one as it returns the others.
const std::set<std::string>& chosenDerivedLabels() {
  // Filled on the first call and constant afterwards. A std::set does not move its strings, so a
  // c_str() taken from it stays valid until the program ends, which is what unitLabel() hands out.
  static const std::set<std::string> labels = [] {
    std::set<std::string> all;
    // The leading nullptr stands for the system's own unit, so combinations with just one of the
    // two chosen are covered as well. Seven pressure and four temperature units make 3 * 8 * 5 =
    // 120 combinations with three labels each; the set drops the repeats.
    std::vector<const Unit*> pressures{nullptr}, temperatures{nullptr};
    for (const Unit& unit : unitTable) {
      if (unit.quantity == Quantity::pressure) pressures.push_back(&unit);
      if (unit.quantity == Quantity::temperature) temperatures.push_back(&unit);
    }
    for (const UnitSystem system : unitSystems) {
      for (const Unit* p : pressures) {
        for (const Unit* t : temperatures) {
          Units units{system};
          units.chosen[static_cast<std::size_t>(Quantity::pressure)] = p;
          units.chosen[static_cast<std::size_t>(Quantity::temperature)] = t;
          for (const Quantity q : {Quantity::temperaturePerPressure, Quantity::perPressure,
                                   Quantity::perTemperature}) {
            // Calls the label's builder directly. Going through unitLabel() for a derived quantity
            // would enter chosenDerivedLabels() again while its static is still being initialized.
            all.insert(chosenDerivedLabel(q, units));
          }
        }
      }
    }
    return all;
  }();
  return labels;
}

}  // namespace

const char* unitLabel(Quantity quantity, const Units& units) {
  if (const Unit* unit = units.chosenFor(quantity)) return unit->name;
  if (const Unit* unit = units.chosenFor(Quantity::temperature);
      unit != nullptr && quantity == Quantity::temperatureDifference) {
    return unit->name;
  }
  const bool pressureOrTemperatureChosen = units.chosenFor(Quantity::pressure) != nullptr ||
                                           units.chosenFor(Quantity::temperature) != nullptr;
  if (pressureOrTemperatureChosen &&
      (quantity == Quantity::temperaturePerPressure || quantity == Quantity::perPressure ||
       quantity == Quantity::perTemperature)) {
    // The result of find() is used without a check, which relies on each chosen unit being a row
    // of unitTable: the set holds the label of every system with every such pressure and
    // temperature unit.
    return chosenDerivedLabels().find(chosenDerivedLabel(quantity, units))->c_str();
  }
  // The labels below stand in the order of Quantity, so density, the fourth value, finds "lb/ft3"
  // and "kg/m3". A quantity added to the enumeration needs a label at the same place in both
  // arrays; one left out at the end would be a null pointer.
  constexpr std::size_t count = static_cast<std::size_t>(Quantity::surfaceTension) + 1;
  // Indexed by Quantity.
  static constexpr std::array<const char*, count> engineering{
      "psia",          "F", "F",     "lb/ft3", "BTU/lb", "BTU/(lb F)", "ft/s",  "1e-5 lb/(ft s)",
      "BTU/(ft hr F)", "-", "F/psi", "1/psi",  "1/F",    "ft2/s",      "lbf/ft"};
  static constexpr std::array<const char*, count> si{"Pa",       "K",    "K",    "kg/m3",   "J/kg",
                                                     "J/(kg K)", "m/s",  "Pa s", "W/(m K)", "-",
                                                     "K/Pa",     "1/Pa", "1/K",  "m2/s",    "N/m"};
  const auto i = static_cast<std::size_t>(quantity);
  switch (units.system) {
    case UnitSystem::metric:
      // The library's units, but for the transport properties' (see fromLibrary).
      if (quantity == Quantity::viscosity) return "uPa s";
      if (quantity == Quantity::thermalConductivity) return "mW/(m K)";
      return libraryUnit(quantity);
    case UnitSystem::engineering:
      return engineering[i];
    case UnitSystem::si:
      break;
  }
  return si[i];
}

// --- Columns ---------------------------------------------------------------------------------

Values valuesOf(const State& state, const Units& units) {
  // The zero is shifted before the conversion because it is held in J/mol and J/(mol K); added
  // afterwards it would be in the wrong unit for all but those.
  const State shown = shiftedState(state, units.zero);
  Values values;
  for (std::size_t i = 0; i < columnCount; ++i) {
    values[i] = fromLibrary(columns[i].quantity, shown.*columns[i].member, units);
  }
  return values;
}

std::string headingOf(std::size_t column, const Units& units) {
  // at() throws std::out_of_range for an index past the last column, unlike the unchecked indexing
  // elsewhere.
  const Column& c = columns.at(column);
  return std::string(c.name) + " (" + unitLabel(c.quantity, units) + ")";
}

// --- Inputs and pairs ------------------------------------------------------------------------

const std::array<InputInfo, inputCount> inputs{{
    {Input::pressure, "p"},
    {Input::density, "d"},
    {Input::temperature, "T"},
    {Input::internalEnergy, "E"},
    {Input::enthalpy, "H"},
    {Input::entropy, "S"},
    {Input::quality, "x"},
}};

const InputInfo& infoOf(Input input) {
  // Indexes without a search, so the rows of `inputs` must stand in the order of Input and cover
  // each value.
  return inputs[static_cast<std::size_t>(input)];
}

std::optional<Input> inputNamed(std::string_view name) {
  for (const InputInfo& info : inputs) {
    if (sameWithoutCase(name, info.keyword()) || sameWithoutCase(name, info.letter)) {
      return info.input;
    }
  }
  return std::nullopt;
}

Inputs noInputs() {
  Inputs known;
  // NaN marks an input as not given, since 0 is a number a request can hold; failedRow() skips the
  // NaN ones.
  known.fill(std::nan(""));
  return known;
}

PressureEntry pressureEntryOf(const Pair& pair) {
  return pair.saturation() ? PressureEntry::saturationOrTable : PressureEntry::singleState;
}

Result<State> stateOf(const Model& model, const Pair& pair, double first, double second,
                      Saturated side, const Units& units) {
  // The state is computed from the same converted inputs that a failed row shows, so the two
  // cannot disagree.
  const Inputs known = inputsOf(pair, first, second, units);
  const double a = known[static_cast<std::size_t>(pair.first)];
  // A saturation entry has no second input but its function still takes the argument, so 0.0 fills
  // the place.
  const double b = pair.second ? known[static_cast<std::size_t>(*pair.second)] : 0.0;
  return pair.entry(model, a, b, side);
}

double zeroShiftOf(Input input, const Units& units) {
  switch (input) {
    case Input::enthalpy:
    case Input::internalEnergy:
      // Enthalpy and internal energy share one shift: they differ by pressure times volume, which
      // has no zero to choose, so moving one alone would break h = e + p v.
      return units.zero.enthalpyJPerMol;
    case Input::entropy:
      return units.zero.entropyJPerMolK;
    default:
      return 0.0;
  }
}

// An input from the zero of `units` as the model's own: its shift taken off.
Inputs inputsOf(const Pair& pair, double first, double second, const Units& units) {
  Inputs known = noInputs();
  const PressureEntry entry = pressureEntryOf(pair);
  const auto library = [&](Input input, double value) {
    // Converted first, then shifted, as the shift is in library units. With a zero that adds 100
    // J/mol to h, an input of 250 J/mol asks the model for 150; failedRow() adds the 100 back.
    return toLibrary(infoOf(input).quantity(), value, units, entry) - zeroShiftOf(input, units);
  };
  known[static_cast<std::size_t>(pair.first)] = library(pair.first, first);
  if (pair.second) known[static_cast<std::size_t>(*pair.second)] = library(*pair.second, second);
  return known;
}

// --- Models ----------------------------------------------------------------------------------

const char* modelKindName(ModelKind kind) {
  return kind == ModelKind::reference ? "reference" : "file";
}

const char* modelKindTitle(ModelKind kind) {
  return kind == ModelKind::reference ? "reference equation (the most accurate)"
                                      : "coefficient file (the console program's numbers)";
}

std::optional<ModelKind> modelKindNamed(std::string_view name) {
  for (const ModelKind kind : modelKinds) {
    if (sameWithoutCase(name, modelKindName(kind))) return kind;
  }
  return std::nullopt;
}

std::optional<CaloricZero> caloricZeroNamed(std::string_view name) {
  for (const CaloricZero zero : caloricZeros) {
    if (sameWithoutCase(name, caloricZeroName(zero))) return zero;
  }
  return std::nullopt;
}

// --- Tables ----------------------------------------------------------------------------------

const char* tableKindName(TableKind kind) {
  switch (kind) {
    case TableKind::isobar:
      return "isobar";
    case TableKind::isotherm:
      return "isotherm";
    case TableKind::saturation:
      break;
  }
  return "saturation";
}

std::optional<TableKind> tableKindNamed(std::string_view name) {
  for (const TableKind kind : {TableKind::isobar, TableKind::isotherm, TableKind::saturation}) {
    if (sameWithoutCase(name, tableKindName(kind))) return kind;
  }
  return std::nullopt;
}

Input variableOf(TableKind kind) {
  // Isobars and saturation tables both step through temperature; only an isotherm steps through
  // pressure.
  return kind == TableKind::isotherm ? Input::pressure : Input::temperature;
}

std::optional<Input> fixedOf(TableKind kind) {
  switch (kind) {
    case TableKind::isobar:
      return Input::pressure;
    case TableKind::isotherm:
      return Input::temperature;
    case TableKind::saturation:
      break;
  }
  return std::nullopt;
}

namespace {

// A table's numbers in the library's units: its fixed input, start, stop and step.
struct LibraryTable {
  double fixed, start, stop, step;
};

LibraryTable libraryTable(const TableRequest& r, const Units& units) {
  const auto table = PressureEntry::saturationOrTable;
  if (r.kind == TableKind::isotherm) {
    // A pressure's units have no offset, so the step can convert as a pressure like the bounds.
    // The braces fill LibraryTable by position: fixed, start, stop, step.
    return {toLibrary(Quantity::temperature, r.fixed, units),
            toLibrary(Quantity::pressure, r.start, units, table),
            toLibrary(Quantity::pressure, r.stop, units, table),
            toLibrary(Quantity::pressure, r.step, units, table)};
  }
  // A saturation table holds no fixed input; the 0.0 fills the place and is not read by tableOf()
  // or tableInputs(). The step converts as a difference: 10 degF is 5.56 K, while as a temperature
  // it would be 260.93 K.
  return {r.kind == TableKind::isobar ? toLibrary(Quantity::pressure, r.fixed, units, table) : 0.0,
          toLibrary(Quantity::temperature, r.start, units),
          toLibrary(Quantity::temperature, r.stop, units),
          toLibrary(Quantity::temperatureDifference, r.step, units)};
}

}  // namespace

Result<Table> tableOf(const Model& model, const TableRequest& request, const Units& units) {
  // Every front end's rule: a table runs up from its start (helium-props refuses a descending
  // range among its options, with the same words).
  if (request.stop < request.start) {
    // Tested before any conversion, so the message quotes the numbers as they were given. Equal
    // bounds pass, and a NaN bound compares false and goes on to the library.
    Error error;
    error.kind = ErrorKind::invalidTable;
    error.message = "a descending range " + numberText(request.start) + " to " +
                    numberText(request.stop) + " (START:STOP:STEP runs up from START)";
    return error;
  }
  const LibraryTable t = libraryTable(request, units);
  switch (request.kind) {
    case TableKind::isobar:
      return isobar(model, t.fixed, t.start, t.stop, t.step);
    case TableKind::isotherm:
      return isotherm(model, t.fixed, t.start, t.stop, t.step);
    case TableKind::saturation:
      break;
  }
  return saturationTable(model, t.start, t.stop, t.step, request.side);
}

std::vector<Inputs> tableInputs(const TableRequest& request, const Units& units, std::size_t rows) {
  const LibraryTable t = libraryTable(request, units);
  const auto variable = static_cast<std::size_t>(variableOf(request.kind));
  const std::optional<Input> fixed = fixedOf(request.kind);
  std::vector<Inputs> all;
  all.reserve(rows);
  // The library's own stepping: the start, then the step added to the previous value.
  double x = t.start;
  // Repeated addition is needed to show the same values as the table. Multiplying rounds
  // differently: 0.1 added ten times from 0 gives 0.9999999999999999, while 10 * 0.1 gives 1.
  for (std::size_t i = 0; i < rows; ++i, x += t.step) {
    Inputs known = noInputs();
    known[variable] = x;
    if (fixed) known[static_cast<std::size_t>(*fixed)] = t.fixed;
    all.push_back(known);
  }
  return all;
}

std::vector<Inputs> tableInputs(const TableRequest& request, const Units& units,
                                const Table& table) {
  // One set of inputs for each row is enough, since inserted rows use up no step and the index
  // therefore never gets ahead of the row count.
  const std::vector<Inputs> steps = tableInputs(request, units, table.size());
  std::vector<Inputs> all;
  all.reserve(table.size());
  std::size_t step = 0;
  for (const Result<State>& row : table) {
    // A failed row is not an inserted one: it stands for a step and uses it up. In a saturation
    // table each row is saturated and each is a step, hence the test of the kind.
    const bool inserted =
        request.kind != TableKind::saturation && row &&
        (row->phase == Phase::saturatedLiquid || row->phase == Phase::saturatedVapour);
    // An inserted row borrows the next step's inputs without advancing. An isobar from 4 K by 1 K
    // with its crossing between 4 and 5 K has the rows 4, liquid, vapour, 5, which get the
    // temperatures 4, 5, 5, 5.
    all.push_back(steps[inserted ? step : step++]);
  }
  return all;
}

// --- Rows and their text ---------------------------------------------------------------------

Row stateRow(const State& state, const Units& units) {
  Row row;
  assignStateRow(row, state, units);
  return row;
}

void assignStateRow(Row& row, const State& state, const Units& units) {
  row.values = valuesOf(state, units);
  row.phase.assign(phaseName(state.phase));
  // Needed when a row is reused: failed() looks at the error text alone, so a leftover message
  // would make this computed row count as failed.
  row.error.clear();
}

Row failedRow(std::string message, const Inputs& known, const Units& units) {
  Row row;
  // A new Row holds zeros, which would be written as numbers; NaN is what the writers leave blank
  // or leave out.
  row.values.fill(std::nan(""));
  for (const InputInfo& info : inputs) {
    const double x = known[static_cast<std::size_t>(info.input)];
    if (!std::isnan(x)) {
      // Adds back the shift inputsOf() took off, so the row shows the number in the terms of the
      // request.
      row.values[info.column()] =
          fromLibrary(info.quantity(), x + zeroShiftOf(info.input, units), units);
    }
  }
  // The message must not be empty, as failed() tells a failed row by it.
  row.error = std::move(message);
  return row;
}

Row failedRow(const Error& error, const Inputs& known, const Units& units) {
  return failedRow(errorText(error, units), known, units);
}

Row rowOf(const Result<State>& result, const Inputs& known, const Units& units) {
  return result ? stateRow(*result, units) : failedRow(result.error(), known, units);
}

std::vector<Row> tableRows(const Result<Table>& table, const TableRequest& request,
                           const Units& units) {
  // A refused table has no rows to show, so its single failed row carries the inputs of the first
  // step: the start and the fixed value.
  if (!table) return {failedRow(table.error(), tableInputs(request, units, 1).front(), units)};
  const std::vector<Inputs> known = tableInputs(request, units, *table);
  std::vector<Row> rows;
  rows.reserve(table->size());
  for (std::size_t i = 0; i < table->size(); ++i)
    rows.push_back(rowOf((*table)[i], known[i], units));
  return rows;
}

std::vector<Row> bothSidesRows(const Model& model, const TableRequest& request,
                               const Units& units) {
  std::vector<std::vector<Row>> sides;
  for (const Saturated side : {Saturated::liquid, Saturated::vapour}) {
    TableRequest one = request;
    one.side = side;
    // Each side is computed as a table of its own, and a side that is refused contributes one
    // failed row.
    sides.push_back(tableRows(tableOf(model, one, units), one, units));
  }
  std::vector<Row> rows;
  // The two tables step through the same temperatures, so equal indices belong together. Running
  // to the longer of the two keeps all of one side's rows when the other was refused and has just
  // one.
  for (std::size_t i = 0; i < std::max(sides[0].size(), sides[1].size()); ++i) {
    for (const std::vector<Row>& side : sides) {
      if (i < side.size()) rows.push_back(side[i]);
    }
  }
  return rows;
}

std::vector<Row> bothSidesRows(const Model& model, const Pair& pair, double input,
                               const Units& units) {
  std::vector<Row> rows;
  for (const Saturated side : {Saturated::liquid, Saturated::vapour}) {
    // The 0.0 stands for the second input, which a saturation pair does not have. The inputs are
    // worked out again beside the state because rowOf() needs them if that state fails.
    rows.push_back(rowOf(stateOf(model, pair, input, 0.0, side, units),
                         inputsOf(pair, input, 0.0, units), units));
  }
  return rows;
}

std::optional<ShownLimits> limitsOf(const Error& error, const Units& units) {
  const std::optional<Input> input = limitedInput(error.kind);
  // A kind may bound an input and still come without limits; one missing limit is allowed and
  // stays NaN through the shift and the conversion.
  if (!input || (std::isnan(error.lowerLimit) && std::isnan(error.upperLimit))) return std::nullopt;
  const Quantity quantity = infoOf(*input).quantity();
  const double shift = zeroShiftOf(*input, units);
  return ShownLimits{fromLibrary(quantity, error.lowerLimit + shift, units),
                     fromLibrary(quantity, error.upperLimit + shift, units),
                     unitLabel(quantity, units)};
}

std::string errorText(const Error& error, const Units& units) {
  // The library's message quotes the model's own h, e and s: from another zero, the limits.
  const std::optional<Input> limited = limitedInput(error.kind);
  // Only metric with nothing chosen keeps the library's text: "metric,p=bar" does not compare
  // equal to the plain system and goes on to restate the limits.
  if (units == UnitSystem::metric && (!limited || zeroShiftOf(*limited, units) == 0.0)) {
    return error.message;
  }
  const std::optional<ShownLimits> limits = limitsOf(error, units);
  // An error without limits has nothing to convert, so its message stands in any units.
  if (!limits) return error.message;
  const std::string unit = std::string(" ") + limits->unit;
  const auto shown = [](double limit) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", limit);
    return std::string(buffer);
  };
  const std::string text = errorKindName(error.kind);
  // Taken before the tests for a missing limit, as this kind words its lower limit as the melting
  // temperature.
  if (error.kind == ErrorKind::solid) {
    return text + ": not above the melting temperature " + shown(limits->lower) + unit;
  }
  // limitsOf() has ruled out that both are missing, so at most one of these two lines applies.
  // With an upper limit of 100 MPa alone, si gives "above 1e+08 Pa".
  if (std::isnan(limits->lower)) return text + ": above " + shown(limits->upper) + unit;
  if (std::isnan(limits->upper)) return text + ": below " + shown(limits->lower) + unit;
  return text + ": outside the range " + shown(limits->lower) + " to " + shown(limits->upper) +
         unit;
}

std::string numberText(double x) {
  return recordio::shortestText(x);
}

std::optional<double> numberFromText(std::string_view text) {
  return recordio::numberFromText(text);
}

std::string csvHeader(const Units& units) {
  std::string text;
  for (std::size_t i = 0; i < columnCount; ++i) text += csvField(headingOf(i, units)) + ',';
  // The two text columns close the line in the order appendCsvRow() writes them; a column added to
  // one must be added to the other.
  return text + "phase,error\n";
}

void appendCsvRow(std::string& out, const Row& row) {
  for (const double x : row.values) {
    // A NaN writes nothing, but its comma follows all the same, so each row has as many fields as
    // the header.
    if (!std::isnan(x)) recordio::appendShortestText(out, x);
    out += ',';
  }
  appendCsvField(out, row.phase);
  out += ',';
  appendCsvField(out, row.error);
  out += '\n';
}

std::string csvRow(const Row& row) {
  std::string text;
  appendCsvRow(text, row);
  return text;
}

std::string jsonRow(const Row& row, const Units& units) {
  std::string text;
  RowText(units).appendJson(text, row);
  return text;
}

std::string tableRow(const Row& row, const Units& units) {
  std::string text;
  RowText(units).appendTable(text, row);
  return text;
}

namespace {

// Wide enough for any six-digit number ("-1.23457e-05") and for the column's heading and unit.
constexpr std::size_t narrowestField = 12;

std::size_t fieldWidth(std::size_t column, const Units& units) {
  // Both the header and the rows get their widths here, which is what keeps them aligned. All
  // three values are std::size_t because std::max over a list needs one type.
  return std::max({narrowestField, std::string_view(columns[column].name).size(),
                   std::string_view(unitLabel(columns[column].quantity, units)).size()});
}

void appendField(std::string& line, std::string_view text, std::size_t width) {
  line += ' ';
  // The test guards the unsigned subtraction, which would wrap for a longer text. Such a text is
  // written in full and pushes the rest of its line to the right; the blank before it still
  // separates the fields.
  if (text.size() < width) line.append(width - text.size(), ' ');
  line += text;
}

}  // namespace

// The units are kept as a copy, since appendTable() still needs a label from them. Rows passed in
// later must have been made in the same units: their numbers are already converted, and nothing
// checks that they match these headings.
RowText::RowText(const Units& units) : units_(units) {
  for (std::size_t i = 0; i < columnCount; ++i) {
    appendJsonString(jsonKeys_[i], headingOf(i, units));
    jsonKeys_[i] += ':';
  }
  for (std::size_t i = 0; i < consoleColumnCount; ++i) tableWidths_[i] = fieldWidth(i, units);
}

void RowText::appendJson(std::string& out, const Row& row) const {
  out += '{';
  bool first = true;
  for (std::size_t i = 0; i < columnCount; ++i) {
    const double x = row.values[i];
    // Only a failed row drops its unknown columns; a computed row goes on and writes null, so its
    // set of keys is the same each time.
    if (row.failed() && std::isnan(x)) continue;
    if (!first) out += ',';
    first = false;
    out += jsonKeys_[i];
    // JSON has no infinity or NaN, so both become null.
    if (std::isfinite(x)) {
      recordio::appendShortestText(out, x);
    } else {
      out += "null";
    }
  }
  // `first` is still true when a failed row had no known input, and the object is then just
  // {"error":"..."}, without a leading comma.
  if (!first) out += ',';
  if (row.failed()) {
    out += "\"error\":";
    appendJsonString(out, row.error);
  } else {
    out += "\"phase\":";
    appendJsonString(out, row.phase);
  }
  // The line end makes the output one object per line, not a JSON array.
  out += "}\n";
}

std::string tableHeader(const Units& units) {
  std::string names, labels;
  for (std::size_t i = 0; i < consoleColumnCount; ++i) {
    const std::size_t width = fieldWidth(i, units);
    appendField(names, columns[i].name, width);
    appendField(labels, unitLabel(columns[i].quantity, units), width);
  }
  // The two blanks before PHASE match the two that appendTable() writes between the last number
  // and the phase or error.
  return names + "  PHASE\n" + labels + '\n';
}

void RowText::appendTable(std::string& out, const Row& row) const {
  for (std::size_t i = 0; i < consoleColumnCount; ++i) {
    const double x = row.values[i];
    // Six significant digits fit the string's own storage: no allocation.
    std::string text;
    // A NaN leaves the text empty, and appendField() then fills the whole width with blanks, so
    // the columns after it stay in place.
    if (!std::isnan(x)) recordio::appendGeneralText(text, x, 6);
    appendField(out, text, tableWidths_[i]);
  }
  out += "  ";
  if (row.failed()) {
    out += "error: ";
    // An error message can quote what the user gave, so it is made printable before it reaches the
    // terminal.
    appendTerminalText(out, row.error);
    out += '\n';
    return;
  }
  out += row.phase;
  // The row carries its phase as text only, so a mixture is recognized by comparing with the
  // library's own name for it.
  if (row.phase == phaseName(Phase::mixture)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " x=%.5f", row.values[columnOf(&State::quality)]);
    out += buffer;
  }
  // Saturated superfluid helium's own columns, which the table's do not hold.
  const double fraction = row.values[columnOf(&State::superfluidFraction)];
  if (!std::isnan(fraction)) {
    char buffer[64];
    // The speed was already converted when the row was made; units_ supplies only its label,
    // "ft/s" in engineering units.
    std::snprintf(buffer, sizeof buffer, " rho_s/rho=%.4f u2=%.4g %s", fraction,
                  row.values[columnOf(&State::secondSoundMPerS)],
                  unitLabel(Quantity::soundSpeed, units_));
    out += buffer;
  }
  out += '\n';
}

}  // namespace helium::present
