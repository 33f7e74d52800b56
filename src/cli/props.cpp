// helium-props: option parsing, the coefficient file search, and the three kinds of request
// (one state, a table, a batch from standard input).

#include "cli/props.hpp"

#include <getopt.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/output.hpp"
#include "helium/properties.hpp"
#include "present/present.hpp"
#include "recordio/numbers.hpp"

namespace helium::cli {

namespace {

using present::Input;
using present::UnitSystem;

constexpr const char* programName = "helium-props";
// A batch line longer than this is refused as a row; its rest is skipped, not stored.
constexpr std::size_t maxBatchLineLength = 4096;
// A batch's threads: --threads takes up to the larger; without it (or with 0), one a core the
// program may run on, up to the smaller, which already takes a million lines in a quarter of a
// second and leaves the rest of a large machine to others.
constexpr unsigned maxBatchThreads = 64;
constexpr unsigned maxDefaultBatchThreads = 8;

// The help around its list of pairs, which is the pair table's.
constexpr const char* helpBeforePairs =
    R"(Usage: helium-props [OPTION]...
Thermodynamic and transport properties of helium-4 (2-1500 K, up to 100 MPa), and with the
reference model saturated superfluid helium (He II) from 1.25 K to the lambda point.
Inputs are in the units of --units, like the output: metric MPa, K, mol/L, J/mol,
J/(mol K); engineering psia, F, lb/ft3, BTU/lb, BTU/(lb F); si Pa, K, kg/m3, J/kg, J/(kg K);
each of p, T, d, h (also e) and s (also cv, cp) may have its own unit on top (--units).

One state, from a pair of: )";
constexpr const char* helpAfterPairs = R"(
  -p, --pressure=P          pressure
  -d, --density=D           density
  -T, --temperature=T       temperature; START:STOP:STEP with -p gives an isobar (STEP is
                            a temperature difference: F/1.8 = K)
  -p START:STOP:STEP with -T gives an isotherm. A range runs up from START; a row outside
  the range is an error row and the others are computed.
  -H, --enthalpy=H          enthalpy
  -S, --entropy=S           entropy
  -E, --energy=E            internal energy
  -x, --quality=X           quality (vapour mass fraction, 0 to 1): a liquid-vapour mixture
      --sat-T=T             saturation at a temperature; START:STOP:STEP gives a table
      --sat-p=P             saturation at a pressure
      --liquid, --vapour    one saturated phase; without either, --sat-T and --sat-p give
                            both, the liquid's row then the vapour's
      --sat-temperature=P   the saturation temperature of a pressure: one number
Batch:
      --batch               read one state per line from standard input: two numbers
                            separated by blanks or commas; blank lines and lines that
                            start with # are skipped
      --header              the batch's first line is a heading, skipped
      --in=COLUMNS          what the two numbers are, a pair of p, d, T, h, s, e, x in either
                            order and any case: p,T (default), p,d, d,T, p,h, p,s, p,e, d,e,
                            T,h, T,s, d,h, d,s, h,s, p,x, T,x
      --threads=N           compute the lines on N threads, 1 to 64; 0 (default): one a core
                            the program may run on, at most 8. The rows are the same, in order
Output:
      --units=SYSTEM[,KEY=UNIT]...
                            metric (default), engineering or si (any case), for inputs and
                            outputs, then units of single quantities on top of it, for
                            example metric,p=bar,T=degC,h=kJ/kg. KEY=UNIT is one of
)"
                                       "%UNITS%"
                                       R"(
                            (psia is psi; C and F are degC and degF; a chosen unit converts
                            exactly, the engineering system keeps the console's factors)
      --format=FORMAT       table (default), csv or json (one object per line)
      --zero=ZERO           where h, e and s are zero, for inputs and outputs: model
                            (default, the model's own), nbp (h = s = 0 for the saturated
                            liquid at 0.101325 MPa) or published (the reference equation's
                            published constants, close to nbp)
Model:
      --model=MODEL         reference (default): the reference equation of state of
                            helium-4 (Ortiz Vega et al. 2023, ITS-90) with today's transport
                            correlations, the most accurate; file: the coefficient file's
                            equation, the console program's own numbers (any case)
      --cof=FILE            coefficient file; without it $HELIUM_COF, else ./HELIUM.COF,
                            else ../share/helium/HELIUM.COF from the program's directory,
                            else the configured installation's
  -h, --help                show this help and exit
  -V, --version             show the version and exit

Exit status: 0 every state computed, 1 some rows failed (they are still written),
2 usage error or coefficient file that cannot be loaded.
)";

struct UsageError {
  std::string message;
};

// The strict reading of a number (recordio::numberFromText), as the page reads it too.
std::optional<double> numberFrom(std::string_view text) {
  return recordio::numberFromText(text);
}

double numberOption(std::string_view option, std::string_view text) {
  if (const auto value = numberFrom(text)) return *value;
  throw UsageError{"invalid number '" + std::string(text) + "' for " + std::string(option)};
}

// Why an input in `units` has no value in the library's units (a value too large to convert,
// such as 1e308 BTU/lb), in the words of the input's own unit; nullopt when it has one.
std::optional<std::string> unconvertible(
    Input input, std::string_view text, double value, const present::Units& units,
    present::PressureEntry entry = present::PressureEntry::singleState) {
  const present::Quantity quantity = present::infoOf(input).quantity();
  if (std::isfinite(present::toLibrary(quantity, value, units, entry))) return std::nullopt;
  return std::string(text) + " " + present::unitLabel(quantity, units) +
         " is too large to compute with";
}

