#include "page_requests.hpp"

#include <cmath>

#include "cli/text.hpp"
#include "recordio/numbers.hpp"

namespace helium::web {

namespace {

// The inputs in the library's units from the page's, converted as helium-props converts them.
double pressureMPa(double x, PageUnits u) {
  return u == PageUnits::metric ? x : units::megapascalFromPsiaSinglePoint(x);
}
double temperatureK(double x, PageUnits u) {
  return u == PageUnits::metric ? x : units::kelvinFromFahrenheit(x);
}
double densityMolPerL(double x, PageUnits u) {
  return u == PageUnits::metric ? x : units::molPerLiterFromPoundPerCubicFoot(x);
}
double energyJPerMol(double x, PageUnits u) {
  return u == PageUnits::metric ? x : units::joulePerMolFromBtuPerPound(x);
}
double entropyJPerMolK(double x, PageUnits u) {
  return u == PageUnits::metric ? x : units::joulePerMolKelvinFromBtuPerPoundF(x);
}
// A temperature step: a difference, so no offset.
double temperatureStepK(double x, PageUnits u) {
  return u == PageUnits::metric ? x : units::kelvinDifferenceFromFahrenheit(x);
}

}  // namespace

PageUnits pageUnitsOf(std::string_view name) {
  return name == "engineering" ? PageUnits::engineering : PageUnits::metric;
}

PageColumns pageColumnsOf(const State& s, PageUnits u) {
  const double micropoise = units::micropoiseFromPascalSeconds(s.viscosityPaS);
  const double conductivity =
      units::workingUnitFromWattsPerMetreKelvin(s.thermalConductivityWPerMK);
  if (u == PageUnits::metric) {
    return {s.pressureMPa,
            s.temperatureK,
            s.densityMolPerL,
            s.internalEnergyJPerMol,
            s.enthalpyJPerMol,
            s.entropyJPerMolK,
            s.isochoricHeatCapacityJPerMolK,
            s.isobaricHeatCapacityJPerMolK,
            s.soundSpeedMPerS,
            micropoise * 0.1,
            conductivity * 100.0,
            s.dielectricConstant};
  }
  const double mass = units::molarMassSingle;
  const double energyFactor = mass * units::joulePerGramPerBtuPerPound;
  const double entropyFactor = mass * units::joulePerGramKelvinPerBtuPerPoundF;
  return {s.pressureMPa / units::megapascalPerAtmSingle * units::psiaPerAtm,
          units::fahrenheitColumnFromKelvin(s.temperatureK),
          s.densityMolPerL * mass / units::poundPerCubicFootInMolarUnits,
          s.internalEnergyJPerMol / energyFactor,
          s.enthalpyJPerMol / energyFactor,
          s.entropyJPerMolK / entropyFactor,
          s.isochoricHeatCapacityJPerMolK / entropyFactor,
          s.isobaricHeatCapacityJPerMolK / entropyFactor,
          s.soundSpeedMPerS * units::feetPerMetre,
          micropoise * units::viscosityMicropoiseToEngineering,
          conductivity * 100.0 * units::conductivityToEngineering,
          s.dielectricConstant};
}

std::optional<Saturated> saturatedOf(std::string_view side) {
  if (side == "liquid") return Saturated::liquid;
  if (side == "vapour") return Saturated::vapour;
  return std::nullopt;
}

Result<State> pageState(const Model& m, std::string_view entry, double a, double b,
                        std::string_view side, PageUnits u) {
  const auto saturated = saturatedOf(side).value_or(Saturated::liquid);
  if (entry == "pd") return fromPressureDensity(m, pressureMPa(a, u), densityMolPerL(b, u));
  if (entry == "dT") return fromDensityTemperature(m, densityMolPerL(a, u), temperatureK(b, u));
  if (entry == "ph") return fromPressureEnthalpy(m, pressureMPa(a, u), energyJPerMol(b, u));
  if (entry == "ps") return fromPressureEntropy(m, pressureMPa(a, u), entropyJPerMolK(b, u));
  if (entry == "pe") return fromPressureInternalEnergy(m, pressureMPa(a, u), energyJPerMol(b, u));
  if (entry == "de") {
    return fromDensityInternalEnergy(m, densityMolPerL(a, u), energyJPerMol(b, u));
  }
  if (entry == "hs") return fromEnthalpyEntropy(m, energyJPerMol(a, u), entropyJPerMolK(b, u));
  if (entry == "px") return fromPressureQuality(m, pressureMPa(a, u), b);
  if (entry == "Tx") return fromTemperatureQuality(m, temperatureK(a, u), b);
  if (entry == "satT") return saturatedAtTemperature(m, temperatureK(a, u), saturated);
  if (entry == "satp") return saturatedAtPressure(m, pressureMPa(a, u), saturated);
  return fromPressureTemperature(m, pressureMPa(a, u), temperatureK(b, u));
}

Result<Table> pageTable(const Model& m, std::string_view kind, double fixed, double t0, double t1,
                        double dt, std::string_view side, PageUnits u) {
  if (kind == "isotherm") {
    // t0, t1 and dt are pressures here; a pressure step is a difference, which psia has none
    // of in its conversion but the factor.
    return isotherm(m, temperatureK(fixed, u), pressureMPa(t0, u), pressureMPa(t1, u),
                    pressureMPa(dt, u));
  }
  const double start = temperatureK(t0, u);
  const double stop = temperatureK(t1, u);
  const double step = temperatureStepK(dt, u);
  if (kind == "saturation") {
    return saturationTable(m, start, stop, step, saturatedOf(side).value_or(Saturated::liquid));
  }
  return isobar(m, pressureMPa(fixed, u), start, stop, step);
}

std::string pageCsvRow(const PageColumns& values, std::string_view phase, std::string_view error) {
  std::string text;
  for (const double x : values) text += (std::isnan(x) ? "" : recordio::shortestText(x)) + ',';
  return text + cli::csvField(phase) + ',' + cli::csvField(error) + '\n';
}

std::optional<double> pageNumber(std::string_view text) {
  return recordio::numberFromText(text);
}

}  // namespace helium::web
