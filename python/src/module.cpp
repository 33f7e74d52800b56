// helium._core: the public C++ interface as a Python extension. States, tables and the loaded
// coefficient file are the library's; this file only converts arguments and results and runs
// array loops without the interpreter's lock. The Python package (helium/__init__.py) builds the
// keyword entry, the columnar results and the errors' Python side on top of it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compute.hpp"
#include "helium/properties.hpp"
#include "present/present.hpp"

namespace py = pybind11;

namespace helium::python {

namespace {

// What a model was made from, so that a pickle makes it again: a kind and its argument,
// ("file", path) for Model(path), ("standard", package_file or None) for Model.standard() and
// ("reference", path or None) for Model.reference(path).
struct ModelSource {
  std::string kind;
  std::optional<std::string> argument;
};

using present::fromLibrary;
using present::toLibrary;
using present::unitLabel;
using present::unitsText;

// A loaded coefficient file with the unit system its calls use unless they name another.
struct PyModel {
  Model model;
  // The default for calls that name no units. The model's molar mass and zero shift are not in it
  // yet; unitsOf adds them for each call.
  present::Units units;
  ModelSource source;
  // Where its calls' h, e and s are zero, and the shift of the model's own that gives it.
  CaloricZero zero = CaloricZero::model;
  // `zero` is the name that repr and pickle show, `shift` the numbers that unitsOf hands to the
  // conversions. withZero sets both together; changing one alone would make the model report a
  // zero its numbers do not have.
  CaloricShift shift{};
};

// One state of the library with its numbers in a unit system.
struct PyState {
  State state;
  // Converted once, in the constructor, so the attributes read it without further work. It must be
  // made anew whenever `state` or `units` changes, which is why a change of units builds a new
  // PyState.
  Values values;
  present::Units units;  // with the model's molar mass
  PyState(const State& s, const present::Units& u)
      : state(s), values(present::valuesOf(s, u)), units(u) {}
};

present::Units unitsNamed(const std::string& name) {
  std::string why;
  // unitsFromText explains a refusal in `why`, and that text becomes the message of the
  // ValueError.
  if (const auto units = present::unitsFromText(name, why)) return *units;
  throw py::value_error(why);
}

// A text argument, or this module's TypeError naming what it must be (pybind11's own message
// would list the binding's signatures instead).
std::string textOf(const py::object& value, const char* what) {
  // A subclass of str passes too. For anything else the message ends with the type's name, as in
  // "..., not int".
  if (!py::isinstance<py::str>(value)) {
    throw py::type_error(std::string(what) + ", not " +
                         std::string(py::str(value.get_type().attr("__name__"))));
  }
  return value.cast<std::string>();
}

// Units as text ("metric,p=bar,T=degC") or as a dict of the same choices ({"system": "metric",
// "p": "bar"}; the system metric when it names none).
present::Units unitsNamed(const py::object& name) {
  constexpr const char* what =
      "units must be 'metric', 'si' or 'engineering' (with ',KEY=UNIT' choices) or a dict";
  if (py::isinstance<py::dict>(name)) {
    // The system is kept apart from the choices because it must come first in the text, wherever
    // it stands in the dict: {"p": "bar", "system": "si"} gives "si,p=bar".
    std::string system = "metric";
    std::string choices;
    for (const auto& [key, value] : name.cast<py::dict>()) {
      const std::string k = textOf(py::reinterpret_borrow<py::object>(key), what);
      const std::string v = textOf(py::reinterpret_borrow<py::object>(value), what);
      if (k == "system") {
        system = v;
      } else {
        choices += "," + k + "=" + v;
      }
    }
    // The dict is turned into the text form, so both ways of naming units go through one parser
    // and unknown keys or units fail with the same messages.
    return unitsNamed(system + choices);
  }
  return unitsNamed(textOf(name, what));
}

// A call's units: its own or the model's system, with the model's molar mass.
present::Units unitsOf(const PyModel& model, const py::object& units) {
  // withMolarMass is applied whether the units come from the call or from the model, because molar
  // mass belongs to the loaded model and not to the unit system's name.
  present::Units of = (units.is_none() ? model.units : unitsNamed(units))
                          .withMolarMass(model.model.molarMassGPerMol());
  // Set after the units are chosen, so a call with its own units still has its h, e and s on the
  // model's zero.
  of.zero = model.shift;
  return of;
}

// helium._errors.StateError and the maker of CoefficientFileErrors, held for the module's
// lifetime.
py::handle stateErrorType;
// Both are bare handles: a static py::object would drop its reference during static destruction,
// when the interpreter may already be gone. They are null until the module's initialisation sets
// them.
py::handle coefficientFileErrorMaker;

// Makes the exception instance without raising it, so that the same object can either be raised or
// be listed among the failures of a columnar result.
py::object errorObject(const Error& error) {
  return stateErrorType(error.message, errorKindName(error.kind), error.lowerLimit,
                        error.upperLimit);
}

// Sets Python's error indicator and throws error_already_set, which carries the error back to the
// binding layer. It needs the interpreter's lock, so it must not be called from the `fill`
// function of columnsResult.
[[noreturn]] void raise(const py::object& instance) {
  PyErr_SetObject(instance.get_type().ptr(), instance.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raise(const Error& error) {
  raise(errorObject(error));
}

// A model, or the CoefficientFileError for `file` (none: no file was found) that says why not.
Model loadedOrRaise(Result<Model> loaded, const std::optional<std::filesystem::path>& file) {
  // Takes the result by value so that the model can be moved out of it instead of copied.
  if (loaded.ok()) return std::move(loaded).value();
  const Error& error = loaded.error();
  // Other kinds of error are not about reading the file, so they are raised as an ordinary
  // StateError. Both raise calls are noreturn, which is why the function ends without a return.
  if (error.kind != ErrorKind::coefficientFile) raise(error);
  const py::object path = file ? py::object(py::str(file->string())) : py::object(py::none());
  raise(coefficientFileErrorMaker(error.message, path, error.errorClass, error.errorCode));
}

// The file Model::standard(packageFile) loads or fails on: HELIUM_COF when set, else the first
// candidate that exists; none when no file is there.
std::optional<std::filesystem::path> standardFile(const std::filesystem::path& packageFile) {
  for (const CoefficientFileCandidate& candidate : standardCoefficientFileCandidates(packageFile)) {
    std::error_code ignored;
    // The environment's candidate is returned without looking whether its file exists: when
    // HELIUM_COF names a missing file, the error then shows that path and not a later candidate's.
    // The error_code overload keeps exists from throwing for a path that cannot be examined.
    if (candidate.source == CoefficientFileSource::environment ||
        std::filesystem::exists(candidate.path, ignored)) {
      return candidate.path;
    }
  }
  return std::nullopt;
}

// os.fspath takes a str or an object with __fspath__, such as pathlib.Path, and raises Python's
// own TypeError for a number or None. Callers therefore test for None first.
std::string fsPath(const py::object& path) {
  return py::str(py::module_::import("os").attr("fspath")(path));
}

// The file this package installed beside itself (in the build tree: the source tree's).
std::string packageFile() {
  return py::str(py::module_::import("helium._location").attr("package_coefficient_file")());
}

// The model of the file Model.standard() finds, or its CoefficientFileError.
Model standardOrRaise(const std::filesystem::path& packageFile) {
  // standardFile runs even when the load succeeds; its result serves to name the file in an error.
  return loadedOrRaise(Model::standard(packageFile), standardFile(packageFile));
}

// The one place where a source becomes a model: the constructor, the two static makers and
// unpickling come through here. The source is stored as given, so one without an argument stays
// without it and looks for its file again when unpickled.
PyModel modelFrom(const ModelSource& source, const present::Units& units) {
  // A "file" source needs its path. Without one it matches none of the branches and ends in the
  // ValueError at the bottom.
  if (source.kind == "file" && source.argument) {
    return PyModel{loadedOrRaise(Model::fromFile(*source.argument), *source.argument), units,
                   source};
  }
  if (source.kind == "standard") {
    // Without an argument the package's own file is the one handed to the search; an explicit
    // package_file takes its place.
    return PyModel{standardOrRaise(source.argument ? *source.argument : packageFile()), units,
                   source};
  }
  if (source.kind == "reference") {
    // The file is loaded as Model(path) or Model.standard() load it first, so that a missing
    // or broken file raises the same error for either model.
    std::filesystem::path file;
    if (source.argument) {
      file = *source.argument;
      loadedOrRaise(Model::fromFile(file), file);
    } else {
      const std::string package = packageFile();
      standardOrRaise(package);
      // Model::standard does not tell which file it used, so the search is repeated to get the
      // path that ofKind needs.
      file = *standardFile(package);
    }
    return PyModel{loadedOrRaise(Model::ofKind(ModelKind::reference, file), file), units, source};
  }
  // Reached through a pickle whose kind is not one of the three, since the bindings themselves
  // pass fixed kinds.
  throw py::value_error("no model of kind '" + source.kind +
                        "' in this version of helium (it makes 'file', 'standard' and "
                        "'reference' models)");
}

template <typename T>
T valueOrRaise(Result<T> result) {
  // raise does not return, so value() below is reached for a good result alone. A failure becomes
  // the matching StateError.
  if (!result.ok()) raise(result.error());
  return std::move(result).value();
}

// Works on a copy, so the Python object it is called on keeps its zero. `name` is an untyped
// object because it comes from the user as well as from a pickle's third item; textOf checks it in
// both cases.
PyModel withZero(const PyModel& model, const py::object& name) {
  const std::string text = textOf(name, "zero must be 'model', 'nbp' or 'published'");
  const std::optional<CaloricZero> named = present::caloricZeroNamed(text);
  if (!named) throw py::value_error("unknown zero '" + text + "' (model, nbp or published)");
  PyModel other = model;
  other.zero = *named;
  // The shift is computed from this model, as it depends on the loaded equation as well as on the
  // name. A failure raises StateError before the copy is returned.
  other.shift = valueOrRaise(caloricShift(model.model, *named));
  return other;
}

// The index is a position in `_entries`, which the module fills from entries() in the same order.
// The reference stays valid because that list is a static that is not changed after it is built.
const Entry& entryAt(std::size_t index) {
  if (index >= entries().size()) throw py::index_error("no such entry");
  return entries()[index];
}

std::string shortest(double x) {
  return present::numberText(x);
}

std::string stateRepr(const PyState& s) {
  std::string text = "State(";
  for (std::size_t i = 0; i < fieldCount; ++i) {
    text += std::string(present::columns[i].key) + '=' + shortest(s.values[i]);
    const char* unit = unitLabel(present::columns[i].quantity, s.units);
    // "-" is the label of a quantity without a unit, so nothing is printed after its number.
    if (std::string_view(unit) != "-") text += std::string(" ") + unit;
    text += ", ";
  }
  // The loop leaves a comma and a blank after the last number, which the phase continues.
  return text + "phase='" + phaseName(s.state.phase) + "', units='" + unitsText(s.units) + "')";
}

// `text` with its lines filled to at most `width` characters, broken at blanks.
std::string filled(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    // find gives npos after the last blank; min turns that into the end of the text, so the last
    // word is taken like the others.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    // The extra 1 is the blank before the word. With a width of 10, "one two" and "three" would
    // need 7 + 1 + 5 = 13, so "three" starts a new line. A word longer than the width is not cut
    // but gets a line to itself.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // Steps over the blank. After the last word this is one past the end, which stops the loop.
    at = end + 1;
  }
  return out + line;
}

// The State class's documentation, its attributes and what a mixture lacks from the column table.
std::string stateDocumentation() {
  // Both lists are gathered from the column table at import, so a column added there appears in
  // the documentation without a change here. The phase names and the remarks on single columns are
  // fixed text and need changing by hand.
  std::string all, notForMixture;
  for (const Column& c : columns) {
    all += std::string(all.empty() ? "" : ", ") + c.key;
    if (!c.givenForMixture) notForMixture += std::string(notForMixture.empty() ? "" : ", ") + c.key;
  }
  return filled(
      "One state: its properties (helium.PROPERTIES), its phase and the unit system its numbers "
      "are in (see helium.unit_labels). Attributes: " +
          all +
          " (the first twelve the columns of helium-props; quality is the vapour mass fraction, z "
          "the compressibility factor; quality, latent_heat and surface_tension are NaN for a "
          "single phase; superfluid_fraction, second_sound and saturation_heat_capacity are "
          "given only for the reference model's saturated superfluid helium); phase "
          "(\"liquid\", \"vapour\", \"supercritical\", \"gas\", \"saturated liquid\", "
          "\"saturated vapour\", \"mixture\", \"superfluid\" (a liquid below the lambda line) or "
          "\"saturated superfluid\", equal to helium.Phase members), units. A mixture "
          "has NaN where the library gives no value for one: " +
          notForMixture + ".",
      96);
}

// A State's pickle: its numbers in the library's units, in the order of the column table (which
// holds every number of a State), its phase and unit system by name, and the molar mass of its
// model (a pickle without it, from before, takes the program's).
py::tuple stateData(const PyState& s) {
  py::list numbers;
  // c.member is a pointer to a member of State, so the numbers are read unconverted and a round
  // trip through pickle loses nothing to unit conversion.
  for (const Column& c : columns) numbers.append(s.state.*c.member);
  // The positions are a format shared with stateFromData: numbers, phase, units, molar mass, then
  // the enthalpy and entropy of the zero. New items belong at the end, with their count accepted
  // there, or older pickles stop loading.
  return py::make_tuple(py::tuple(numbers), phaseName(s.state.phase), unitsText(s.units),
                        s.units.molarMassGPerMol, s.units.zero.enthalpyJPerMol,
                        s.units.zero.entropyJPerMolK);
}

PyState stateFromData(const py::tuple& data) {
  // Three items lack the molar mass and the zero, four lack the zero, six are complete. Five is
  // refused because the two numbers of the zero are stored together.
  if (data.size() != 3 && data.size() != 4 && data.size() != 6) {
    throw py::value_error("not the pickle of a helium.State");
  }
  const auto numbers = data[0].cast<std::vector<double>>();
  // The numbers carry no names and are matched by position, so a pickle with another number of
  // columns cannot be assigned and is refused.
  if (numbers.size() != columnCount) throw py::value_error("not the pickle of a helium.State");
  State state;
  for (std::size_t i = 0; i < columnCount; ++i) state.*columns[i].member = numbers[i];
  const auto phase = data[1].cast<std::string>();
  // The phase is stored by name, not by its code, so reordering the `phases` table does not change
  // what an old pickle means.
  const auto named =
      std::find_if(phases.begin(), phases.end(), [&](Phase p) { return phase == phaseName(p); });
  if (named == phases.end()) throw py::value_error("no phase named '" + phase + "'");
  state.phase = *named;
  present::Units units = unitsNamed(data[2].cast<std::string>());
  // The units' text does not hold the molar mass or the zero, so they are put back after it is
  // parsed. An older pickle keeps the defaults that unitsNamed gives.
  if (data.size() >= 4) units.molarMassGPerMol = data[3].cast<double>();
  if (data.size() == 6) units.zero = {data[4].cast<double>(), data[5].cast<double>()};
  // The constructor works out the displayed values again from the restored numbers and units.
  return PyState(state, units);
}

// The failed rows of a columnar result, turned into StateErrors only when asked for.
struct Failures {
  // `row` in an item is the index in the columnar result, which csvText uses to match errors with
  // rows.
  std::vector<RowError> rows;
};

// A columnar result: (dict of field -> 1-d array, phase codes, error codes, Failures).
py::tuple columnsResult(std::size_t rows, auto&& fill) {
  std::vector<py::array_t<double>> arrays;
  Columns out;
  for (std::size_t j = 0; j < fieldCount; ++j) {
    arrays.emplace_back(static_cast<py::ssize_t>(rows));
    // Points into the numpy buffer, not into the vector's element, so it stays valid when the
    // vector grows and moves its arrays.
    out.values[j] = arrays.back().mutable_data();
  }
  py::array_t<std::int8_t> phase(static_cast<py::ssize_t>(rows));
  py::array_t<std::int8_t> error(static_cast<py::ssize_t>(rows));
  out.phase = phase.mutable_data();
  out.error = error.mutable_data();
  std::vector<RowError> failed;
  {
    // `fill` runs without the interpreter's lock, so it may use plain C++ data and the raw column
    // pointers but no Python object and no raise. The lock is taken back at the end of this scope,
    // also when `fill` throws, before the dict below is built.
    py::gil_scoped_release release;
    failed = fill(out);
  }
  py::dict values;
  for (std::size_t j = 0; j < fieldCount; ++j) values[present::columns[j].key] = arrays[j];
  // The failed rows are moved into one opaque object; no Python exceptions are made for them at
  // this point.
  return py::make_tuple(values, phase, error, Failures{std::move(failed)});
}

using Numbers = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Real numbers (a number or an array of them) as doubles, or this module's TypeError.
Numbers numbersOf(const py::object& given, const char* what) {
  const py::object numpy = py::module_::import("numpy");
  const py::array array = numpy.attr("asarray")(given);
  // numpy's kind letter: i and u are integers, f is floating point. Booleans, complex numbers,
  // text and object arrays have other letters and are refused, where a forced cast might have
  // accepted some of them.
  const char kind = array.dtype().kind();
  if (py::isinstance<py::bool_>(given) || (kind != 'i' && kind != 'u' && kind != 'f')) {
    throw py::type_error(std::string(what) + " must be real numbers, not " +
                         std::string(py::str(array.dtype())));
  }
  // Gives a contiguous array of doubles in C order, converting integers and other float sizes, so
  // that callers may walk over data() with one index.
  return Numbers::ensure(array);
}

py::tuple stateRows(const PyModel& model, std::size_t entryIndex, const Numbers& first,
                    const std::optional<Numbers>& second, const py::object& unitsName,
                    unsigned threads) {
  const Entry& entry = entryAt(entryIndex);
  // Checked ahead of the rest, and before columnsResult allocates a column per field.
  if (static_cast<std::size_t>(first.size()) > maxRowsPerCall) {
    throw py::value_error("more rows than one call computes: split the inputs");
  }
  // computeRows takes its row count from the first input and reads the second at the same index,
  // so a shorter second array would be read past its end.
  if (first.ndim() != 1 || (second && (second->ndim() != 1 || second->size() != first.size()))) {
    throw py::value_error("the inputs must be 1-d arrays of one length");
  }
  // The second input must be given exactly when the entry has a second keyword; a saturation entry
  // has none.
  if ((entry.second != nullptr) != second.has_value()) {
    throw py::value_error("wrong number of inputs for this entry");
  }
  // Built while the interpreter's lock is still held, as reading the units looks at a Python
  // object.
  const present::Units units = unitsOf(model, unitsName);
  const auto rows = static_cast<std::size_t>(first.size());
  // The spans view the numpy memory without copying it. `first` and `second` are held by the
  // caller for the whole call, which keeps the memory alive while the threads read it.
  const std::span<const double> a(first.data(), rows);
  const std::span<const double> b =
      second ? std::span<const double>(second->data(), rows) : std::span<const double>();
  return columnsResult(rows, [&](const Columns& out) {
    return computeRows(model.model, entry, units, a, b, out, threads);
  });
}

// A table of the presentation layer, its numbers in `units`, as a columnar result.
py::tuple tableRows(const PyModel& model, const present::Units& units,
                    const present::TableRequest& request) {
  // An error of the request as a whole raises here. An error of a single row stays in the table
  // and goes to the Failures object below.
  const Table rows = valueOrRaise(present::tableOf(model.model, request, units));
  const std::vector<present::Inputs> known = present::tableInputs(request, units, rows);
  // The states are already computed at this point, with the lock held; the function passed on just
  // stores them, on the calling thread.
  return columnsResult(rows.size(), [&](const Columns& out) {
    std::vector<RowError> failed;
    for (std::size_t i = 0; i < rows.size(); ++i)
      storeRow(rows[i], i, units, out, known[i], failed);
    return failed;
  });
}

// Accepts column keys as well as input keywords, so "pressure" and "p" name the same quantity.
Quantity quantityOf(const std::string& name) {
  if (const auto quantity = quantityNamed(name)) return *quantity;
  throw py::value_error("no property named '" + name + "'");
}

// The CSV text of a columnar result, as helium-props --format csv writes the same rows: its
// values (rows x columns, in `units`), phase codes and failed rows.
std::string csvText(const present::Units& units,
                    const py::array_t<double, py::array::c_style>& values,
                    const py::array_t<std::int8_t, py::array::c_style>& phaseCodes,
                    const Failures& failures) {
  const auto rows = static_cast<std::size_t>(phaseCodes.size());
  if (values.ndim() != 2 || static_cast<std::size_t>(values.shape(0)) != rows ||
      static_cast<std::size_t>(values.shape(1)) != fieldCount) {
    throw py::value_error("the values must be rows x columns");
  }
  // Turns the list of failures into a lookup by row, null for a computed row. at() refuses a
  // failure whose row lies outside the arrays, as when it belongs to another result.
  std::vector<const RowError*> failedAt(rows, nullptr);
  for (const RowError& r : failures.rows) failedAt.at(r.row) = &r;
  std::string text = present::csvHeader(units);
  const double* data = values.data();
  const std::int8_t* phase = phaseCodes.data();
  for (std::size_t i = 0; i < rows; ++i) {
    if (failedAt[i] != nullptr) {
      // A failed row is written from its stored error and inputs; its numbers and phase code in
      // the arrays are not looked at.
      text += present::csvRow(present::failedRow(failedAt[i]->error, failedAt[i]->known, units));
      continue;
    }
    present::Row row;
    // The values are in C order, so a row is fieldCount neighbouring numbers: with 20 columns, row
    // 2 is numbers 40 to 59.
    std::copy(data + i * fieldCount, data + (i + 1) * fieldCount, row.values.begin());
    // A code of -1 without a matching failure turns into a huge index, which at() answers with an
    // exception instead of a read outside the table.
    row.phase = phaseName(phases.at(static_cast<std::size_t>(phase[i])));
    text += present::csvRow(row);
  }
  return text;
}

// Takes the American spelling as well; the comparison is exact, so capitals are refused.
Saturated saturatedNamed(const std::string& name) {
  if (name == "liquid") return Saturated::liquid;
  if (name == "vapour" || name == "vapor") return Saturated::vapour;
  throw py::value_error("saturated must be 'liquid' or 'vapour', not '" + name + "'");
}

}  // namespace

}  // namespace helium::python

PYBIND11_MODULE(_core, m) {
  using namespace helium;
  using namespace helium::python;
  m.doc() = "The C++ interface of helium; use the package helium, not this module.";

  const py::module_ errors = py::module_::import("helium._errors");
  // release() gives up ownership without lowering the reference count, so the class stays alive
  // for the handle that errorObject calls. The same holds for the next line.
  stateErrorType = py::object(errors.attr("StateError")).release();
  coefficientFileErrorMaker = py::object(errors.attr("coefficient_file_error")).release();

  py::class_<PyModel>(m, "Model", R"(A loaded coefficient file: the fluid's equation and range.

Model(path, units="metric") loads the file at path and Model.standard() the installed one:
the coefficient file's equation, the console program's own numbers. Model.reference(path=None)
gives the reference equation of state of helium-4 with that file's range, its own transport
correlations and saturated superfluid helium from observations, the most accurate and the
module's default (helium.default_model()). A file that cannot be loaded raises
helium.CoefficientFileError. `units` is the unit system of every
call on this model that names none ("metric", "si" or "engineering"). The limits are attributes,
always in K and MPa whatever the units.)")
      .def(py::init([](const py::object& path, const py::object& units) {
             // The path is stored as text in the source, so a pathlib.Path and the equal str give
             // models with the same source and pickle.
             return modelFrom({"file", fsPath(path)}, unitsNamed(units));
           }),
           py::arg("path"), py::arg("units") = "metric")
      .def_static(
          "standard",
          [](const py::object& units, const py::object& packageFile) {
            std::optional<std::string> file;
            // None leaves `file` empty, which modelFrom takes as a request for the package's own
            // file.
            if (!packageFile.is_none()) file = fsPath(packageFile);
            return modelFrom({"standard", file}, unitsNamed(units));
          },
          py::arg("units") = "metric", py::arg("package_file") = py::none(),
          R"(The installed coefficient file: $HELIUM_COF when set, else the file installed
with this package (in the build tree: the source tree's data/HELIUM.COF), else beside the
running program, else the configured installation's.)")
      .def_static(
          "reference",
          [](const py::object& path, const py::object& units) {
            std::optional<std::string> file;
            // As in standard(): an empty optional starts the search for the file, and `source`
            // then shows None, not the path found.
            if (!path.is_none()) file = fsPath(path);
            return modelFrom({"reference", file}, unitsNamed(units));
          },
          py::arg("path") = py::none(), py::arg("units") = "metric",
          R"(The reference equation of state of helium-4 (Ortiz Vega, Hall, Holste, Harvey and
Lemmon, 2023; ITS-90 temperatures) behind every entry, table and array, with its own saturation
and critical point naming the phases, the published transport correlations that go with it, and
below the lambda point saturated superfluid helium from observations (1.25 to 2.1768 K; He II
away from saturation is refused, error kind "superfluid"). The range and the melting curve are
those of the coefficient file at path (None: the file Model.standard() finds); h and s are on
that file's zero (equal in the dilute gas at 300 K and 0.101325 MPa). A file that cannot be
loaded raises helium.CoefficientFileError.)")
      .def_property_readonly(
          "is_reference", [](const PyModel& s) { return s.model.kind() == ModelKind::reference; },
          "Whether the model is the reference equation's (Model.reference()).")
      .def_property_readonly(
          "source",
          [](const PyModel& s) {
            const py::object argument =
                s.source.argument ? py::object(py::str(*s.source.argument)) : py::none();
            return py::make_tuple(s.source.kind, argument);
          },
          R"(What the model was made from: ("file", path), ("standard", package_file or
None) or ("reference", path or None). A pickled model is made again from it (Model.standard()
and Model.reference() without a path look for their file again).)")
      .def(py::pickle(
          [](const PyModel& s) {
            const py::object argument =
                s.source.argument ? py::object(py::str(*s.source.argument)) : py::none();
            // The pickle holds how to make the model, not its coefficients, so it is small but
            // needs the file where it is loaded. The shift is left out because it follows from the
            // file and the zero's name.
            return py::make_tuple(py::make_tuple(s.source.kind, argument), unitsText(s.units),
                                  caloricZeroName(s.zero));
          },
          [](const py::tuple& data) {
            // A pickle of two items names no zero and gives a model on its own.
            if (data.size() != 2 && data.size() != 3) {
              throw py::value_error("not the pickle of a helium.Model");
            }
            const auto source = data[0].cast<py::tuple>();
            if (source.size() != 2) throw py::value_error("not the pickle of a helium.Model");
            std::optional<std::string> argument;
            if (!source[1].is_none()) argument = source[1].cast<std::string>();
            // Loads the file again, so unpickling raises CoefficientFileError when the file is
            // missing or broken.
            const PyModel model = modelFrom({source[0].cast<std::string>(), argument},
                                            unitsNamed(data[1].cast<std::string>()));
            // Goes through withZero and not a plain assignment, so that the shift is computed for
            // the model just loaded.
            return data.size() == 3 ? withZero(model, data[2]) : model;
          }))
      .def_property_readonly(
          "units", [](const PyModel& s) { return unitsText(s.units); },
          "The unit system of calls that name none.")
      .def_property_readonly(
          "path",
          [](const PyModel& s) -> py::object {
            // A standard model gives None even when a package_file was passed, as the search may
            // have settled on another file; `source` still shows the argument.
            if (s.source.kind == "standard" || !s.source.argument) return py::none();
            return py::str(*s.source.argument);
          },
          "The file given to Model(path) or Model.reference(path); None for Model.standard() "
          "and Model.reference().")
      .def("with_zero", &withZero, py::arg("zero"),
           R"(The same loaded file with h, e and s of its calls from another zero: "model" (its
own), "nbp" (h = 0 and s = 0 for the saturated liquid at 0.101325 MPa) or "published" (the
reference equation's published constants, close to "nbp"). Inputs h, e and s are taken from
the same zero.)")
      .def_property_readonly(
          "zero", [](const PyModel& s) { return caloricZeroName(s.zero); },
          "Where the h, e and s of its calls are zero: 'model', 'nbp' or 'published'.")
      .def(
          "with_units",
          [](const PyModel& s, const py::object& units) {
            // A copy with its zero and shift kept; just the default units differ, and no file is
            // read.
            PyModel other = s;
            other.units = unitsNamed(units);
            return other;
          },
          py::arg("units"), "The same loaded file with another default unit system.")
      .def_property_readonly("highest_temperature_k",
                             [](const PyModel& s) { return s.model.limits().highestTemperatureK; })
      .def_property_readonly(
          "lowest_temperature_k",
          [](const PyModel& s) { return s.model.limits().lowestTemperatureK; },
          "The lowest temperature of its single-phase states.")
      .def_property_readonly(
          "lowest_saturation_temperature_k",
          [](const PyModel& s) { return s.model.limits().lowestSaturationTemperatureK; },
          "The lowest saturation temperature: the lowest temperature for the coefficient file, "
          "1.25 K (saturated superfluid helium) for the reference model.")
      .def_property_readonly("highest_pressure_mpa",
                             [](const PyModel& s) { return s.model.limits().highestPressureMPa; })
      .def_property_readonly(
          "highest_saturation_temperature_k",
          [](const PyModel& s) { return s.model.limits().highestSaturationTemperatureK; })
      .def_property_readonly(
          "lowest_saturation_pressure_mpa",
          [](const PyModel& s) { return s.model.limits().lowestSaturationPressureMPa; })
      .def_property_readonly(
          "highest_saturation_pressure_mpa",
          [](const PyModel& s) { return s.model.limits().highestSaturationPressureMPa; })
      .def_property_readonly(
          "critical_point", [](const PyModel& s) { return s.model.criticalPoint(); },
          "The critical point the phase names go by (K, MPa, mol/L).")
      .def_property_readonly(
          "lambda_point", [](const PyModel& s) { return s.model.lambdaPoint(); },
          "The lambda point on the saturation curve (K, MPa, mol/L of the saturated liquid).")
      .def("__repr__", [](const PyModel& s) {
        // Python's repr supplies the quotes and escapes, so backslashes or quotes in a path come
        // out as a valid literal.
        const std::string path =
            s.source.argument ? std::string(py::repr(py::str(*s.source.argument))) + ", " : "";
        const std::string where = s.source.kind == "file"        ? "Model(" + path
                                  : s.source.kind == "reference" ? "Model.reference(" + path
                                                                 : std::string("Model.standard(");
        // The default zero is left out; another is shown, though the constructor takes no such
        // argument and with_zero() is the way to set it.
        const std::string zero = s.zero == CaloricZero::model
                                     ? std::string()
                                     : std::string(", zero='") + caloricZeroName(s.zero) + "'";
        return where + "units='" + unitsText(s.units) + "'" + zero + ")";
      });

  py::class_<FixedPoint>(m, "FixedPoint", "A fixed point of the fluid, always in K, MPa and mol/L.")
      .def_readonly("temperature_k", &FixedPoint::temperatureK)
      .def_readonly("pressure_mpa", &FixedPoint::pressureMPa)
      .def_readonly("density_mol_per_l", &FixedPoint::densityMolPerL)
      .def("__repr__", [](const FixedPoint& f) {
        return "FixedPoint(temperature_k=" + shortest(f.temperatureK) +
               ", pressure_mpa=" + shortest(f.pressureMPa) +
               ", density_mol_per_l=" + shortest(f.densityMolPerL) + ")";
      });

  static const std::string stateDoc = stateDocumentation();
  auto state = py::class_<PyState>(m, "State", stateDoc.c_str());
  for (std::size_t i = 0; i < fieldCount; ++i) {
    // One attribute per column of the table. `i` is captured by value because the getter lives on
    // after the loop.
    state.def_property_readonly(present::columns[i].key,
                                [i](const PyState& s) { return s.values[i]; });
  }
  state.def_property_readonly("phase", [](const PyState& s) { return phaseName(s.state.phase); })
      .def_property_readonly("units", [](const PyState& s) { return unitsText(s.units); })
      .def(
          "as_dict",
          [](const PyState& s) {
            // A new dict at each call, so changing it does not touch the state. The numbers are in
            // the state's units, which the dict does not name.
            py::dict d;
            for (std::size_t i = 0; i < fieldCount; ++i) d[present::columns[i].key] = s.values[i];
            d["phase"] = phaseName(s.state.phase);
            return d;
          },
          "The properties and the phase as a dict.")
      .def(
          "in_units",
          [](const PyState& s, const py::object& units) {
            return PyState(s.state, unitsNamed(units).withMolarMass(s.units.molarMassGPerMol));
          },
          py::arg("units"), "The same state with its numbers in another unit system.")
      .def(
          "to_csv",
          [](const PyState& s) {
            // The row is made from the stored state and units, and the heading from the same
            // units, so the labels match the numbers.
            return present::csvHeader(s.units) +
                   present::csvRow(present::stateRow(s.state, s.units));
          },
          "The state as helium-props --format csv writes it: a heading line and one row.")
      .def("__repr__", &stateRepr)
      .def(py::pickle(&stateData, &stateFromData));

  m.def(
      "_state",
      [](const PyModel& model, std::size_t entryIndex, double first, double second,
         const py::object& unitsName) {
        // `entry` is an index in `_entries`. `second` is a plain number and has to be passed for a
        // one-value entry too.
        const Entry& entry = entryAt(entryIndex);
        const present::Units units = unitsOf(model, unitsName);
        // The units that read the inputs also go into the PyState, with the molar mass and the
        // zero's shift, so its numbers come back on the same footing as the inputs. A failed state
        // raises here, unlike in _states, which records it.
        return PyState(
            valueOrRaise(present::stateOf(model.model, *entry.pair, first, second,
                                          entry.side.value_or(Saturated::liquid), units)),
            units);
      },
      py::arg("model"), py::arg("entry"), py::arg("first"), py::arg("second"), py::arg("units"));
  m.def("_states", &stateRows, py::arg("model"), py::arg("entry"), py::arg("first"),
        py::arg("second"), py::arg("units"), py::arg("threads"));
  m.def(
      "_isobar",
      [](const PyModel& model, double p, double t0, double t1, double dt,
         const py::object& unitsName) {
        // The request is filled by position: kind, the value held fixed, start, stop, step, side.
        // The numbers stay in the caller's units, as `units` goes to the table along with them. An
        // isobar has no saturated side to choose; liquid fills the place.
        return tableRows(model, unitsOf(model, unitsName),
                         {present::TableKind::isobar, p, t0, t1, dt, Saturated::liquid});
      },
      py::arg("model"), py::arg("p"), py::arg("T_start"), py::arg("T_stop"), py::arg("T_step"),
      py::arg("units"));
  m.def(
      "_isotherm",
      [](const PyModel& model, double t, double p0, double p1, double dp,
         const py::object& unitsName) {
        // As for the isobar, with the temperature held fixed and the pressure running from start
        // to stop.
        return tableRows(model, unitsOf(model, unitsName),
                         {present::TableKind::isotherm, t, p0, p1, dp, Saturated::liquid});
      },
      py::arg("model"), py::arg("T"), py::arg("p_start"), py::arg("p_stop"), py::arg("p_step"),
      py::arg("units"));
  m.def(
      "_saturation_pressure",
      [](const PyModel& model, double t, const py::object& unitsName) {
        const present::Units units = unitsOf(model, unitsName);
        // The library works in its own units: the temperature is converted before the call and the
        // pressure after it, both with the call's units.
        const double p = valueOrRaise(
            saturationPressure(model.model, toLibrary(Quantity::temperature, t, units)));
        return fromLibrary(Quantity::pressure, p, units);
      },
      py::arg("model"), py::arg("T"), py::arg("units"));
  m.def(
      "_lambda_temperature",
      [](const PyModel& model, double p, const py::object& unitsName) {
        const present::Units units = unitsOf(model, unitsName);
        const double t =
            valueOrRaise(lambdaTemperature(model.model, toLibrary(Quantity::pressure, p, units)));
        return fromLibrary(Quantity::temperature, t, units);
      },
      py::arg("model"), py::arg("p"), py::arg("units"));
  m.def(
      "_saturation_temperature",
      [](const PyModel& model, double p, const py::object& unitsName) {
        const present::Units units = unitsOf(model, unitsName);
        // The pressure is converted as a saturation or table entry, whereas _lambda_temperature
        // uses the conversion's default; keep the argument when copying this call.
        const double t = valueOrRaise(saturationTemperature(
            model.model,
            toLibrary(Quantity::pressure, p, units, present::PressureEntry::saturationOrTable)));
        return fromLibrary(Quantity::temperature, t, units);
      },
      py::arg("model"), py::arg("p"), py::arg("units"));
  m.def(
      "lambda_line_melting_end", [] { return lambdaLineMeltingEnd(); },
      "The lambda line's end on the melting curve (K, MPa).");
  // Takes no model and no units: the argument is in MPa and the result in K, whatever unit system
  // the caller otherwise uses.
  m.def(
      "its90_temperature", [](double p) { return valueOrRaise(its90Temperature(p)); },
      py::arg("p_mpa"),
      "T90 (K) of a helium-4 vapour pressure (MPa) on the ITS-90 scale, 1.25 to 5.0 K; raises "
      "helium.StateError outside it.");
  m.def(
      "its90_pressure", [](double t) { return valueOrRaise(its90Pressure(t)); }, py::arg("T_k"),
      "The helium-4 vapour pressure (MPa) of T90 (K) on the ITS-90 scale, 1.25 to 5.0 K; raises "
      "helium.StateError outside it.");
  m.def(
      "_saturation_table",
      [](const PyModel& model, double t0, double t1, double dt, const py::object& phase,
         const py::object& unitsName) {
        // The curve itself ties pressure to temperature, so there is no value to hold fixed and
        // 0.0 fills its place. The side is checked before the table is computed.
        return tableRows(model, unitsOf(model, unitsName),
                         {present::TableKind::saturation, 0.0, t0, t1, dt,
                          saturatedNamed(textOf(phase, "saturated must be 'liquid' or 'vapour'"))});
      },
      py::arg("model"), py::arg("T_start"), py::arg("T_stop"), py::arg("T_step"),
      py::arg("saturated"), py::arg("units"));

  // `units` is plain text here, so a dict must first go through _units_text. The values may be
  // cast and copied into C order, which csvText relies on when it steps through them.
  m.def("_csv", [](const std::string& units,
                   const py::array_t<double, py::array::c_style | py::array::forcecast>& values,
                   const py::array_t<std::int8_t, py::array::c_style>& phaseCodes,
                   const Failures& failures) {
    return csvText(unitsNamed(units), values, phaseCodes, failures);
  });
  // The length is available without making an exception object, so a caller can cheaply ask
  // whether rows failed.
  py::class_<Failures>(m, "_Failures")
      .def("__len__", [](const Failures& f) { return f.rows.size(); })
      .def("items", [](const Failures& f) {
        py::list items;
        // New StateError instances are made at each call, paired with their row numbers and not
        // raised.
        for (const RowError& r : f.rows) items.append(py::make_tuple(r.row, errorObject(r.error)));
        return items;
      });

  py::list entryList;
  for (const Entry& e : entries()) {
    const auto optional = [](const char* text) -> py::object {
      if (text == nullptr) return py::none();
      return py::str(text);
    };
    // The position in this list is the `entry` number that _state and _states expect, so it must
    // follow entries() without sorting or filtering. Missing keywords become None.
    entryList.append(py::make_tuple(e.first, optional(e.second), optional(e.saturated)));
  }
  m.attr("_entries") = entryList;
  py::list fieldNames;
  for (const present::Column& c : present::columns) fieldNames.append(c.key);
  // In the order of the column table, which is the order csvText expects for the columns of its
  // values.
  m.attr("_fields") = py::tuple(fieldNames);
  py::list phaseNames;
  for (const Phase p : phases) phaseNames.append(phaseName(p));
  // Indexed by phase code: code 2 gives the name of Phase::supercritical. A failed row's -1 must
  // be sorted out first, since in Python it would pick the last name.
  m.attr("_phase_names") = py::tuple(phaseNames);
  py::list kindNames;
  for (const ErrorKind k : errorKinds) kindNames.append(errorKindName(k));
  // Indexed by error code in the same way: code 2 gives the name of ErrorKind::solid, and -1 marks
  // a computed row.
  m.attr("_error_kind_names") = py::tuple(kindNames);
  py::list unitNames;
  for (const UnitSystem u : present::unitSystems) unitNames.append(present::unitSystemName(u));
  m.attr("_unit_systems") = py::tuple(unitNames);
  // {"p": ("Pa", "kPa", ...), "T": ...}: the units each key of units= can choose.
  py::dict unitChoices;
  for (const present::UnitKey& key : present::unitKeys) {
    py::list names;
    for (const present::Unit& unit : present::unitTable) {
      // Units are matched to a key by quantity, so a unit added to unitTable shows up under its
      // key without a change here.
      if (unit.quantity == key.quantity) names.append(unit.name);
    }
    unitChoices[key.key] = py::tuple(names);
  }
  m.attr("_unit_choices") = unitChoices;
  // The limit that stateRows enforces, given to Python so that inputs can be checked before they
  // are broadcast to full arrays.
  m.attr("_max_rows") = maxRowsPerCall;
  // Turns either form, dict or text, into the library's own text for it, and raises ValueError for
  // units it does not know.
  m.def("_units_text", [](const py::object& units) { return unitsText(unitsNamed(units)); });
  m.def(
      "unit_labels",
      [](const py::object& name) {
        const present::Units units = unitsNamed(name);
        py::dict labels;
        for (const present::Column& c : present::columns)
          labels[c.key] = unitLabel(c.quantity, units);
        // Input keywords are added to the same dict, so "p" can be looked up as well as
        // "pressure".
        for (const present::InputInfo& i : present::inputs)
          labels[i.keyword()] = unitLabel(i.quantity(), units);
        return labels;
      },
      py::arg("units") = "metric",
      R"(The unit of every property (and input keyword) in a unit system, e.g. {"pressure": "MPa", ...}.)");
  m.def(
      "convert",
      [](const py::object& property, const py::object& given, const py::object& from,
         const py::object& to) {
        const Quantity quantity =
            quantityOf(textOf(property, "property must be a name of helium.PROPERTIES"));
        const Numbers values = numbersOf(given, "values");
        // No model takes part, so the conversion uses the molar mass and zero that unitsNamed
        // gives and not those of a loaded file.
        const present::Units source = unitsNamed(from);
        const present::Units target = unitsNamed(to);
        // Keeps the shape of the input, so a single number comes back as an array without
        // dimensions, holding one value.
        py::array_t<double> result(values.request().shape);
        const double* in = values.data();
        double* out = result.mutable_data();
        for (py::ssize_t i = 0; i < values.size(); ++i) {
          // Goes through the library's unit in two steps: 1 bar becomes 0.1 MPa and then 100 kPa.
          // One flat index serves both arrays because both are contiguous and in C order.
          out[i] = fromLibrary(quantity, toLibrary(quantity, in[i], source), target);
        }
        return result;
      },
      py::arg("property"), py::arg("values"), py::arg("from_units"), py::arg("to_units"),
      R"(Numbers of a property (a name of helium.PROPERTIES, or p, T, rho) from one unit system
to another, through the library's units, as the module converts inputs and outputs.)");
  m.attr("__version__") = versionString();
}
