// The property report: a header and one fixed-column line per state, in metric or
// engineering units; tables step the temperature and recompute each further state.

#include <limits>

#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"
#include "domain/line_columns.hpp"
#include "eos/eos.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"
#include "recordio/report_layout.hpp"
#include "transport/state_properties.hpp"

namespace helium::dialogue {

namespace layout = recordio::layout;

namespace {

inline constexpr int reportLineLimit = 500;

// The internal energy comes from the enthalpy and the report's own pressure. Below the smallest
// normal double a density carries too few digits for p / rho, whose limit there is the dilute
// gas's: taken at that density, as every other column is.
double reportedInternalEnergy(const coefficients::CoeffTable& table, double enthalpy,
                              double pressureAtm, double density, double temperature) {
  constexpr double smallestNormal = std::numeric_limits<double>::min();
  if (density > 0.0 && density < smallestNormal) {
    const double dilute = eos::equationOfState(table, smallestNormal, temperature, eos::Pressure);
    return units::internalEnergy(enthalpy, dilute, smallestNormal);
  }
  return units::internalEnergy(enthalpy, pressureAtm, density);
}

void printLine(recordio::Console& console, const coefficients::CoeffTable& table, bool metricUnits,
               double pressureAtm, double density, double temperature,
               const transport::StateProperties& p) {
  const eos::CaloricProperties& c = p.caloric;
  const domain::LineState state{
      temperature,
      density,
      reportedInternalEnergy(table, c.enthalpy, pressureAtm, density, temperature),
      c.enthalpy,
      c.entropy,
      c.isochoricHeatCapacity,
      c.isobaricHeatCapacity,
      c.soundSpeed,
      p.viscosity,
      p.thermalConductivity,
      p.dielectricConstant};
  if (metricUnits) {
    recordio::writeFormatted(
        console, layout::metricLineFormat,
        domain::metricLineColumns(pressureAtm * units::megapascalPerAtmSingle, state));
  } else {
    recordio::writeFormatted(
        console, layout::engineeringLineFormat,
        domain::engineeringLineColumns(pressureAtm * units::psiaPerAtm, state));
  }
}

// A state whose density solve failed has no properties: P and T, the rest asterisks.
void printFailedLine(recordio::Console& console, bool metricUnits, double pressureAtm,
                     double temperature) {
  if (metricUnits) {
    recordio::writeFormatted(console, layout::metricFailedLineFormat,
                             {pressureAtm * units::megapascalPerAtmSingle, temperature});
  } else {
    recordio::writeFormatted(
        console, layout::engineeringFailedLineFormat,
        {pressureAtm * units::psiaPerAtm, units::fahrenheitColumnFromKelvin(temperature)});
  }
}

}  // namespace

void printPropertyReport(const DialogueContext& context, double pressure, double& density,
                         double& temperature, std::int32_t unitAnswer, std::int32_t layoutAnswer,
                         std::int32_t stateAnswer, std::int32_t phaseAnswer,
                         double& finalTemperature, double temperatureIncrement) {
  recordio::Console& console = context.console;
  const coefficients::CoeffTable& table = context.coefficients.table;
  const bool metricUnits = unitAnswer != 0;
  double reportPressureAtm = pressure / units::megapascalPerAtmSingle;

  if (layoutAnswer == 0) finalTemperature = temperature - 1.0;

  recordio::writeFormatted(console, texts::blankRecordFormat);
  if (metricUnits) {
    recordio::writeFormatted(console, layout::metricHeaderNamesFormat);
    recordio::writeFormatted(console, layout::metricHeaderUnitsFormat);
  } else {
    recordio::writeFormatted(console, layout::engineeringHeaderNamesFormat);
    recordio::writeFormatted(console, layout::engineeringHeaderUnitsFormat);
  }

  for (int line = 1; line <= reportLineLimit; ++line) {
    if (line > 1) {
      density = phase::densityFromPressureTemperature(table, reportPressureAtm, temperature);
    }
    if (density == 0.0) {
      printFailedLine(console, metricUnits, reportPressureAtm, temperature);
    } else {
      printLine(console, table, metricUnits, reportPressureAtm, density, temperature,
                transport::statePropertiesAt(table, density, temperature));
    }
    if (layoutAnswer == 0) break;
    temperature += temperatureIncrement;
    if (temperature > finalTemperature + 0.01) break;
    if (stateAnswer == 0)
      reportPressureAtm =
          domain::shiftedSaturationPressure(temperature, saturatedSideOf(phaseAnswer));
  }
  recordio::writeFormatted(console, texts::blankRecordFormat);
}

}  // namespace helium::dialogue
