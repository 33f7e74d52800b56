// The dialogue driver: start-up, the passes with their three questions, and the end.

#include <csignal>

#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"
#include "helium/units.hpp"

namespace helium::dialogue {

namespace {

BranchOutcome runBranch(DialogueState& s, const DialogueContext& context) {
  if (s.stateAnswer == 0) return runSaturationDialogue(s, context);
  if (s.layoutAnswer == 1 && s.stateAnswer == 1) return runIsobarTableDialogue(s, context);
  // Neither saturation nor fluid: a table is a saturation table, without the phase question.
  if (s.layoutAnswer == 1) return runSaturationTableDialogue(s, context);
  return runFluidPointDialogue(s, context);
}

// Runs passes until the user asks to stop.
void runPasses(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  for (;;) {
    recordio::writeFormatted(console, texts::unitQuestionFormat);
    s.unitAnswer = recordio::readAnswer(console, "while reading the units answer");
    recordio::writeFormatted(console, texts::stateQuestionFormat);
    s.stateAnswer = recordio::readAnswer(console, "while reading the saturation or fluid answer");
    recordio::writeFormatted(console, texts::layoutQuestionFormat);
    s.layoutAnswer =
        recordio::readAnswer(console, "while reading the single point or table answer");
    if (runBranch(s, context) == BranchOutcome::newPass) continue;
    recordio::writeFormatted(console, texts::moreQuestionFormat);
    s.moreAnswer = recordio::readAnswer(console, "while reading the more properties answer");
    if (s.moreAnswer != 0) return;
  }
}

}  // namespace

void printBannerAndHelp(recordio::Console& console) {
  recordio::writeFormatted(console, texts::bannerFormat);
  recordio::writeFormatted(console, texts::helpFormat);
}

int runDialogue(recordio::Console& console, const CoefficientLoader& load) {
  try {
    try {
      recordio::writeFormatted(console, texts::titleFormat);
      printBannerAndHelp(console);
      DialogueState state;
      state.phaseAnswer = 3;
      const coefficients::CoefficientFile file = load();
      state.saturationTemperatureMin = file.constants.lowestTemperature;
      state.saturationPressureMin = domain::lowestSaturationPressure;
      state.molarMass = units::molarMassSingle;
      runPasses(state, DialogueContext{console, file});
      recordio::stopProgram(console);
      console.output.flush();
      return 0;
    } catch (const recordio::IoError& error) {
      recordio::reportIoError(console, error);
      console.output.flush();
      return 1;
    }
  } catch (const recordio::OutputError&) {
    // The console is gone (a closed pipe): nobody is left to tell.
    return 1;
  }
}

int runDialogue(recordio::Console& console) {
  return runDialogue(console, [] { return coefficients::loadCoefficients(); });
}

int runDialogueOnStandardStreams() {
#ifdef SIGPIPE
  // A closed pipe shows up as a failed write, which ends the run quietly.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  recordio::StandardInputSource input;
  recordio::StandardOutputSink output;
  recordio::Console console{input, output, !recordio::standardInputIsTerminal()};
  return runDialogue(console);
}

}  // namespace helium::dialogue
