/*
 * Starts a program in a child process with its three standard streams on pipes, feeds the input
 * from a second thread and collects output and errors in a poll loop until both streams end, the
 * options close them or the deadline passes. Then the child is waited for, the writer joined and
 * the status worked out. Two small helpers read and write whole files byte for byte.
 */
#include "program_run.hpp"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace helium::testing {

namespace {

constexpr uid_t nobodyId = 65534;

// Appends what one read delivers. At the end of the stream or on an error the string stays as it
// was, which the caller takes as the end.
void drain(int fd, std::string& into) {
  char buffer[65536];
  const ssize_t count = ::read(fd, buffer, sizeof buffer);
  if (count > 0) into.append(buffer, static_cast<std::size_t>(count));
}

}  // namespace

ProgramRun runProgram(const char* program, const std::filesystem::path& directory,
                      const std::string& input, RunOptions options) {
  // The program may end before it has read all of its input; the writer then meets a closed
  // pipe, which must be an error return here, not a signal that ends the test.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The child must not keep in[1] open, or its standard input would never end.
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // Groups go first and the user last, since after setuid the process may no longer change its
    // groups.
    if (options.asNobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0))
      ::_exit(126);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // A separate thread avoids a deadlock in which the program waits for its output to be read while
  // this side waits for its input to be taken.
  std::thread writer([fd = in[1], &input] {
    for (std::size_t done = 0; done < input.size();) {
      const ssize_t count = ::write(fd, input.data() + done, input.size() - done);
      if (count <= 0) break;  // the program stopped reading
      done += static_cast<std::size_t>(count);
    }
    ::close(fd);
  });

  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int outFd = out[0];
  int errFd = err[0];
  while (outFd >= 0 || errFd >= 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      run.timedOut = true;
      ::kill(child, SIGKILL);
      break;
    }
    // poll ignores an entry whose descriptor is -1, so a closed stream can stay in the array.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (::poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? outFd : errFd;
      if (fd < 0 || fds[i].revents == 0) continue;
      const std::size_t before = (i == 0 ? run.output : run.errors).size();
      drain(fd, i == 0 ? run.output : run.errors);
      if ((i == 0 ? run.output : run.errors).size() == before) {  // end of the stream
        ::close(fd);
        fd = -1;
      } else if (i == 0 && options.closeAfterFirstLine &&
                 run.output.find('\n') != std::string::npos) {
        ::close(fd);
        fd = -1;
      } else if (i == 0 && options.closeAfterBytes > 0 &&
                 run.output.size() >= options.closeAfterBytes) {
        // One read can bring up to 65536 bytes, so the surplus is cut off.
        run.output.resize(options.closeAfterBytes);
        ::close(fd);
        fd = -1;
      }
    }
  }
  if (outFd >= 0) ::close(outFd);
  if (errFd >= 0) ::close(errFd);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Once the child is gone, a blocked write fails and the writer ends, so this join does not hang.
  writer.join();
  // A program killed at the deadline gives 128 + 9 = 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace helium::testing