// An input option's number, in `units`, once it is known to have a value in the library's.
double inputOption(Input input, std::string_view option, std::string_view text,
                   const present::Units& units,
                   present::PressureEntry entry = present::PressureEntry::singleState) {
  const double value = numberOption(option, text);
  if (const auto why = unconvertible(input, text, value, units, entry)) {
    throw UsageError{"invalid value '" + std::string(text) + "' for " + std::string(option) + ": " +
                     *why};
  }
  return value;
}

struct Range {
  double start = 0.0;
  double stop = 0.0;
  double step = 0.0;
};

bool isRange(std::string_view text) {
  return text.find(':') != std::string_view::npos;
}

Range rangeOption(std::string_view option, std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (std::size_t colon; (colon = text.find(':', from)) != std::string_view::npos;
       from = colon + 1) {
    parts.push_back(text.substr(from, colon - from));
  }
  parts.push_back(text.substr(from));
  if (parts.size() != 3) {
    throw UsageError{"invalid range '" + std::string(text) + "' for " + std::string(option) +
                     " (START:STOP:STEP)"};
  }
  return {numberOption(option, parts[0]), numberOption(option, parts[1]),
          numberOption(option, parts[2])};
}

std::size_t indexOf(Input input) {
  return static_cast<std::size_t>(input);
}

// "p,T p,d ...": the two-input pairs, by their --in names, `separator` between them.
std::string pairList(std::string_view separator = " ") {
  std::string text;
  for (const present::Pair& pair : present::pairs) {
    if (pair.saturation()) continue;
    if (!text.empty()) text += separator;
    text += std::string(present::infoOf(pair.first).letter) + ',' +
            present::infoOf(*pair.second).letter;
  }
  return text;
}

// The unit choices of --units, one key a line, indented as the help's descriptions.
std::string unitChoiceLines() {
  std::string lines;
  for (const present::UnitKey& key : present::unitKeys) {
    if (!lines.empty()) lines += '\n';
    lines += std::string(28, ' ') + key.key + ":";
    const char* separator = " ";
    for (const present::Unit& unit : present::unitTable) {
      if (unit.quantity != key.quantity) continue;
      lines += separator + std::string(unit.name);
      separator = ", ";
    }
  }
  return lines;
}

std::string helpText() {
  std::string after = helpAfterPairs;
  const std::string marker = "%UNITS%";
  after.replace(after.find(marker), marker.size(), unitChoiceLines());
  return helpBeforePairs + pairList("  ") + after;
}

// The two quantities of --in, in the order of the batch's numbers, and their pair.
struct BatchColumns {
  std::vector<Input> columns;
  const present::Pair* pair = nullptr;
};

BatchColumns batchColumns(std::string_view text) {
  const auto invalid = [&](const std::string& why) {
    return UsageError{"invalid --in '" + std::string(text) + "' (" + why + ")"};
  };
  const std::string pairs = pairList() + ", either way round";
  const auto inputOf = [&](std::string_view name) {
    if (const auto input = present::inputNamed(name)) return *input;
    throw invalid(pairs);
  };
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) throw invalid(pairs);
  BatchColumns b;
  b.columns = {inputOf(text.substr(0, comma)), inputOf(text.substr(comma + 1))};
  if (b.columns[0] == b.columns[1]) throw invalid("two different quantities");
  b.pair = present::pairOf(b.columns[0], b.columns[1]);
  if (b.pair == nullptr) throw invalid(pairs);
  return b;
}

struct Options {
  // By Input: pressure, density, temperature, internal energy, enthalpy, entropy, quality.
  std::array<std::optional<std::string>, present::inputCount> state;
  std::optional<std::string> saturationT, saturationP;
  std::optional<Saturated> saturated;  // none: both
  std::optional<std::string> saturationTemperatureOf;
  CaloricZero zero = CaloricZero::model;
  bool batch = false;
  bool header = false;  // the batch's first line is a heading, not a state
  std::optional<std::string> columns;
  std::optional<unsigned> threads;  // 0: by the cores
  present::Units units{UnitSystem::metric};
  OutputFormat format = OutputFormat::table;
  present::ModelKind model = present::ModelKind::reference;
  std::optional<std::string> cof;
  bool help = false;
  bool version = false;
};

void setOnce(std::optional<std::string>& slot, std::string_view option, const char* value) {
  if (slot) throw UsageError{"option " + std::string(option) + " given twice"};
  slot = value;
}

// For "--prefix[=value]" that names more than one long option: those options ("--sat-T,
// --sat-p"). Spellings of one option (--vapour, --vapor) are one candidate, as getopt_long
// counts them.
std::optional<std::string> ambiguousCandidates(std::string_view given, const option* options) {
  if (given.rfind("--", 0) != 0) return std::nullopt;
  const std::string_view prefix = given.substr(2, given.find('=') - 2);
  std::string names;
  std::vector<int> seen;
  for (const option* o = options; o->name != nullptr; ++o) {
    if (std::string_view(o->name).rfind(prefix, 0) != 0) continue;
    if (std::find(seen.begin(), seen.end(), o->val) != seen.end()) continue;
    seen.push_back(o->val);
    names += (names.empty() ? "--" : ", --") + std::string(o->name);
  }
  if (seen.size() < 2) return std::nullopt;
  return names;
}

// The input whose option letter getopt gave.
std::optional<Input> inputOfLetter(int c) {
  for (const present::InputInfo& info : present::inputs) {
    if (c == static_cast<unsigned char>(info.letter[0])) return info.input;
  }
  return std::nullopt;
}

