// helium-props: option parsing, the coefficient file search, and the three kinds of request
// (one state, a table, a batch from standard input).

#include "cli/props.hpp"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/output.hpp"
#include "cli/text.hpp"
#include "helium/properties.hpp"
#include "recordio/numbers.hpp"

namespace helium::cli {

namespace {

constexpr const char* programName = "helium-props";
// A batch line longer than this is refused as a row; its rest is skipped, not stored.
constexpr std::size_t maxBatchLineLength = 4096;

constexpr const char* helpText =
    R"(Usage: helium-props [OPTION]...
Thermodynamic and transport properties of helium-4 (2-1500 K, up to 100 MPa).
Inputs are in the units of --units, like the output: metric MPa, K, mol/L, J/mol,
J/(mol K); engineering psia, F, lb/ft3, BTU/lb, BTU/(lb F); si Pa, K, kg/m3, J/kg, J/(kg K).

One state, from a pair of: p,T  p,d  d,T  p,H  p,S  p,E  d,E  H,S  p,x  T,x
  -p, --pressure=P          pressure
  -d, --density=D           density
  -T, --temperature=T       temperature; START:STOP:STEP with -p gives an isobar (STEP is
                            a temperature difference: F/1.8 = K)
  -H, --enthalpy=H          enthalpy
  -S, --entropy=S           entropy
  -E, --energy=E            internal energy
  -x, --quality=X           quality (vapour mass fraction, 0 to 1): a liquid-vapour mixture
      --sat-T=T             saturation at a temperature; START:STOP:STEP gives a table
      --sat-p=P             saturation at a pressure
      --liquid, --vapour    the saturated phase (needed with --sat-T and --sat-p)
Batch:
      --batch               read one state per line from standard input: two numbers
                            separated by blanks or commas
      --in=COLUMNS          what the two numbers are, a pair of p, d, T, h, s, e, x in either
                            order: p,T (default), p,d, d,T, p,h, p,s, p,e, d,e, h,s, p,x, T,x
Output:
      --units=SYSTEM        metric (default), engineering or si, for inputs and outputs
      --format=FORMAT       table (default), csv or json (one object per line)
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
std::optional<std::string> unconvertible(Input input, std::string_view text, double value,
                                         UnitSystem units) {
  if (std::isfinite(workingInput(input, value, units))) return std::nullopt;
  return std::string(text) + " " + inputUnit(input, units) + " is too large to compute with";
}

// An input option's value in the library's units.
double inputOption(Input input, std::string_view option, std::string_view text, UnitSystem units) {
  const double value = numberOption(option, text);
  if (const auto why = unconvertible(input, text, value, units)) {
    throw UsageError{"invalid value '" + std::string(text) + "' for " + std::string(option) + ": " +
                     *why};
  }
  return workingInput(input, value, units);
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

// The pairs a state can be computed from, either way round.
constexpr std::pair<Input, Input> statePairs[] = {
    {Input::pressure, Input::temperature},   {Input::pressure, Input::density},
    {Input::density, Input::temperature},    {Input::pressure, Input::enthalpy},
    {Input::pressure, Input::entropy},       {Input::pressure, Input::internalEnergy},
    {Input::density, Input::internalEnergy}, {Input::enthalpy, Input::entropy},
    {Input::pressure, Input::quality},       {Input::temperature, Input::quality},
};

bool isStatePair(Input a, Input b) {
  for (const auto& [first, second] : statePairs) {
    if ((a == first && b == second) || (a == second && b == first)) return true;
  }
  return false;
}

constexpr const char* batchPairs = "p,T p,d d,T p,h p,s p,e d,e h,s p,x T,x, either way round";

std::vector<Input> batchColumns(std::string_view text) {
  const auto invalid = [&](const char* why) {
    return UsageError{"invalid --in '" + std::string(text) + "' (" + why + ")"};
  };
  const auto inputOf = [&](std::string_view name) {
    if (name == "p") return Input::pressure;
    if (name == "d") return Input::density;
    if (name == "T") return Input::temperature;
    if (name == "h") return Input::enthalpy;
    if (name == "s") return Input::entropy;
    if (name == "e") return Input::internalEnergy;
    if (name == "x") return Input::quality;
    throw invalid(batchPairs);
  };
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) throw invalid(batchPairs);
  const std::vector<Input> columns{inputOf(text.substr(0, comma)), inputOf(text.substr(comma + 1))};
  if (columns[0] == columns[1]) throw invalid("two different quantities");
  if (!isStatePair(columns[0], columns[1])) throw invalid(batchPairs);
  return columns;
}

struct Options {
  std::optional<std::string> pressure, density, temperature, enthalpy, entropy, energy, quality;
  std::optional<std::string> saturationT, saturationP;
  std::optional<Saturated> saturated;
  bool batch = false;
  std::optional<std::string> columns;
  UnitSystem units = UnitSystem::metric;
  OutputFormat format = OutputFormat::table;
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

Options parseOptions(int argc, char** argv) {
  enum LongOnly { satT = 256, satP, liquid, vapour, batch, in, units, format, cof };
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
      {"liquid", no_argument, nullptr, liquid},
      {"vapour", no_argument, nullptr, vapour},
      {"vapor", no_argument, nullptr, vapour},
      {"batch", no_argument, nullptr, batch},
      {"in", required_argument, nullptr, in},
      {"units", required_argument, nullptr, units},
      {"format", required_argument, nullptr, format},
      {"cof", required_argument, nullptr, cof},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  Options o;
  bool unitsGiven = false;
  bool formatGiven = false;
  opterr = 0;
  optind = 0;  // a full restart of getopt, so that the command can run more than once
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv, ":p:d:T:H:S:E:x:hV", longOptions, nullptr);
    if (c == -1) break;
    const std::string given = previous < argc ? argv[previous] : "";
    switch (c) {
      case 'p':
        setOnce(o.pressure, "-p", optarg);
        break;
      case 'd':
        setOnce(o.density, "-d", optarg);
        break;
      case 'T':
        setOnce(o.temperature, "-T", optarg);
        break;
      case 'H':
        setOnce(o.enthalpy, "-H", optarg);
        break;
      case 'S':
        setOnce(o.entropy, "-S", optarg);
        break;
      case 'E':
        setOnce(o.energy, "-E", optarg);
        break;
      case 'x':
        setOnce(o.quality, "-x", optarg);
        break;
      case satT:
        setOnce(o.saturationT, "--sat-T", optarg);
        break;
      case satP:
        setOnce(o.saturationP, "--sat-p", optarg);
        break;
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
      case in:
        setOnce(o.columns, "--in", optarg);
        break;
      case units: {
        if (unitsGiven) throw UsageError{"option --units given twice"};
        unitsGiven = true;
        const std::string_view v = optarg;
        if (v == "metric") {
          o.units = UnitSystem::metric;
        } else if (v == "engineering") {
          o.units = UnitSystem::engineering;
        } else if (v == "si") {
          o.units = UnitSystem::si;
        } else {
          throw UsageError{"invalid --units '" + std::string(v) + "' (metric, engineering, si)"};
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

// Which coefficient file to use: --cof, else HELIUM_COF, else HELIUM.COF here, else the library's
// standard places. helium-props is installed beside its file, so it passes no package path: an
// installed copy never reads the tree it was built in, and finds share/helium/ from its own bin/.
Result<Model> loadModel(const Options& o) {
  if (o.cof) return Model::fromFile(*o.cof);
  const std::filesystem::path noPackageFile;
  const std::vector<CoefficientFileCandidate> candidates =
      standardCoefficientFileCandidates(noPackageFile);
  const bool fromEnvironment =
      !candidates.empty() && candidates.front().source == CoefficientFileSource::environment;
  std::error_code ignored;
  if (!fromEnvironment && std::filesystem::exists("HELIUM.COF", ignored)) {
    return Model::fromFile("HELIUM.COF");
  }
  return Model::standard(noPackageFile);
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

// Writes rows and remembers whether any failed.
struct RowWriter {
  std::ostream& out;
  UnitSystem units;
  OutputFormat format;
  bool anyFailed = false;

  void header() { writeOrStop(out, headerText(units, format)); }
  void state(const State& s) {
    writeOrStop(out, rowText({columnsOf(s, units), phaseName(s.phase), {}}, units, format));
  }
  void failure(const std::string& message, const Inputs& inputs) {
    anyFailed = true;
    writeOrStop(out, rowText({inputColumns(inputs, units), {}, message}, units, format));
  }
  void failure(const Error& e, const Inputs& inputs) { failure(errorText(e, units), inputs); }
  void result(const Result<State>& r, const Inputs& inputs) {
    if (r) {
      state(*r);
    } else {
      failure(r.error(), inputs);
    }
  }
  void table(const Result<Table>& rows, const Inputs& inputs) {
    if (!rows) return failure(rows.error(), inputs);
    for (const Result<State>& row : *rows) result(row, inputs);
  }
};

// The states of a request on the command line, once its options have been checked; every
// value in the library's units.
struct Request {
  enum class Kind { fluid, isobar, saturationT, saturationTable, saturationP, batch } kind;
  Inputs inputs = noInputs();
  Range range{};
  Saturated phase = Saturated::liquid;
  std::vector<Input> columns;
};

// The option of each Input.
constexpr const char* optionNames[inputCount] = {"-p", "-d", "-T", "-E", "-H", "-S", "-x"};

Request requestFrom(const Options& o) {
  const std::optional<std::string>* given[inputCount] = {
      &o.pressure, &o.density, &o.temperature, &o.energy, &o.enthalpy, &o.entropy, &o.quality};
  std::vector<Input> stateInputs;
  for (std::size_t i = 0; i < inputCount; ++i) {
    if (*given[i]) stateInputs.push_back(static_cast<Input>(i));
  }
  const auto fluidCount = static_cast<int>(stateInputs.size());
  const int saturationCount = (o.saturationT ? 1 : 0) + (o.saturationP ? 1 : 0);
  const UnitSystem u = o.units;
  Request r{};
  if (o.columns && !o.batch) throw UsageError{"--in needs --batch"};
  if (o.batch) {
    if (fluidCount + saturationCount > 0 || o.saturated) {
      throw UsageError{"--batch reads its states from standard input; give no state options"};
    }
    r.kind = Request::Kind::batch;
    r.columns = batchColumns(o.columns.value_or("p,T"));
    return r;
  }
  double& pressure = r.inputs[indexOf(Input::pressure)];
  double& temperature = r.inputs[indexOf(Input::temperature)];
  if (saturationCount > 0) {
    if (saturationCount > 1 || fluidCount > 0) {
      throw UsageError{"give one of --sat-T and --sat-p, without other state options"};
    }
    if (!o.saturated) throw UsageError{"a saturation entry needs --liquid or --vapour"};
    r.phase = *o.saturated;
    if (o.saturationP) {
      r.kind = Request::Kind::saturationP;
      pressure = inputOption(Input::pressure, "--sat-p", *o.saturationP, u);
    } else if (isRange(*o.saturationT)) {
      r.kind = Request::Kind::saturationTable;
      const Range range = rangeOption("--sat-T", *o.saturationT);
      r.range = {workingInput(Input::temperature, range.start, u),
                 workingInput(Input::temperature, range.stop, u),
                 workingTemperatureDifference(range.step, u)};
      temperature = r.range.start;
    } else {
      r.kind = Request::Kind::saturationT;
      temperature = inputOption(Input::temperature, "--sat-T", *o.saturationT, u);
    }
    return r;
  }
  if (o.saturated) throw UsageError{"--liquid and --vapour go with --sat-T or --sat-p"};
  if (fluidCount != 2) {
    throw UsageError{"give two of -p, -d, -T, -H, -S, -E, -x (or --sat-T, --sat-p, --batch)"};
  }
  if (o.temperature && isRange(*o.temperature)) {
    if (!o.pressure) throw UsageError{"a temperature range -T START:STOP:STEP needs -p"};
    r.kind = Request::Kind::isobar;
    pressure = inputOption(Input::pressure, "-p", *o.pressure, u);
    const Range range = rangeOption("-T", *o.temperature);
    r.range = {workingInput(Input::temperature, range.start, u),
               workingInput(Input::temperature, range.stop, u),
               workingTemperatureDifference(range.step, u)};
    temperature = r.range.start;
    return r;
  }
  if (!isStatePair(stateInputs[0], stateInputs[1])) {
    throw UsageError{std::string("no state from ") + optionNames[indexOf(stateInputs[0])] +
                     " and " + optionNames[indexOf(stateInputs[1])] +
                     " (pairs: p,T p,d d,T p,H p,S p,E d,E H,S p,x T,x)"};
  }
  r.kind = Request::Kind::fluid;
  for (const Input input : stateInputs) {
    r.inputs[indexOf(input)] =
        inputOption(input, optionNames[indexOf(input)], **given[indexOf(input)], u);
  }
  return r;
}

// The state from the two inputs given (a pair of statePairs).
Result<State> stateFrom(const Model& model, const Inputs& in) {
  const auto has = [&](Input input) { return !std::isnan(in[indexOf(input)]); };
  const double p = in[indexOf(Input::pressure)];
  const double d = in[indexOf(Input::density)];
  const double t = in[indexOf(Input::temperature)];
  const double e = in[indexOf(Input::internalEnergy)];
  const double h = in[indexOf(Input::enthalpy)];
  const double s = in[indexOf(Input::entropy)];
  const double x = in[indexOf(Input::quality)];
  if (has(Input::quality)) {
    return has(Input::pressure) ? fromPressureQuality(model, p, x)
                                : fromTemperatureQuality(model, t, x);
  }
  if (has(Input::enthalpy)) {
    return has(Input::pressure) ? fromPressureEnthalpy(model, p, h)
                                : fromEnthalpyEntropy(model, h, s);
  }
  if (has(Input::entropy)) return fromPressureEntropy(model, p, s);
  if (has(Input::internalEnergy)) {
    return has(Input::pressure) ? fromPressureInternalEnergy(model, p, e)
                                : fromDensityInternalEnergy(model, d, e);
  }
  if (!has(Input::density)) return fromPressureTemperature(model, p, t);
  if (!has(Input::temperature)) return fromPressureDensity(model, p, d);
  return fromDensityTemperature(model, d, t);
}

// One batch line: its row, computed or failed.
void batchRow(const Model& model, const std::vector<Input>& columns, const std::string& line,
              bool tooLong, RowWriter& writer) {
  Inputs inputs = noInputs();
  if (tooLong) {
    return writer.failure("line longer than " + std::to_string(maxBatchLineLength) + " characters",
                          inputs);
  }
  std::vector<std::string_view> tokens;
  const std::string_view text = line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t begin = text.find_first_not_of(" \t,", at);
    if (begin == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t,", begin), text.size());
    tokens.push_back(text.substr(begin, end - begin));
    at = end;
  }
  std::string bad;
  for (std::size_t i = 0; i < tokens.size() && i < columns.size(); ++i) {
    const auto value = numberFrom(tokens[i]);
    const auto why =
        value ? unconvertible(columns[i], tokens[i], *value, writer.units) : std::nullopt;
    if (value && !why) {
      inputs[indexOf(columns[i])] = workingInput(columns[i], *value, writer.units);
    } else if (bad.empty()) {
      if (why) {
        bad = *why;
      } else {
        bad.append("'").append(tokens[i]).append("' is not a number");
      }
    }
  }
  if (tokens.size() != 2) {
    return writer.failure("expected 2 numbers, found " + std::to_string(tokens.size()) + " values",
                          inputs);
  }
  if (!bad.empty()) return writer.failure(bad, inputs);
  writer.result(stateFrom(model, inputs), inputs);
}

void runBatch(const Model& model, const std::vector<Input>& columns, std::istream& in,
              RowWriter& writer) {
  // A line keeps at most its limit and a CR; what is longer is counted, not stored. The same
  // test decides at a line end and at the end of the input.
  std::string line;
  std::size_t length = 0;
  const auto endLine = [&] {
    if (length <= line.size() && !line.empty() && line.back() == '\r') {
      line.pop_back();
      --length;
    }
    batchRow(model, columns, line, length > maxBatchLineLength, writer);
    line.clear();
    length = 0;
  };
  bool pending = false;  // characters read since the last line end
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') {
      endLine();
      pending = false;
      continue;
    }
    pending = true;
    if (length < maxBatchLineLength + 1) line.push_back(static_cast<char>(c));
    ++length;
  }
  if (pending) endLine();
}

}  // namespace

namespace {

int runRequest(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  Options options;
  Request request{};
  try {
    options = parseOptions(argc, argv);
    if (options.help) {
      writeOrStop(out, helpText);
      return exitAllComputed;
    }
    if (options.version) {
      writeOrStop(out, std::string(programName) + ' ' + versionString() + '\n');
      return exitAllComputed;
    }
    request = requestFrom(options);
  } catch (const UsageError& e) {
    err << programName << ": " << terminalText(e.message) << " (see " << programName
        << " --help)\n";
    return exitUsageOrCoefficientFile;
  }

  const Result<Model> model = loadModel(options);
  if (!model) {
    err << programName << ": " << terminalText(model.error().message) << '\n';
    return exitUsageOrCoefficientFile;
  }

  RowWriter writer{out, options.units, options.format};
  writer.header();
  const Inputs& inputs = request.inputs;
  const double pressure = inputs[indexOf(Input::pressure)];
  const double temperature = inputs[indexOf(Input::temperature)];
  const Range& range = request.range;
  switch (request.kind) {
    case Request::Kind::fluid:
      writer.result(stateFrom(*model, inputs), inputs);
      break;
    case Request::Kind::isobar:
      writer.table(isobar(*model, pressure, range.start, range.stop, range.step), inputs);
      break;
    case Request::Kind::saturationT:
      writer.result(saturatedAtTemperature(*model, temperature, request.phase), inputs);
      break;
    case Request::Kind::saturationTable:
      writer.table(saturationTable(*model, range.start, range.stop, range.step, request.phase),
                   inputs);
      break;
    case Request::Kind::saturationP:
      writer.result(saturatedAtPressure(*model, pressure, request.phase), inputs);
      break;
    case Request::Kind::batch:
      runBatch(*model, request.columns, in, writer);
      break;
  }
  return writer.anyFailed ? exitSomeRowsFailed : exitAllComputed;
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
