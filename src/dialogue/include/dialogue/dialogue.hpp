#pragma once
// The console dialogue: the driver, the entry branches, the range guard and the report.

#include <array>
#include <cstdint>
#include <functional>

#include "coefficients/coefficients.hpp"
#include "curves/saturation.hpp"
#include "domain/saturation_entry.hpp"
#include "limits/range.hpp"
#include "recordio/console.hpp"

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

// What every branch and the report work with: the console and the coefficient file loaded at
// start-up, handed down explicitly.
struct DialogueContext {
  recordio::Console& console;
  const coefficients::CoefficientFile& coefficients;
};

// --- Input range guard ----------------------------------------------------------------------

// The guard's verdicts are the domain's; the dialogue prints their messages.
using limits::checkStateRange;
using limits::checkTemperatureRange;
using limits::pressureLimitFault;
using limits::RangeCheck;
using limits::RangeFault;
using limits::temperatureRangeFault;

// Prints the message of a failed check (nothing for RangeFault::none).
void printRangeMessage(recordio::Console& console, const RangeCheck& check);
// The dialogue's range guard: prints the message of the first failed check and returns the
// flag, 1 accepted and 0 rejected.
std::int32_t checkInputRange(recordio::Console& console, double pressure, double temperature,
                             const coefficients::FluidConstants& limits);

// --- Property report ------------------------------------------------------------------------

// Prints one state, or a table of states starting from it, in the pass's unit system.
// `pressure` in MPa. For a table it advances `temperature` and recomputes `density` for every
// further line; for a single point (layoutAnswer 0) it sets `finalTemperature` to T - 1.
void printPropertyReport(const DialogueContext& context, double pressure, double& density,
                         double& temperature, std::int32_t unitAnswer, std::int32_t layoutAnswer,
                         std::int32_t stateAnswer, std::int32_t phaseAnswer,
                         double& finalTemperature, double temperatureIncrement);

// The message of a saturation temperature that did not converge (nothing when it did).
void printSaturationFailure(recordio::Console& console,
                            const curves::SaturationTemperature& saturation);

// The side of the saturation curve a phase answer asks for: liquid (0), vapour (1), and for
// any other answer the curve itself.
domain::SaturatedSide saturatedSideOf(std::int32_t phaseAnswer);

// --- Driver and branches ----------------------------------------------------------------------

// The credits banner, then the help text.
void printBannerAndHelp(recordio::Console& console);

// The entry branches. Each repeats its own prompt until the user leaves it.
BranchOutcome runFluidPointDialogue(DialogueState& state, const DialogueContext& context);
BranchOutcome runIsobarTableDialogue(DialogueState& state, const DialogueContext& context);
BranchOutcome runSaturationDialogue(DialogueState& state, const DialogueContext& context);
BranchOutcome runSaturationTableDialogue(DialogueState& state, const DialogueContext& context);

// Loads the coefficient file at start-up (the program reads HELIUM.COF).
using CoefficientLoader = std::function<coefficients::CoefficientFile()>;

// Runs the whole dialogue on `console` and returns the exit status: 0 after the stop
// message, 1 after an error report or a failed console write.
int runDialogue(recordio::Console& console, const CoefficientLoader& load);
int runDialogue(recordio::Console& console);  // loads HELIUM.COF from the current directory
// The program: the dialogue on standard input and output.
int runDialogueOnStandardStreams();

}  // namespace helium::dialogue