Options parseOptions(int argc, char** argv) {
  enum LongOnly {
    satT = 256,
    satP,
    satTemperature,
    liquid,
    vapour,
    batch,
    header,
    in,
    threads,
    units,
    format,
    zero,
    model,
    cof
  };
  static const option longOptions[] = {
      {"pressure", required_argument, nullptr, 'p'},
      {"density", required_argument, nullptr, 'd'},
      {"temperature", required_argument, nullptr, 'T'},
      {"enthalpy", required_argument, nullptr, 'H'},
      {"entropy", required_argument, nullptr, 'S'},
      {"energy", required_argument, nullptr, 'E'},
      {"quality", required_argument, nullptr, 'x'},
      {"sat-T", required_argument, nullptr, satT},
      {"sat-p", required_argument, nullptr, satP},
      {"sat-temperature", required_argument, nullptr, satTemperature},
      {"liquid", no_argument, nullptr, liquid},
      {"vapour", no_argument, nullptr, vapour},
      {"vapor", no_argument, nullptr, vapour},
      {"batch", no_argument, nullptr, batch},
      {"header", no_argument, nullptr, header},
      {"in", required_argument, nullptr, in},
      {"threads", required_argument, nullptr, threads},
      {"units", required_argument, nullptr, units},
      {"format", required_argument, nullptr, format},
      {"zero", required_argument, nullptr, zero},
      {"model", required_argument, nullptr, model},
      {"cof", required_argument, nullptr, cof},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // Each input's letter takes a value, as do its long options above.
  std::string shortOptions = ":";
  for (const present::InputInfo& info : present::inputs)
    shortOptions += info.letter + std::string(":");
  shortOptions += "hV";
  Options o;
  bool unitsGiven = false;
  bool formatGiven = false;
  bool modelGiven = false;
  bool zeroGiven = false;
  opterr = 0;
  optind = 0;  // a full restart of getopt, so that the command can run more than once
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv, shortOptions.c_str(), longOptions, nullptr);
    if (c == -1) break;
    const std::string given = previous < argc ? argv[previous] : "";
    if (const auto input = inputOfLetter(c)) {
      setOnce(o.state[indexOf(*input)], std::string("-") + present::infoOf(*input).letter, optarg);
      continue;
    }
    switch (c) {
      case satT:
        setOnce(o.saturationT, "--sat-T", optarg);
        break;
      case satP:
        setOnce(o.saturationP, "--sat-p", optarg);
        break;
      case satTemperature:
        setOnce(o.saturationTemperatureOf, "--sat-temperature", optarg);
        break;
      case zero: {
        if (zeroGiven) throw UsageError{"option --zero given twice"};
        zeroGiven = true;
        const std::string_view v = optarg;
        const std::optional<CaloricZero> named = present::caloricZeroNamed(v);
        if (!named) {
          throw UsageError{"invalid --zero '" + std::string(v) + "' (model, nbp, published)"};
        }
        o.zero = *named;
        break;
      }
      case liquid:
      case vapour: {
        const Saturated phase = c == liquid ? Saturated::liquid : Saturated::vapour;
        if (o.saturated && *o.saturated != phase) {
          throw UsageError{"--liquid and --vapour exclude each other"};
        }
        o.saturated = phase;
        break;
      }
      case batch:
        o.batch = true;
        break;
      case header:
        o.header = true;
        break;
      case in:
        setOnce(o.columns, "--in", optarg);
        break;
      case threads: {
        if (o.threads) throw UsageError{"option --threads given twice"};
        const std::string_view v = optarg;
        unsigned n = 0;
        const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (v.empty() || error != std::errc{} || end != v.data() + v.size() ||
            n > maxBatchThreads) {
          throw UsageError{"invalid --threads '" + std::string(v) + "' (0 to " +
                           std::to_string(maxBatchThreads) + "; 0: one a core)"};
        }
        o.threads = n;
        break;
      }
      case units: {
        if (unitsGiven) throw UsageError{"option --units given twice"};
        unitsGiven = true;
        const std::string_view v = optarg;
        std::string why;
        if (const auto named = present::unitsFromText(v, why)) {
          o.units = *named;
        } else {
          throw UsageError{"invalid --units '" + std::string(v) + "': " + why};
        }
        break;
      }
      case format: {
        if (formatGiven) throw UsageError{"option --format given twice"};
        formatGiven = true;
        const std::string_view v = optarg;
        if (v == "table") {
          o.format = OutputFormat::table;
        } else if (v == "csv") {
          o.format = OutputFormat::csv;
        } else if (v == "json") {
          o.format = OutputFormat::json;
        } else {
          throw UsageError{"invalid --format '" + std::string(v) + "' (table, csv, json)"};
        }
        break;
      }
      case model: {
        if (modelGiven) throw UsageError{"option --model given twice"};
        modelGiven = true;
        const std::string_view v = optarg;
        if (const auto named = present::modelKindNamed(v)) {
          o.model = *named;
        } else {
          throw UsageError{"invalid --model '" + std::string(v) + "' (file, reference)"};
        }
        break;
      }
      case cof:
        setOnce(o.cof, "--cof", optarg);
        break;
      case 'h':
        o.help = true;
        break;
      case 'V':
        o.version = true;
        break;
      case ':':
        throw UsageError{"option " + given + " needs a value"};
      default:
        if (const auto candidates = ambiguousCandidates(given, longOptions)) {
          throw UsageError{"option '" + given.substr(0, given.find('=')) + "' is ambiguous (" +
                           *candidates + ")"};
        }
        throw UsageError{"unknown option '" + given + "'"};
    }
  }
  if (optind < argc) throw UsageError{"unexpected argument '" + std::string(argv[optind]) + "'"};
  return o;
}

