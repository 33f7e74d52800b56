// helium-props: option parsing, the coefficient file search, and the three kinds of request
// (one state, a table, a batch from standard input).

#include "cli/props.hpp"

#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/output.hpp"
#include "helium/properties.hpp"

namespace helium::cli {

namespace {

constexpr const char* programName = "helium-props";
// A batch line longer than this is refused as a row; its rest is skipped, not stored.
constexpr std::size_t maxBatchLineLength = 4096;

constexpr const char* helpText =
    R"(Usage: helium-props [OPTION]...
Thermodynamic and transport properties of helium-4 (2-1500 K, up to 100 MPa).
Inputs are in MPa, K and mol/L whatever the output units.

One state (any two of -p, -d, -T):
  -p, --pressure=MPA        pressure in MPa
  -d, --density=MOL/L       density in mol/L
  -T, --temperature=K       temperature in K; START:STOP:STEP with -p gives an isobar
      --sat-T=K             saturation at a temperature; START:STOP:STEP gives a table
      --sat-p=MPA           saturation at a pressure
      --liquid, --vapour    the saturated phase (needed with --sat-T and --sat-p)
Batch:
      --batch               read one state per line from standard input: two numbers
                            separated by blanks or commas
      --in=COLUMNS          what the two numbers are: p,T (default), T,p, p,d, d,p, d,T, T,d
Output:
      --units=SYSTEM        metric (default), engineering or si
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

// The strict reading of a number: the whole text, finite.
std::optional<double> numberFrom(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

double numberOption(std::string_view option, std::string_view text) {
  if (const auto value = numberFrom(text)) return *value;
  throw UsageError{"invalid number '" + std::string(text) + "' for " + std::string(option)};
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

enum class Quantity { pressure, density, temperature };

std::vector<Quantity> batchColumns(std::string_view text) {
  const auto quantityOf = [&](std::string_view name) {
    if (name == "p") return Quantity::pressure;
    if (name == "d") return Quantity::density;
    if (name == "T") return Quantity::temperature;
    throw UsageError{"invalid --in '" + std::string(text) + "' (two of p, d, T, e.g. p,T)"};
  };
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    throw UsageError{"invalid --in '" + std::string(text) + "' (two of p, d, T, e.g. p,T)"};
  }
  const std::vector<Quantity> columns{quantityOf(text.substr(0, comma)),
                                      quantityOf(text.substr(comma + 1))};
  if (columns[0] == columns[1]) {
    throw UsageError{"invalid --in '" + std::string(text) + "' (two different quantities)"};
  }
  return columns;
}

struct Options {
  std::optional<std::string> pressure, density, temperature, saturationT, saturationP;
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

Options parseOptions(int argc, char** argv) {
  enum LongOnly { satT = 256, satP, liquid, vapour, batch, in, units, format, cof };
  static const option longOptions[] = {
      {"pressure", required_argument, nullptr, 'p'},
      {"density", required_argument, nullptr, 'd'},
      {"temperature", required_argument, nullptr, 'T'},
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
    const int c = getopt_long(argc, argv, ":p:d:T:hV", longOptions, nullptr);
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
  void failure(const Error& e, double p, double d, double t) {
    anyFailed = true;
    writeOrStop(out, rowText({inputColumns(p, d, t, units), {}, e.message}, units, format));
  }
  void result(const Result<State>& r, double p, double d, double t) {
    if (r) {
      state(*r);
    } else {
      failure(r.error(), p, d, t);
    }
  }
  void table(const Result<Table>& rows, double p, double t) {
    if (!rows) return failure(rows.error(), p, std::nan(""), t);
    for (const Result<State>& row : *rows) result(row, p, std::nan(""), t);
  }
};

// The states of a request on the command line, once its options have been checked.
struct Request {
  enum class Kind { fluid, isobar, saturationT, saturationTable, saturationP, batch } kind;
  double pressure = std::nan("");
  double density = std::nan("");
  double temperature = std::nan("");
  Range range{};
  Saturated phase = Saturated::liquid;
  std::vector<Quantity> columns;
};

Request requestFrom(const Options& o) {
  const int fluidCount = (o.pressure ? 1 : 0) + (o.density ? 1 : 0) + (o.temperature ? 1 : 0);
  const int saturationCount = (o.saturationT ? 1 : 0) + (o.saturationP ? 1 : 0);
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
  if (saturationCount > 0) {
    if (saturationCount > 1 || fluidCount > 0) {
      throw UsageError{"give one of --sat-T and --sat-p, without -p, -d or -T"};
    }
    if (!o.saturated) throw UsageError{"a saturation entry needs --liquid or --vapour"};
    r.phase = *o.saturated;
    if (o.saturationP) {
      r.kind = Request::Kind::saturationP;
      r.pressure = numberOption("--sat-p", *o.saturationP);
    } else if (isRange(*o.saturationT)) {
      r.kind = Request::Kind::saturationTable;
      r.range = rangeOption("--sat-T", *o.saturationT);
      r.temperature = r.range.start;
    } else {
      r.kind = Request::Kind::saturationT;
      r.temperature = numberOption("--sat-T", *o.saturationT);
    }
    return r;
  }
  if (o.saturated) throw UsageError{"--liquid and --vapour go with --sat-T or --sat-p"};
  if (fluidCount != 2) throw UsageError{"give two of -p, -d and -T (or --sat-T, --sat-p, --batch)"};
  if (o.temperature && isRange(*o.temperature)) {
    if (!o.pressure) throw UsageError{"a temperature range -T START:STOP:STEP needs -p"};
    r.kind = Request::Kind::isobar;
    r.pressure = numberOption("-p", *o.pressure);
    r.range = rangeOption("-T", *o.temperature);
    r.temperature = r.range.start;
    return r;
  }
  r.kind = Request::Kind::fluid;
  if (o.pressure) r.pressure = numberOption("-p", *o.pressure);
  if (o.density) r.density = numberOption("-d", *o.density);
  if (o.temperature) r.temperature = numberOption("-T", *o.temperature);
  return r;
}

Result<State> fluidState(const Model& model, double p, double d, double t) {
  if (std::isnan(d)) return fromPressureTemperature(model, p, t);
  if (std::isnan(t)) return fromPressureDensity(model, p, d);
  return fromDensityTemperature(model, d, t);
}

Error rowError(std::string message) {
  Error e;
  e.message = std::move(message);
  return e;
}

// One batch line: its row, computed or failed.
void batchRow(const Model& model, const std::vector<Quantity>& columns, const std::string& line,
              bool tooLong, RowWriter& writer) {
  double values[3] = {std::nan(""), std::nan(""), std::nan("")};
  if (tooLong) {
    return writer.failure(
        rowError("line longer than " + std::to_string(maxBatchLineLength) + " characters"),
        values[0], values[1], values[2]);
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
    if (const auto value = numberFrom(tokens[i])) {
      values[static_cast<int>(columns[i])] = *value;
    } else if (bad.empty()) {
      bad.append("'").append(tokens[i]).append("' is not a number");
    }
  }
  const double p = values[0], d = values[1], t = values[2];
  if (tokens.size() != 2) {
    return writer.failure(
        rowError("expected 2 numbers, found " + std::to_string(tokens.size()) + " values"), p, d,
        t);
  }
  if (!bad.empty()) return writer.failure(rowError(bad), p, d, t);
  writer.result(fluidState(model, p, d, t), p, d, t);
}

void runBatch(const Model& model, const std::vector<Quantity>& columns, std::istream& in,
              RowWriter& writer) {
  std::string line;
  bool tooLong = false;
  bool pending = false;  // characters read since the last line end
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      batchRow(model, columns, line, tooLong, writer);
      line.clear();
      tooLong = false;
      pending = false;
      continue;
    }
    pending = true;
    if (line.size() < maxBatchLineLength + 1) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  if (pending) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    batchRow(model, columns, line, tooLong || line.size() > maxBatchLineLength, writer);
  }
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
    err << programName << ": " << e.message << " (see " << programName << " --help)\n";
    return exitUsageOrCoefficientFile;
  }

  const Result<Model> model = loadModel(options);
  if (!model) {
    err << programName << ": " << model.error().message << '\n';
    return exitUsageOrCoefficientFile;
  }

  RowWriter writer{out, options.units, options.format};
  writer.header();
  const double none = std::nan("");
  switch (request.kind) {
    case Request::Kind::fluid:
      writer.result(fluidState(*model, request.pressure, request.density, request.temperature),
                    request.pressure, request.density, request.temperature);
      break;
    case Request::Kind::isobar:
      writer.table(isobar(*model, request.pressure, request.range.start, request.range.stop,
                          request.range.step),
                   request.pressure, request.temperature);
      break;
    case Request::Kind::saturationT:
      writer.result(saturatedAtTemperature(*model, request.temperature, request.phase), none, none,
                    request.temperature);
      break;
    case Request::Kind::saturationTable:
      writer.table(saturationTable(*model, request.range.start, request.range.stop,
                                   request.range.step, request.phase),
                   none, request.temperature);
      break;
    case Request::Kind::saturationP:
      writer.result(saturatedAtPressure(*model, request.pressure, request.phase), request.pressure,
                    none, none);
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
