/*
 * Replays the whole dialogue over the typed text on each call and keeps no state between calls.
 * When the text runs out while input is still open, the line source throws, which unwinds the
 * dialogue from wherever it was reading. The bytes written up to then become the output, with an
 * empty status.
 */
#include "console_panel.hpp"

#include "coefficients/coefficients.hpp"
#include "dialogue/dialogue.hpp"
#include "recordio/console.hpp"

namespace helium::web {

namespace {

// The lines typed so far; past them the dialogue waits for more, unless the input was closed.
struct AwaitingInput {};

class TypedLines final : public recordio::LineSource {
 public:
  TypedLines(std::string text, bool closed) : lines_(text), closed_(closed) {}
  std::optional<std::string> readLine() override {
    std::optional<std::string> line = lines_.readLine();
    // With the input closed, the nullopt goes on to the dialogue as end of input.
    if (!line && !closed_) throw AwaitingInput{};
    return line;
  }

 private:
  recordio::MemoryLineSource lines_;
  bool closed_;
};

}  // namespace

ConsoleRun runConsole(const std::string& typed, bool inputClosed,
                      const std::string& coefficientText) {
  TypedLines lines(typed, inputClosed);
  // Declared outside the try, so bytes written before a throw are still there for run.output.
  recordio::MemoryByteSink bytes;
  recordio::Console c{lines, bytes, true};
  ConsoleRun run;
  try {
    run.status = dialogue::runDialogue(c, [&] {
      if (coefficientText.empty()) return coefficients::loadCoefficients();
      return coefficients::loadCoefficientsFromText(coefficientText);
    });
  } catch (const AwaitingInput&) {
    run.status.reset();
  }
  run.output = bytes.bytes();
  return run;
}

}  // namespace helium::web
