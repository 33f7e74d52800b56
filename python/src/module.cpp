// helium._core: the public C++ interface as a Python extension. States, tables and the loaded
// coefficient file are the library's; this file only converts arguments and results and runs
// array loops without the interpreter's lock. The Python package (helium/__init__.py) builds the
// keyword entry, the columnar results and the errors' Python side on top of it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compute.hpp"
#include "helium/properties.hpp"
#include "units.hpp"

namespace py = pybind11;

namespace helium::python {

namespace {

// A loaded coefficient file with the unit system its calls use unless they name another.
struct PyModel {
  Model model;
  UnitSystem units;
  std::string path;
};

// One state of the library with its numbers in a unit system.
struct PyState {
  State state;
  Values values;
  UnitSystem units;
  PyState(const State& s, UnitSystem u) : state(s), values(valuesOf(s, u)), units(u) {}
};

UnitSystem unitsNamed(const std::string& name) {
  if (const auto units = unitSystemNamed(name)) return *units;
  throw py::value_error("unknown unit system '" + name + "' (metric, si or engineering)");
}

UnitSystem unitsOf(const PyModel& model, const py::object& units) {
  if (units.is_none()) return model.units;
  if (!py::isinstance<py::str>(units)) {
    throw py::type_error("units must be 'metric', 'si' or 'engineering', not " +
                         std::string(py::str(units.get_type().attr("__name__"))));
  }
  return unitsNamed(units.cast<std::string>());
}

// helium._errors.StateError / CoefficientFileError, held for the module's lifetime.
py::handle stateErrorType;
py::handle coefficientFileErrorType;

py::object errorObject(const Error& error) {
  const py::handle type =
      error.kind == ErrorKind::coefficientFile ? coefficientFileErrorType : stateErrorType;
  py::object instance =
      type(error.message, errorKindName(error.kind), error.lowerLimit, error.upperLimit);
  if (error.kind == ErrorKind::coefficientFile) {
    instance.attr("error_class") = error.errorClass;
    instance.attr("error_code") = error.errorCode;
  }
  return instance;
}

[[noreturn]] void raise(const Error& error) {
  const py::object instance = errorObject(error);
  PyErr_SetObject(instance.get_type().ptr(), instance.ptr());
  throw py::error_already_set();
}

template <typename T>
T valueOrRaise(Result<T> result) {
  if (!result.ok()) raise(result.error());
  return std::move(result).value();
}

const Entry& entryAt(std::size_t index) {
  if (index >= entries.size()) throw py::index_error("no such entry");
  return entries[index];
}

std::string shortest(double x) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

std::string stateRepr(const PyState& s) {
  std::string text = "State(";
  for (std::size_t i = 0; i < fieldCount; ++i) {
    text += std::string(fields[i].name) + '=' + shortest(s.values[i]);
    const char* unit = unitLabel(fields[i].quantity, s.units);
    if (std::string_view(unit) != "-") text += std::string(" ") + unit;
    text += ", ";
  }
  return text + "phase='" + phaseName(s.state.phase) + "', units='" + unitSystemName(s.units) +
         "')";
}

// The failed rows of a columnar result, turned into StateErrors only when asked for.
struct Failures {
  std::vector<RowError> rows;
};

// A columnar result: (dict of field -> 1-d array, phase codes, error codes, Failures).
py::tuple columnsResult(std::size_t rows, auto&& fill) {
  std::vector<py::array_t<double>> arrays;
  Columns out;
  for (std::size_t j = 0; j < fieldCount; ++j) {
    arrays.emplace_back(static_cast<py::ssize_t>(rows));
    out.values[j] = arrays.back().mutable_data();
  }
  py::array_t<std::int8_t> phase(static_cast<py::ssize_t>(rows));
  py::array_t<std::int8_t> error(static_cast<py::ssize_t>(rows));
  out.phase = phase.mutable_data();
  out.error = error.mutable_data();
  std::vector<RowError> failed;
  {
    py::gil_scoped_release release;
    failed = fill(out);
  }
  py::dict values;
  for (std::size_t j = 0; j < fieldCount; ++j) values[fields[j].name] = arrays[j];
  return py::make_tuple(values, phase, error, Failures{std::move(failed)});
}

using Input = py::array_t<double, py::array::c_style | py::array::forcecast>;

py::tuple stateRows(const PyModel& model, std::size_t entryIndex, const Input& first,
                    const std::optional<Input>& second, const py::object& unitsName,
                    unsigned threads) {
  const Entry& entry = entryAt(entryIndex);
  if (first.ndim() != 1 || (second && (second->ndim() != 1 || second->size() != first.size()))) {
    throw py::value_error("the inputs must be 1-d arrays of one length");
  }
  if ((entry.second != nullptr) != second.has_value()) {
    throw py::value_error("wrong number of inputs for this entry");
  }
  const UnitSystem units = unitsOf(model, unitsName);
  const auto rows = static_cast<std::size_t>(first.size());
  const std::span<const double> a(first.data(), rows);
  const std::span<const double> b =
      second ? std::span<const double>(second->data(), rows) : std::span<const double>();
  return columnsResult(rows, [&](const Columns& out) {
    return computeRows(model.model, entry, units, a, b, out, threads);
  });
}

py::tuple tableRows(UnitSystem units, Result<Table> table) {
  const Table rows = valueOrRaise(std::move(table));
  return columnsResult(rows.size(), [&](const Columns& out) {
    std::vector<RowError> failed;
    for (std::size_t i = 0; i < rows.size(); ++i) storeRow(rows[i], i, units, out, failed);
    return failed;
  });
}

Quantity quantityNamed(const std::string& name) {
  for (const Field& f : fields) {
    if (name == f.name) return f.quantity;
  }
  for (const Keyword& k : keywords) {
    if (name == k.name) return k.quantity;
  }
  throw py::value_error("no property named '" + name + "'");
}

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
  stateErrorType = py::object(errors.attr("StateError")).release();
  coefficientFileErrorType = py::object(errors.attr("CoefficientFileError")).release();