// The source tree's data/HELIUM.COF for the program the build put in the build tree, and
// nothing for any other copy: an installed helium-props never reads the tree it was built in
// (it finds share/helium/ from its own bin/).
std::filesystem::path buildTreeCoefficientFile() {
#if defined(HELIUM_PROPS_BUILD_DIR) && defined(HELIUM_SOURCE_COF)
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && std::filesystem::equivalent(program.parent_path(), HELIUM_PROPS_BUILD_DIR, ec)) {
    return HELIUM_SOURCE_COF;
  }
#endif
  return {};
}

// Which coefficient file to use: --cof, else HELIUM_COF, else HELIUM.COF here, else (run from
// the build tree) the source tree's, else the library's standard places.
struct CoefficientFileChoice {
  std::optional<std::filesystem::path> file;  // none: no file in any standard place
  bool standardPlaces = false;                // HELIUM_COF or one of the library's places
};

CoefficientFileChoice coefficientFileOf(const Options& o) {
  if (o.cof) return {*o.cof, false};
  const std::vector<CoefficientFileCandidate> candidates =
      standardCoefficientFileCandidates(buildTreeCoefficientFile());
  const bool fromEnvironment =
      !candidates.empty() && candidates.front().source == CoefficientFileSource::environment;
  std::error_code ignored;
  if (!fromEnvironment && std::filesystem::exists("HELIUM.COF", ignored)) {
    return {"HELIUM.COF", false};
  }
  // The one Model::standard() loads.
  for (const CoefficientFileCandidate& candidate : candidates) {
    if (candidate.source == CoefficientFileSource::environment ||
        std::filesystem::exists(candidate.path, ignored)) {
      return {candidate.path, true};
    }
  }
  return {std::nullopt, true};
}

// The model of --model over that file. The file's own model is loaded first for either kind,
// so that a file that is missing or does not load says so in the same words for both (from the
// standard places, Model::standard()'s: where it was found, or every place tried).
Result<Model> loadModel(const Options& o) {
  const CoefficientFileChoice choice = coefficientFileOf(o);
  Result<Model> fileModel = choice.standardPlaces ? Model::standard(buildTreeCoefficientFile())
                                                  : Model::fromFile(*choice.file);
  if (!fileModel || o.model == present::ModelKind::file) return fileModel;
  return Model::ofKind(o.model, *choice.file);
}

// The output stream refused a write (a full disk, a closed pipe or descriptor); `error` is the
// system's errno at that moment, 0 when it set none.
struct OutputFailed {
  int error = 0;
};

// Writes `text`, and stops the run at the first write the stream refuses: a batch read from an
// endless pipe must not go on computing rows nobody receives.
void writeOrStop(std::ostream& out, const std::string& text) {
  errno = 0;
  out << text;
  if (!out) throw OutputFailed{errno};
}

std::string outputFailureMessage(const OutputFailed& failure) {
  std::string message = std::string(programName) + ": cannot write the output";
  if (failure.error != 0) message += std::string(": ") + std::strerror(failure.error);
  return message + '\n';
}

// The text of rows in one format and set of units, appended to a buffer; each call returns
// whether its row is a failure. A computed row is filled into the same Row each time, so computed
// rows allocate nothing once the buffer and that row have grown. One to a thread.
class RowAppender {
 public:
  RowAppender(const present::Units& units, OutputFormat format)
      : units_(units), formatter_(units, format) {}
  const present::Units& units() const { return units_; }

  bool row(std::string& out, const present::Row& row) const {
    formatter_.append(out, row);
    return row.failed();
  }
  bool failure(std::string& out, const std::string& message, const present::Inputs& known) const {
    return row(out, present::failedRow(message, known, units_));
  }
  bool result(std::string& out, const Result<State>& r, const present::Inputs& known) {
    if (!r) return row(out, present::failedRow(r.error(), known, units_));
    present::assignStateRow(computed_, *r, units_);
    return row(out, computed_);
  }

 private:
  present::Units units_;  // with the model's molar mass
  RowFormatter formatter_;
  present::Row computed_;
};

// Writes rows through one buffer handed to the stream in blocks, and remembers whether any
// failed.
class RowWriter {
 public:
  RowWriter(std::ostream& out, const present::Units& units, OutputFormat format)
      : out_(out), format_(format), rows_(units, format) {
    pending_.reserve(blockBytes + blockBytes / 4);
  }
  const present::Units& units() const { return rows_.units(); }
  OutputFormat format() const { return format_; }
  bool anyFailed() const { return anyFailed_; }

  void header() { pending_ += headerText(units(), format_); }
  void row(const present::Row& row) {
    anyFailed_ = rows_.row(pending_, row) || anyFailed_;
    writeIfFull();
  }
  void result(const Result<State>& r, const present::Inputs& known) {
    anyFailed_ = rows_.result(pending_, r, known) || anyFailed_;
    writeIfFull();
  }
  // Rows whose text was made elsewhere (a block of a batch), after those so far.
  void rows(std::string_view text, bool anyFailed) {
    anyFailed_ = anyFailed_ || anyFailed;
    if (pending_.empty() && text.size() >= blockBytes) return writeText(text);
    pending_ += text;
    writeIfFull();
  }
  // Hands the rows so far to the stream; stops the run at the first write the stream refuses.
  void write() {
    if (pending_.empty()) return;
    writeText(pending_);
    pending_.clear();
  }
  // Also out of the stream's own buffer: before a batch waits for input, so that whoever reads
  // the rows has every row of the lines given so far.
  void flush() {
    write();
    errno = 0;
    if (!out_.flush()) throw OutputFailed{errno};
  }

