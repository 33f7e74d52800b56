#pragma once
// Runs the real helium program for end-to-end tests: in a given directory, with standard input
// from a pipe (so the program echoes what it reads), standard output and error captured.

#include <cstddef>
#include <filesystem>
#include <string>

namespace helium::testing {

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

struct ProgramRun {
  std::string output;
  std::string errors;
  int status = -1;  // exit status, or 128 + the signal that ended the program
  bool timedOut = false;
};

struct RunOptions {
  bool asNobody = false;             // drop root's rights before starting the program
  bool closeAfterFirstLine = false;  // close the output pipe after one line, as `| head -1`
  std::size_t closeAfterBytes = 0;   // if not 0: keep this many bytes, then close, as `| head -c`
};

// Runs `program` in `directory` with `input` on a pipe; at most 60 s, then it is killed.
ProgramRun runProgram(const char* program, const std::filesystem::path& directory,
                      const std::string& input, RunOptions options = {});

}  // namespace helium::testing
