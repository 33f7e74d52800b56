// The standard console ends, each exercised in a child process whose standard streams are
// bound to pipes, so the test runner's own streams stay untouched.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "recordio/console.hpp"

namespace helium::recordio {
namespace {

// Runs `child` in a forked process and returns its exit status (-1 if it did not exit).
int statusOfChild(const std::function<int()>& child) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardOutputSink, WriteToAClosedPipeIsAnOutputError) {
  const int status = statusOfChild([] {
    int ends[2];
    if (::pipe(ends) != 0) return 10;
    ::close(ends[0]);
    if (::dup2(ends[1], STDOUT_FILENO) < 0) return 11;
    ignoreBrokenPipeSignal();
    StandardOutputSink sink;
    try {
      sink.write("lost text");
      sink.flush();
    } catch (const OutputError&) {
      return 0;
    }
    return 12;
  });
  EXPECT_EQ(status, 0);
}

TEST(StandardInputSource, ReadsLinesWithoutTheirEnds) {
  const int status = statusOfChild([] {
    int ends[2];
    if (::pipe(ends) != 0) return 10;
    const std::string text = "first\r\n\nsecond\rx\n" + std::string(5000, 'y') + "\nlast";
    if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      return 11;
    }
    ::close(ends[1]);
    if (::dup2(ends[0], STDIN_FILENO) < 0) return 12;
    StandardInputSource source;
    MemoryByteSink sink;
    Console console{source, sink, true};
    if (source.readLine() != "first") return 1;
    if (source.readLine() != "") return 2;
    if (source.readLine() != "second\rx") return 3;
    if (readConsoleLine(console, "while testing") != std::string(126, 'y')) return 4;
    if (source.readLine() != "last") return 5;
    if (source.readLine().has_value()) return 6;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace helium::recordio