 private:
  // Rows are handed over once they fill this much: one call into the stream a block, not a row.
  static constexpr std::size_t blockBytes = std::size_t{1} << 16;

  void writeIfFull() {
    if (pending_.size() >= blockBytes) write();
  }
  void writeText(std::string_view text) {
    errno = 0;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out_) throw OutputFailed{errno};
  }

  std::ostream& out_;
  OutputFormat format_;
  RowAppender rows_;
  std::string pending_;
  bool anyFailed_ = false;
};

// The states of a request on the command line, once its options have been checked; the
// numbers as given, in the units of --units.
struct Request {
  enum class Kind { state, table, batch, saturationTemperature } kind = Kind::state;
  const present::Pair* pair = nullptr;
  double first = 0.0;
  double second = 0.0;
  Saturated side = Saturated::liquid;
  bool bothSides = false;  // a saturation entry or table without --liquid or --vapour
  present::TableRequest table{};
  std::vector<Input> columns;  // a batch's, in the order of its numbers
  bool header = false;         // a batch's first line is skipped
  unsigned threads = 1;        // a batch's, at least 1
};

// The cores this process may run on (its affinity, which taskset and containers narrow), else
// those of the machine; 0 when neither is known.
unsigned usableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<unsigned>(CPU_COUNT(&cores));
  }
  return std::thread::hardware_concurrency();
}

unsigned batchThreads(std::optional<unsigned> asked) {
  if (asked && *asked > 0) return *asked;
  return std::clamp(usableCores(), 1u, maxDefaultBatchThreads);
}

Range tableRange(std::string_view option, std::string_view text) {
  const Range range = rangeOption(option, text);
  if (range.stop < range.start) {
    throw UsageError{"a descending range '" + std::string(text) + "' for " + std::string(option) +
                     " (START:STOP:STEP runs up from START)"};
  }
  return range;
}

Request requestFrom(const Options& o) {
  std::vector<Input> stateInputs;
  for (const present::InputInfo& info : present::inputs) {
    if (o.state[indexOf(info.input)]) stateInputs.push_back(info.input);
  }
  const auto option = [](Input input) { return std::string("-") + present::infoOf(input).letter; };
  const auto given = [&](Input input) -> const std::string& { return *o.state[indexOf(input)]; };
  const auto fluidCount = static_cast<int>(stateInputs.size());
  const int saturationCount = (o.saturationT ? 1 : 0) + (o.saturationP ? 1 : 0);
  Request r{};
  if (o.columns && !o.batch) throw UsageError{"--in needs --batch"};
  if (o.header && !o.batch) throw UsageError{"--header needs --batch"};
  if (o.threads && !o.batch) throw UsageError{"--threads needs --batch"};
  if (o.saturationTemperatureOf) {
    if (o.batch || fluidCount + saturationCount > 0 || o.saturated) {
      throw UsageError{"--sat-temperature takes a pressure alone, without other state options"};
    }
    r.kind = Request::Kind::saturationTemperature;
    r.first = inputOption(Input::pressure, "--sat-temperature", *o.saturationTemperatureOf, o.units,
                          present::PressureEntry::saturationOrTable);
    return r;
  }
  if (o.batch) {
    if (fluidCount + saturationCount > 0 || o.saturated) {
      throw UsageError{"--batch reads its states from standard input; give no state options"};
    }
    r.kind = Request::Kind::batch;
    const BatchColumns b = batchColumns(o.columns.value_or("p,T"));
    r.columns = b.columns;
    r.pair = b.pair;
    r.header = o.header;
    r.threads = batchThreads(o.threads);
    return r;
  }
  if (saturationCount > 0) {
    if (saturationCount > 1 || fluidCount > 0) {
      throw UsageError{"give one of --sat-T and --sat-p, without other state options"};
    }
    r.bothSides = !o.saturated;
    r.side = o.saturated.value_or(Saturated::liquid);
    if (o.saturationP) {
      r.pair = present::pairNamed("satp");
      r.first = inputOption(Input::pressure, "--sat-p", *o.saturationP, o.units,
                            present::PressureEntry::saturationOrTable);
    } else if (isRange(*o.saturationT)) {
      r.kind = Request::Kind::table;
      const Range range = tableRange("--sat-T", *o.saturationT);
      r.table = {present::TableKind::saturation, 0.0, range.start, range.stop, range.step, r.side};
    } else {
      r.pair = present::pairNamed("satT");
      r.first = inputOption(Input::temperature, "--sat-T", *o.saturationT, o.units);
    }
    return r;
  }
  if (o.saturated) throw UsageError{"--liquid and --vapour go with --sat-T or --sat-p"};
  if (fluidCount != 2) {
    throw UsageError{"give two of -p, -d, -T, -H, -S, -E, -x (or --sat-T, --sat-p, --batch)"};
  }
  // A range of one input with the other fixed: an isobar (-p P -T START:STOP:STEP) or an
  // isotherm (-T T -p START:STOP:STEP).
  for (const present::TableKind kind : {present::TableKind::isobar, present::TableKind::isotherm}) {
    const Input variable = present::variableOf(kind);
    const Input fixed = *present::fixedOf(kind);
    if (!o.state[indexOf(variable)] || !isRange(given(variable))) continue;
    if (!o.state[indexOf(fixed)]) {
      throw UsageError{"a range " + option(variable) + " START:STOP:STEP needs " + option(fixed)};
    }
    r.kind = Request::Kind::table;
    const Range range = tableRange(option(variable), given(variable));
    r.table = {kind,
               inputOption(fixed, option(fixed), given(fixed), o.units,
                           present::PressureEntry::saturationOrTable),
               range.start,
               range.stop,
               range.step,
               Saturated::liquid};
    return r;
  }
  r.pair = present::pairOf(stateInputs[0], stateInputs[1]);
  if (r.pair == nullptr) {
    throw UsageError{"no state from " + option(stateInputs[0]) + " and " + option(stateInputs[1]) +
                     " (pairs: " + pairList() + ")"};
  }
  r.first = inputOption(r.pair->first, option(r.pair->first), given(r.pair->first), o.units);
  r.second = inputOption(*r.pair->second, option(*r.pair->second), given(*r.pair->second), o.units);
  return r;
}

