#pragma once
// The console dialogue: the driver, the entry branches, the range guard and the report.

#include <cstdint>
#include <functional>

#include "coefficients/coefficients.hpp"
#include "recordio/recordio.hpp"

namespace helium::dialogue {

enum class BranchOutcome { askMore, newPass };

enum UnitSystem : std::int32_t { engineering = 0, metric = 1 };

// The answers and working values of the dialogue: one instance for the whole run, never reset
// between passes.
struct DialogueState {
  std::int32_t unitAnswer = 0;
  std::int32_t stateAnswer = 0;
  std::int32_t layoutAnswer = 0;
  std::int32_t phaseAnswer = 3;
  std::int32_t entryAnswer = 0;
  std::int32_t moreAnswer = 0;
  double pressure = 0.0;     // MPa
  double density = 0.0;      // mol/L
  double temperature = 0.0;  // K
  double pressureAtm = 0.0;  // atm
  double startTemperature = 0.0;
  double finalTemperature = 0.0;
  double temperatureIncrement = 0.0;
  std::int32_t rangeFlag = 0;
  double saturationTemperatureMin = 0.0;  // K, FluidConstants(2)
  double saturationPressureMin = 0.0;     // MPa
  double molarMass = 0.0;                 // g/mol, single precision 4.0026
};

// Loads the coefficient file at start-up (the program reads HELIUM.COF).
using CoefficientLoader = std::function<coefficients::CoefficientFile()>;

// Runs the whole dialogue on `console` and returns the exit status: 0 after the stop
// message, 1 after an error report or a failed console write.
int runDialogue(recordio::Console& console, const CoefficientLoader& load);
int runDialogue(recordio::Console& console);  // loads HELIUM.COF from the current directory
// The program: the dialogue on standard input and output.
int runDialogueOnStandardStreams();

}  // namespace helium::dialogue
