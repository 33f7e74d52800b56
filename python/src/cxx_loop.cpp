// The C++ loop that bench/python_bench.py compares the module with: reads (p, T) pairs as
// native float64 from a file, computes every state through the public interface once as a
// warm-up and then `repeats` times, and prints the best time per state in nanoseconds and the
// number of states that failed.
//   helium_python_cxx_loop FILE [repeats]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "helium/properties.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [repeats]\n", argv[0]);
    return 2;
  }
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<double> numbers;
  for (double x; in.read(reinterpret_cast<char*>(&x), sizeof x);) numbers.push_back(x);
  const std::size_t count = numbers.size() / 2;
  const auto model = helium::Model::standard();
  if (!model) {
    std::fprintf(stderr, "%s\n", model.error().message.c_str());
    return 2;
  }
  std::vector<helium::Result<helium::State>> results;
  results.reserve(count);
  double best = 0.0;
  std::size_t failed = 0;
  for (int r = 0; r <= repeats; ++r) {
    results.clear();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
      results.push_back(
          helium::fromPressureTemperature(*model, numbers[2 * i], numbers[2 * i + 1]));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r == 1 || (r > 1 && seconds < best)) best = seconds;
    failed = 0;
    for (const auto& result : results) failed += result.ok() ? 0 : 1;
  }
  std::printf("%.3f %zu\n", best / static_cast<double>(count) * 1e9, failed);
  return 0;
}