bool isBatchSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',';
}

// A batch line once read: the numbers of its state, or why it has none; and the inputs it
// gives in the library's units either way.
struct BatchLine {
  present::Inputs known{};
  double first = 0.0;  // in the units of --units
  double second = 0.0;
  std::string failure;  // empty for a state
};

// One batch line read into `read`.
void readBatchLine(const Request& request, const present::Units& units, std::string_view line,
                   bool tooLong, BatchLine& read) {
  const present::Pair& pair = *request.pair;
  present::Inputs& known = read.known;
  known = present::noInputs();
  read.failure.clear();
  if (tooLong) {
    read.failure = "line longer than " + std::to_string(maxBatchLineLength) + " characters";
    return;
  }
  // The values between separators: the first two kept, the others only counted.
  std::array<std::string_view, 2> tokens;
  std::size_t tokenCount = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (isBatchSeparator(line[at])) {
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < line.size() && !isBatchSeparator(line[at])) ++at;
    if (tokenCount < tokens.size()) tokens[tokenCount] = line.substr(begin, at - begin);
    ++tokenCount;
  }
  std::string bad;
  present::Inputs given = present::noInputs();  // in the units of --units
  for (std::size_t i = 0; i < std::min(tokenCount, tokens.size()) && i < request.columns.size();
       ++i) {
    const Input input = request.columns[i];
    const auto value = numberFrom(tokens[i]);
    const auto why =
        value ? unconvertible(input, tokens[i], *value, units, present::pressureEntryOf(pair))
              : std::nullopt;
    if (value && !why) {
      given[indexOf(input)] = *value;
      known[indexOf(input)] = present::toLibrary(present::infoOf(input).quantity(), *value, units,
                                                 present::pressureEntryOf(pair)) -
                              present::zeroShiftOf(input, units);
    } else if (bad.empty()) {
      if (why) {
        bad = *why;
      } else {
        bad.append("'").append(tokens[i]).append("' is not a number");
      }
    }
  }
  if (tokenCount != 2) {
    // "0,1 300": a comma between digits splits a number written with a decimal comma.
    const bool decimalComma = tokenCount > 2 && [&] {
      for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] == ',' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
          return true;
        }
      }
      return false;
    }();
    read.failure = "expected 2 numbers, found " + std::to_string(tokenCount) + " values" +
                   (decimalComma ? " (a decimal comma? numbers take a decimal point)" : "");
    return;
  }
  read.failure = bad;
  read.first = given[indexOf(pair.first)];
  read.second = given[indexOf(*pair.second)];
}

// A block of batch lines: their characters as read, then the text of their rows. Its lines are
// parsed, then their states computed, then their rows made: the library's work done state after
// state, not between reading and writing, costs less.
class LineBlock {
 public:
  static constexpr std::size_t capacity = 256;

  LineBlock() {
    lines_.reserve(capacity);
    parsed_.resize(capacity);
    states_.reserve(capacity);
  }
  bool empty() const { return lines_.empty(); }
  bool full() const { return lines_.size() == capacity; }
  // A line longer than the limit is a failed row whatever it holds: only that is kept.
  void add(std::string_view line, bool tooLong) {
    lines_.push_back({chars_.size(), tooLong ? 0 : line.size(), tooLong});
    if (!tooLong) chars_.append(line);
  }
  // The rows of every line, in their order, into rows().
  void makeRows(const Model& model, const Request& request, RowAppender& appender) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const Span& line = lines_[i];
      readBatchLine(request, appender.units(),
                    std::string_view(chars_).substr(line.begin, line.length), line.tooLong,
                    parsed_[i]);
    }
    states_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const BatchLine& line = parsed_[i];
      if (!line.failure.empty()) continue;
      states_.push_back(present::stateOf(model, *request.pair, line.first, line.second,
                                         request.side, appender.units()));
    }
    rows_.clear();
    anyFailed_ = false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const BatchLine& line = parsed_[i];
      const bool failed = line.failure.empty() ? appender.result(rows_, states_[next++], line.known)
                                               : appender.failure(rows_, line.failure, line.known);
      anyFailed_ = anyFailed_ || failed;
    }
  }
  std::string_view rows() const { return rows_; }
  bool anyFailed() const { return anyFailed_; }
  void clear() {
    lines_.clear();
    chars_.clear();
    rows_.clear();
  }

 private:
  struct Span {
    std::size_t begin;
    std::size_t length;
    bool tooLong;
  };
  std::vector<Span> lines_;
  std::string chars_;
  std::vector<BatchLine> parsed_;  // each line's, its strings kept from block to block
  std::vector<Result<State>> states_;
  std::string rows_;
  bool anyFailed_ = false;
};

