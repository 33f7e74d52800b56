/*
 * Computes states row by row into caller-owned columns. computeRows cuts the rows into fixed-size
 * blocks that workers claim from an atomic counter; for a claimed block, computeRange converts the
 * inputs to the library's units, calls the pair's entry function and passes the result to
 * storeRow, which writes numbers and codes or NaN and an error. Blocks write to separate rows and
 * separate error lists, so the columns need no lock. The phase and error codes are positions in
 * the header's arrays.
 */
#include "compute.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace helium::python {

namespace {

// The rows a thread takes at a time: enough that taking them costs nothing, few enough that
// the threads finish together.
constexpr std::size_t rowsPerBlock = 512;

// Ranges given to different threads must not overlap, and `errors` must belong to one thread,
// since push_back here is unguarded.
void computeRange(const Model& model, const Entry& entry, const present::Units& units,
                  std::span<const double> first, std::span<const double> second, const Columns& out,
                  std::size_t begin, std::size_t end, std::vector<RowError>& errors) {
  const present::Pair& pair = *entry.pair;
  const Saturated side = entry.side.value_or(Saturated::liquid);
  const auto index = [](present::Input input) { return static_cast<std::size_t>(input); };
  for (std::size_t i = begin; i < end; ++i) {
    const present::Inputs known =
        present::inputsOf(pair, first[i], second.empty() ? 0.0 : second[i], units);
    // The converted inputs are indexed by the Input enumerator, not by their position in the pair.
    const double a = known[index(pair.first)];
    const double b = pair.second ? known[index(*pair.second)] : 0.0;
    storeRow(pair.entry(model, a, b, side), i, units, out, known, errors);
  }
}

}  // namespace

const std::vector<Entry>& entries() {
  // Built once, on the first call. Callers refer to an entry by its index here, so the order must
  // stay fixed while the program runs.
  static const std::vector<Entry> all = [] {
    std::vector<Entry> list;
    for (const present::Pair& pair : present::pairs) {
      const char* first = present::infoOf(pair.first).keyword();
      if (!pair.saturation()) {
        list.push_back(
            {&pair, std::nullopt, first, present::infoOf(*pair.second).keyword(), nullptr});
        continue;
      }
      list.push_back({&pair, Saturated::liquid, first, nullptr, "liquid"});
      list.push_back({&pair, Saturated::vapour, first, nullptr, "vapour"});
    }
    return list;
  }();
  return all;
}

// Column keys are searched before input keywords, so a name found in both gives the column's
// quantity.
std::optional<Quantity> quantityNamed(std::string_view name) {
  for (const present::Column& c : present::columns) {
    if (name == c.key) return c.quantity;
  }
  for (const present::InputInfo& i : present::inputs) {
    if (name == i.keyword()) return i.quantity();
  }
  return std::nullopt;
}

// The code is the index in `phases`: supercritical is third, so it gives 2.
std::int8_t phaseCode(Phase phase) {
  const auto at = std::find(phases.begin(), phases.end(), phase);
  return static_cast<std::int8_t>(at - phases.begin());
}

std::int8_t errorCode(ErrorKind kind) {
  const auto at = std::find(errorKinds.begin(), errorKinds.end(), kind);
  return static_cast<std::int8_t>(at - errorKinds.begin());
}

void storeRow(const Result<State>& result, std::size_t row, const present::Units& units,
              const Columns& out, const present::Inputs& known, std::vector<RowError>& errors) {
  if (result.ok()) {
    const Values values = present::valuesOf(result.value(), units);
    for (std::size_t j = 0; j < fieldCount; ++j) out.values[j][row] = values[j];
    out.phase[row] = phaseCode(result.value().phase);
    out.error[row] = -1;
    return;
  }
  for (std::size_t j = 0; j < fieldCount; ++j) {
    out.values[j][row] = std::numeric_limits<double>::quiet_NaN();
  }
  out.phase[row] = -1;
  out.error[row] = errorCode(result.error().kind);
  errors.push_back({row, result.error(), known});
}

std::vector<RowError> computeRows(const Model& model, const Entry& entry,
                                  const present::Units& units, std::span<const double> first,
                                  std::span<const double> second, const Columns& out,
                                  unsigned threads) {
  const std::size_t rows = first.size();
  // Rounds up: 1000 rows give 1511 / 512 = 2 blocks, and no rows give 0.
  const std::size_t blocks = (rows + rowsPerBlock - 1) / rowsPerBlock;
  // Zero threads count as one, which also keeps clamp's upper bound from falling below its lower
  // one. No blocks still means one worker, over an empty range.
  const std::size_t workerCount = std::clamp<std::size_t>(blocks, 1, std::max(threads, 1u));
  if (workerCount == 1) {
    std::vector<RowError> errors;
    computeRange(model, entry, units, first, second, out, 0, rows, errors);
    return errors;
  }
  // States differ in cost, so the workers take blocks of rows as they finish the previous one.
  std::vector<std::vector<RowError>> errors(blocks);
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto work = [&] {
    try {
      for (std::size_t block; (block = next.fetch_add(1)) < blocks;) {
        const std::size_t begin = block * rowsPerBlock;
        computeRange(model, entry, units, first, second, out, begin,
                     std::min(rows, begin + rowsPerBlock), errors[block]);
      }
    } catch (...) {
      // Out of memory for an error list, say: the call fails, the other blocks stop.
      next = blocks;
      const std::lock_guard<std::mutex> hold(failureLock);
      // The first exception is kept; later ones are dropped.
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  // With the room reserved, emplace_back does not reallocate while threads are running.
  workers.reserve(workerCount - 1);
  for (std::size_t k = 1; k < workerCount; ++k) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads now: the ones started and this one share the blocks
    }
  }
  work();
  // Joining comes before `failure` and the error lists are read, so neither needs the lock below.
  for (auto& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
  std::vector<RowError> all;
  for (auto& block : errors) {
    // Blocks are joined by number, not by finishing time, which gives row order.
    for (auto& e : block) all.push_back(std::move(e));
  }
  return all;
}

}  // namespace helium::python
