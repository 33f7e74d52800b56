#pragma once
// The helium-props command: options in, rows out. Kept apart from main() so that the whole
// command can run in process on string streams.

#include <istream>
#include <ostream>

namespace helium::cli {

inline constexpr int exitAllComputed = 0;
inline constexpr int exitSomeRowsFailed = 1;
inline constexpr int exitUsageOrCoefficientFile = 2;
// The output could not be written: the same status, with its one-line message.
inline constexpr int exitOutputFailed = exitUsageOrCoefficientFile;

// Runs the command with argv as main() receives it. Batch input comes from `in`, rows go to
// `out`, the one-line messages of usage and loading errors to `err`. Returns the exit status.
// Uses getopt_long, so it must not run on two threads at once.
int runProps(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace helium::cli