// The blocks of a batch, made on `threads` threads and written in their order by the thread that
// reads them; with one thread, that thread makes each block itself. With more, a ring of slots,
// two a worker: the reader fills the next free slot and hands it over, each worker takes the
// oldest block not yet taken, and the reader writes blocks as they come done in order, waiting
// for the oldest only when every slot is in flight. So the workers stay busy while the reader
// reads and writes, and what is held is a few blocks however long the input.
class BlockPipeline {
 public:
  BlockPipeline(const Model& model, const Request& request, RowWriter& writer, unsigned threads)
      : model_(model),
        request_(request),
        writer_(writer),
        inline_(writer.units(), writer.format()),
        slots_(threads > 1 ? 2 * std::size_t{threads} : 1) {
    if (threads < 2) return;
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      // Without a thread to spare the batch goes on with those it has, or with none.
      try {
        workers_.emplace_back([this, units = writer.units(), format = writer.format()] {
          work(RowAppender(units, format));
        });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;
  // Also when a write was refused: the workers finish the block each has and stop.
  ~BlockPipeline() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void add(std::string_view line, bool tooLong) {
    LineBlock& block = filling();
    block.add(line, tooLong);
    if (block.full()) submit();
  }
  // Every line so far made into rows and handed to the writer.
  void finish() {
    submit();
    while (written_ < submitted_) writeOldest();
  }

 private:
  struct Slot {
    LineBlock block;
    bool done = false;  // made, not yet written
    std::exception_ptr error;
  };

  // Only the reader fills and writes, and it alone changes `submitted_`: it reads it unlocked.
  LineBlock& filling() { return slots_[submitted_ % slots_.size()].block; }

  void submit() {
    LineBlock& block = filling();
    if (block.empty()) return;
    if (workers_.empty()) {
      block.makeRows(model_, request_, inline_);
      writer_.rows(block.rows(), block.anyFailed());
      block.clear();
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      ++submitted_;
    }
    workReady_.notify_one();
    while (written_ < submitted_ && (submitted_ - written_ == slots_.size() || oldestDone())) {
      writeOldest();
    }
  }
  bool oldestDone() {
    const std::lock_guard lock(mutex_);
    return slots_[written_ % slots_.size()].done;
  }
  void writeOldest() {
    Slot& slot = slots_[written_ % slots_.size()];
    {
      std::unique_lock lock(mutex_);
      blockDone_.wait(lock, [&] { return slot.done; });
      slot.done = false;
    }
    ++written_;
    if (slot.error) std::rethrow_exception(std::exchange(slot.error, nullptr));
    writer_.rows(slot.block.rows(), slot.block.anyFailed());
    slot.block.clear();
  }
  void work(RowAppender appender) {
    std::unique_lock lock(mutex_);
    for (;;) {
      workReady_.wait(lock, [&] { return stopping_ || taken_ < submitted_; });
      if (stopping_) return;
      Slot& slot = slots_[taken_++ % slots_.size()];
      lock.unlock();
      try {
        slot.block.makeRows(model_, request_, appender);
      } catch (...) {
        slot.error = std::current_exception();
      }
      lock.lock();
      slot.done = true;
      blockDone_.notify_one();
    }
  }

  const Model& model_;
  const Request& request_;
  RowWriter& writer_;
  RowAppender inline_;  // the reader's, when it makes the blocks itself
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable workReady_;  // a block submitted, or stopping
  std::condition_variable blockDone_;  // a block made
  std::uint64_t submitted_ = 0;        // blocks handed to the workers
  std::uint64_t taken_ = 0;            // of them, those a worker took
  std::uint64_t written_ = 0;          // of them, those written (the reader's alone)
  bool stopping_ = false;
};

// Reads the input in the blocks its stream has ready and takes each line where it lies in the
// block; only a line that runs across two blocks is copied. Before it waits for more input the
// rows so far are written, so a batch fed line by line (a terminal, a program reading each
// answer before it asks again) gets every row at once.
void runBatch(const Model& model, const Request& request, std::istream& in, RowWriter& writer) {
  BlockPipeline lines(model, request, writer, request.threads);
  using traits = std::char_traits<char>;
  constexpr std::size_t blockSize = std::size_t{1} << 16;
  std::streambuf* const source = in.rdbuf();
  std::vector<char> block(blockSize);
  // A line across blocks keeps at most its limit and a CR; what is longer is counted, not
  // stored. The same test decides at a line end and at the end of the input.
  std::string carried;
  std::size_t carriedLength = 0;
  bool pending = false;  // characters read since the last line end
  bool headingToSkip = request.header;
  // `line` holds the line's first characters, all of them when `length` is within the limit and
  // a CR.
  const auto endLine = [&](std::string_view line, std::size_t length) {
    if (length <= maxBatchLineLength + 1 && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      --length;
    }
    // A heading (with --header), a blank line and a # comment are no states.
    const std::size_t first = line.find_first_not_of(" \t");
    const bool skipped = headingToSkip || (length <= maxBatchLineLength &&
                                           (first == std::string_view::npos || line[first] == '#'));
    headingToSkip = false;
    if (!skipped) lines.add(line, length > maxBatchLineLength);
  };
  if (source == nullptr) return;
  for (;;) {
    std::streamsize ready = source->in_avail();
    if (ready <= 0) {
      lines.finish();
      writer.flush();
      if (traits::eq_int_type(source->sgetc(), traits::eof())) break;
      ready = std::max<std::streamsize>(source->in_avail(), 1);
    }
    const std::streamsize got =
        source->sgetn(block.data(), std::min(ready, static_cast<std::streamsize>(blockSize)));
    if (got <= 0) break;
    const char* at = block.data();
    const char* const end = at + got;
    while (at < end) {
      const auto* const newline =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      const char* const stop = newline != nullptr ? newline : end;
      const auto count = static_cast<std::size_t>(stop - at);
      if (!pending && newline != nullptr) {
        endLine({at, count}, count);
      } else {
        const std::size_t kept = maxBatchLineLength + 1;
        if (carried.size() < kept) carried.append(at, std::min(count, kept - carried.size()));
        carriedLength += count;
        pending = true;
        if (newline != nullptr) {
          endLine(carried, carriedLength);
          carried.clear();
          carriedLength = 0;
          pending = false;
        }
      }
      at = newline != nullptr ? newline + 1 : end;
    }
  }
  if (pending) endLine(carried, carriedLength);
  lines.finish();
}

// --sat-temperature: the number in the unit of --units, as a table line, a CSV column or a
// JSON object; an error on standard error with the exit status of a failed row.
int writeSaturationTemperature(const Model& model, double pressure, const present::Units& units,
                               OutputFormat format, std::ostream& out, std::ostream& err) {
  const Result<double> t =
      saturationTemperature(model, present::toLibrary(present::Quantity::pressure, pressure, units,
                                                      present::PressureEntry::saturationOrTable));
  if (!t) {
    err << programName << ": " << present::terminalText(present::errorText(t.error(), units))
        << '\n';
    return exitSomeRowsFailed;
  }
  const double shown = present::fromLibrary(present::Quantity::temperature, *t, units);
  char number[32];
  const auto end = std::to_chars(number, number + sizeof number, shown).ptr;
  const std::string value(number, end);
  const std::string unit = present::unitLabel(present::Quantity::temperature, units);
  switch (format) {
    case OutputFormat::table:
      writeOrStop(out, value + " " + unit + "\n");
      break;
    case OutputFormat::csv:
      writeOrStop(out, "T (" + unit + ")\n" + value + "\n");
      break;
    case OutputFormat::json:
      writeOrStop(out, "{\"T (" + unit + ")\": " + value + "}\n");
      break;
  }
  return exitAllComputed;
}

}  // namespace

namespace {

int runRequest(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  Options options;
  Request request{};
  try {
    options = parseOptions(argc, argv);
    if (options.help) {
      writeOrStop(out, helpText());
      return exitAllComputed;
    }
    if (options.version) {
      writeOrStop(out, std::string(programName) + ' ' + versionString() + '\n');
      return exitAllComputed;
    }
    request = requestFrom(options);
  } catch (const UsageError& e) {
    err << programName << ": " << present::terminalText(e.message) << " (see " << programName
        << " --help)\n";
    return exitUsageOrCoefficientFile;
  }

  const Result<Model> model = loadModel(options);
  if (!model) {
    err << programName << ": " << present::terminalText(model.error().message) << '\n';
    return exitUsageOrCoefficientFile;
  }

  present::Units units = options.units.withMolarMass(model->molarMassGPerMol());
  if (const Result<CaloricShift> zero = caloricShift(*model, options.zero)) {
    units.zero = *zero;
  } else {
    err << programName << ": --zero " << caloricZeroName(options.zero) << ": "
        << present::terminalText(zero.error().message) << '\n';
    return exitUsageOrCoefficientFile;
  }
  if (request.kind == Request::Kind::saturationTemperature) {
    return writeSaturationTemperature(*model, request.first, units, options.format, out, err);
  }
  RowWriter writer(out, units, options.format);
  writer.header();
  // Without --liquid or --vapour a saturation entry gives both sides, the liquid first.
  switch (request.kind) {
    case Request::Kind::state: {
      const present::Pair& pair = *request.pair;
      if (request.bothSides) {
        for (const present::Row& row : present::bothSidesRows(*model, pair, request.first, units))
          writer.row(row);
        break;
      }
      writer.result(
          present::stateOf(*model, pair, request.first, request.second, request.side, units),
          present::inputsOf(pair, request.first, request.second, units));
      break;
    }
    case Request::Kind::table: {
      const std::vector<present::Row> rows =
          request.bothSides ? present::bothSidesRows(*model, request.table, units)
                            : present::tableRows(present::tableOf(*model, request.table, units),
                                                 request.table, units);
      for (const present::Row& row : rows) writer.row(row);
      break;
    }
    case Request::Kind::saturationTemperature:
    case Request::Kind::batch:
      runBatch(*model, request, in, writer);
      break;
  }
  writer.write();
  return writer.anyFailed() ? exitSomeRowsFailed : exitAllComputed;
}

}  // namespace

int runProps(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  try {
    const int status = runRequest(argc, argv, in, out, err);
    errno = 0;
    if (!out.flush()) throw OutputFailed{errno};
    return status;
  } catch (const OutputFailed& failure) {
    err << outputFailureMessage(failure);
    return exitOutputFailed;
  }
}

}  // namespace helium::cli
