#pragma once
// The page's console panel: the console program's dialogue run on the lines typed so far. The
// one part of the page that reaches below the programming interface (it runs the dialogue
// itself), kept in its own library so that the rest of the bindings see the public headers only.

#include <optional>
#include <string>

namespace helium::web {

struct ConsoleRun {
  std::string output;         // the program's bytes so far
  std::optional<int> status;  // empty while the dialogue waits for a line
};

// Runs the dialogue from the start on `typed` (lines ended by LF), as the program runs on the
// same lines piped in (so each line read is echoed). The dialogue is deterministic, so a run on
// more lines repeats the earlier bytes and goes on from there. The coefficient file is the
// shipped one (/HELIUM.COF), or the text given.
ConsoleRun runConsole(const std::string& typed, bool inputClosed,
                      const std::string& coefficientText);

}  // namespace helium::web