  py::class_<PyModel>(m, "Model", R"(A loaded coefficient file: the fluid's equation and range.

Model(path, units="metric") loads the file at path; Model.standard() the installed one. A file
that cannot be loaded raises helium.CoefficientFileError. `units` is the unit system of every
call on this model that names none ("metric", "si" or "engineering"). The limits are attributes,
always in K and MPa whatever the units.)")
      .def(py::init([](const py::object& path, const std::string& units) {
             const std::string text = py::str(py::module_::import("os").attr("fspath")(path));
             return PyModel{valueOrRaise(Model::fromFile(text)), unitsNamed(units), text};
           }),
           py::arg("path"), py::arg("units") = "metric")
      .def_static(
          "standard",
          [](const std::string& units, const py::object& packageFile) {
            std::string file;
            if (packageFile.is_none()) {
              file = py::str(
                  py::module_::import("helium._location").attr("package_coefficient_file")());
            } else {
              file = py::str(py::module_::import("os").attr("fspath")(packageFile));
            }
            return PyModel{valueOrRaise(Model::standard(file)), unitsNamed(units), ""};
          },
          py::arg("units") = "metric", py::arg("package_file") = py::none(),
          R"(The installed coefficient file: $HELIUM_COF when set, else the file installed
with this package (in the build tree: the source tree's data/HELIUM.COF), else beside the
running program, else the configured installation's.)")
      .def_property_readonly(
          "units", [](const PyModel& s) { return unitSystemName(s.units); },
          "The unit system of calls that name none.")
      .def_property_readonly(
          "path",
          [](const PyModel& s) -> py::object {
            if (s.path.empty()) return py::none();
            return py::str(s.path);
          },
          "The file given to Model(path); None for Model.standard().")
      .def(
          "with_units",
          [](const PyModel& s, const std::string& units) {
            return PyModel{s.model, unitsNamed(units), s.path};
          },
          py::arg("units"), "The same loaded file with another default unit system.")
      .def_property_readonly("highest_temperature_k",
                             [](const PyModel& s) { return s.model.limits().highestTemperatureK; })
      .def_property_readonly(
          "lowest_temperature_k",
          [](const PyModel& s) { return s.model.limits().lowestTemperatureK; },
          "Also the lowest saturation temperature.")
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
        const std::string where = s.path.empty()
                                      ? "Model.standard("
                                      : "Model(" + std::string(py::repr(py::str(s.path))) + ", ";
        return where + "units='" + unitSystemName(s.units) + "')";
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

  auto state = py::class_<PyState>(m, "State", R"(One state: its properties (helium.PROPERTIES),
its phase and the unit system its numbers are in (see helium.unit_labels). Attributes: pressure,
temperature, density, internal_energy, enthalpy, entropy, isochoric_heat_capacity,
isobaric_heat_capacity, sound_speed, viscosity, thermal_conductivity, dielectric_constant (the
columns of helium-props), then quality (vapour mass fraction; NaN for a single phase), z
(compressibility factor), joule_thomson, isothermal_compressibility, volume_expansivity,
thermal_diffusivity, prandtl_number and latent_heat (NaN for a single phase); phase ("liquid",
"vapour", "supercritical", "gas", "saturated liquid", "saturated vapour" or "mixture", equal to
helium.Phase members), units. A mixture has NaN where the library gives no value for one: cv,
cp, sound speed, viscosity, conductivity, dielectric constant and the derived columns but z.)");
  for (std::size_t i = 0; i < fieldCount; ++i) {
    state.def_property_readonly(fields[i].name, [i](const PyState& s) { return s.values[i]; });
  }
  state.def_property_readonly("phase", [](const PyState& s) { return phaseName(s.state.phase); })
      .def_property_readonly("units", [](const PyState& s) { return unitSystemName(s.units); })
      .def(
          "as_dict",
          [](const PyState& s) {
            py::dict d;
            for (std::size_t i = 0; i < fieldCount; ++i) d[fields[i].name] = s.values[i];
            d["phase"] = phaseName(s.state.phase);
            return d;
          },
          "The properties and the phase as a dict.")
      .def(
          "in_units",
          [](const PyState& s, const std::string& units) {
            return PyState(s.state, unitsNamed(units));
          },
          py::arg("units"), "The same state with its numbers in another unit system.")
      .def("__repr__", &stateRepr);

  m.def(
      "_state",
      [](const PyModel& model, std::size_t entryIndex, double first, double second,
         const py::object& unitsName) {
        const Entry& entry = entryAt(entryIndex);
        const UnitSystem units = unitsOf(model, unitsName);
        const double a = toLibrary(quantityOf(entry.first), first, units, entry.pressureEntry);
        const double b = entry.second == nullptr ? 0.0
                                                 : toLibrary(quantityOf(entry.second), second,
                                                             units, entry.pressureEntry);
        return PyState(valueOrRaise(entry.solve(model.model, a, b)), units);
      },
      py::arg("model"), py::arg("entry"), py::arg("first"), py::arg("second"), py::arg("units"));
  m.def("_states", &stateRows, py::arg("model"), py::arg("entry"), py::arg("first"),
        py::arg("second"), py::arg("units"), py::arg("threads"));
  m.def(
      "_isobar",
      [](const PyModel& model, double p, double t0, double t1, double dt,
         const py::object& unitsName) {
        const UnitSystem units = unitsOf(model, unitsName);
        const auto table = PressureEntry::saturationOrTable;
        return tableRows(units, isobar(model.model, toLibrary(Quantity::pressure, p, units, table),
                                       toLibrary(Quantity::temperature, t0, units),
                                       toLibrary(Quantity::temperature, t1, units),
                                       toLibrary(Quantity::temperatureDifference, dt, units)));
      },
      py::arg("model"), py::arg("p"), py::arg("T_start"), py::arg("T_stop"), py::arg("T_step"),
      py::arg("units"));
  m.def(
      "_isotherm",
      [](const PyModel& model, double t, double p0, double p1, double dp,
         const py::object& unitsName) {
        const UnitSystem units = unitsOf(model, unitsName);
        const auto table = PressureEntry::saturationOrTable;
        return tableRows(units, isotherm(model.model, toLibrary(Quantity::temperature, t, units),
                                         toLibrary(Quantity::pressure, p0, units, table),
                                         toLibrary(Quantity::pressure, p1, units, table),
                                         toLibrary(Quantity::pressure, dp, units, table)));
      },
      py::arg("model"), py::arg("T"), py::arg("p_start"), py::arg("p_stop"), py::arg("p_step"),
      py::arg("units"));
  m.def(
      "_saturation_pressure",
      [](const PyModel& model, double t, const py::object& unitsName) {
        const UnitSystem units = unitsOf(model, unitsName);
        const double p = valueOrRaise(
            saturationPressure(model.model, toLibrary(Quantity::temperature, t, units)));
        return fromLibrary(Quantity::pressure, p, units);
      },
      py::arg("model"), py::arg("T"), py::arg("units"));
  m.def(
      "_saturation_table",
      [](const PyModel& model, double t0, double t1, double dt, const std::string& phase,
         const py::object& unitsName) {
        const UnitSystem units = unitsOf(model, unitsName);
        return tableRows(units,
                         saturationTable(model.model, toLibrary(Quantity::temperature, t0, units),
                                         toLibrary(Quantity::temperature, t1, units),
                                         toLibrary(Quantity::temperatureDifference, dt, units),
                                         saturatedNamed(phase)));
      },
      py::arg("model"), py::arg("T_start"), py::arg("T_stop"), py::arg("T_step"),
      py::arg("saturated"), py::arg("units"));

  py::class_<Failures>(m, "_Failures")
      .def("__len__", [](const Failures& f) { return f.rows.size(); })
      .def("items", [](const Failures& f) {
        py::list items;
        for (const RowError& r : f.rows) items.append(py::make_tuple(r.row, errorObject(r.error)));
        return items;
      });

  py::list entryList;
  for (const Entry& e : entries) {
    const auto optional = [](const char* text) -> py::object {
      if (text == nullptr) return py::none();
      return py::str(text);
    };
    entryList.append(py::make_tuple(e.first, optional(e.second), optional(e.saturated)));
  }
  m.attr("_entries") = entryList;
  py::list fieldNames;
  for (const Field& f : fields) fieldNames.append(f.name);
  m.attr("_fields") = py::tuple(fieldNames);
  py::list phaseNames;
  for (const Phase p : phases) phaseNames.append(phaseName(p));
  m.attr("_phase_names") = py::tuple(phaseNames);
  py::list kindNames;
  for (const ErrorKind k : errorKinds) kindNames.append(errorKindName(k));
  m.attr("_error_kind_names") = py::tuple(kindNames);
  py::list unitNames;
  for (const UnitSystem u : unitSystems) unitNames.append(unitSystemName(u));
  m.attr("_unit_systems") = py::tuple(unitNames);
  m.def(
      "unit_labels",
      [](const std::string& name) {
        const UnitSystem units = unitsNamed(name);
        py::dict labels;
        for (const Field& f : fields) labels[f.name] = unitLabel(f.quantity, units);
        for (const Keyword& k : keywords) labels[k.name] = unitLabel(k.quantity, units);
        return labels;
      },
      py::arg("units") = "metric",
      R"(The unit of every property (and input keyword) in a unit system, e.g. {"pressure": "MPa", ...}.)");
  m.def(
      "convert",
      [](const std::string& property, const Input& values, const std::string& from,
         const std::string& to) {
        const Quantity quantity = quantityNamed(property);
        const UnitSystem source = unitsNamed(from);
        const UnitSystem target = unitsNamed(to);
        py::array_t<double> result(values.request().shape);
        const double* in = values.data();
        double* out = result.mutable_data();
        for (py::ssize_t i = 0; i < values.size(); ++i) {
          out[i] = fromLibrary(quantity, toLibrary(quantity, in[i], source), target);
        }
        return result;
      },
      py::arg("property"), py::arg("values"), py::arg("from_units"), py::arg("to_units"),
      R"(Numbers of a property (a name of helium.PROPERTIES, or p, T, rho) from one unit system
to another, through the library's units, as the module converts inputs and outputs.)");
  m.attr("__version__") = versionString();
}
