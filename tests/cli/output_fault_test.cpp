// helium-props stops at the first write its output refuses, with a one-line message and status 2,
// instead of computing rows nobody receives.

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/props.hpp"

namespace helium {
namespace {

const std::string cof = std::string(HELIUM_SOURCE_DIR) + "/data/HELIUM.COF";

// An output that takes `capacity` characters, then refuses every write (a full disk).
class FullAfter : public std::streambuf {
 public:
  explicit FullAfter(std::size_t capacity) : left_(capacity) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (left_ == 0) return traits_type::eof();
    --left_;
    return c;
  }

 private:
  std::size_t left_;
};

// An input of the same batch line, a million times `perRead` at a time: endless for the purpose
// of the test. One at a time, the batch finds its input dry after each; many, it reads on and
// has blocks of lines in flight when a write is refused.
class RepeatedLine : public std::streambuf {
 public:
  explicit RepeatedLine(const std::string& line, std::size_t perRead = 1) {
    for (std::size_t i = 0; i < perRead; ++i) lines_ += line;
    perRead_ = perRead;
  }
  std::size_t linesRead() const { return reads_ * perRead_; }

 protected:
  int_type underflow() override {
    if (reads_ == 1'000'000) return traits_type::eof();
    ++reads_;
    setg(lines_.data(), lines_.data(), lines_.data() + lines_.size());
    return traits_type::to_int_type(lines_.front());
  }

 private:
  std::string lines_;
  std::size_t perRead_ = 1;
  std::size_t reads_ = 0;
};

int run(std::vector<std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  args.insert(args.begin(), "helium-props");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return cli::runProps(static_cast<int>(args.size()), argv.data(), in, out, err);
}

TEST(OutputFaults, AnEndlessBatchStopsAtTheFirstRefusedWrite) {
  // Lines a read, and the most lines read before the run stops: on 4 threads, a few blocks of
  // 256 lines in flight besides the read's.
  const struct {
    std::size_t perRead;
    std::size_t mostRead;
  } inputs[] = {{1, 100}, {8192, 5 * 8192}};
  for (const auto& input : inputs) {
    for (const char* threads : {"1", "4"}) {
      SCOPED_TRACE(std::to_string(input.perRead) + " lines a read, --threads " + threads);
      RepeatedLine lines("0.1 300\n", input.perRead);
      std::istream in(&lines);
      FullAfter full(2000);
      std::ostream out(&full);
      std::ostringstream err;
      const int status = run({"--batch", "--threads", threads, "--cof", cof}, in, out, err);
      EXPECT_EQ(status, cli::exitOutputFailed);
      EXPECT_EQ(err.str(), "helium-props: cannot write the output\n");
      EXPECT_LT(lines.linesRead(), input.mostRead);
    }
  }
}

TEST(OutputFaults, AFailedFinalFlushOfASingleStateIsReported) {
  std::istringstream in;
  for (const std::size_t capacity : {0u, 10u, 200u}) {
    FullAfter full(capacity);
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(run({"-p", "0.1", "-T", "300", "--cof", cof}, in, out, err), cli::exitOutputFailed)
        << capacity;
    EXPECT_EQ(err.str(), "helium-props: cannot write the output\n");
  }
  FullAfter full(0);
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(run({"--help"}, in, out, err), cli::exitOutputFailed);
}

}  // namespace
}  // namespace helium
