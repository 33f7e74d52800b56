// _helium_accuracy: the accuracy library of tools/accuracy for the accuracy pictures
// (tools/accuracy/plot_accuracy.py). Each reference state goes through the program path that
// helium-accuracy measures: the program temperature of its reference temperature, the density
// solver with its starting values, the property functions, the saturated densities as the
// saturation dialogue computes them. Not installed: it is a tool of the source tree.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "coefficients/coefficients.hpp"
#include "eos/eos.hpp"
#include "phase/solvers.hpp"
#include "reference_data.hpp"

namespace py = pybind11;
namespace acc = helium::accuracy;

namespace {

double percent(double value, double reference) {
  return (value / reference - 1.0) * 100.0;
}

py::array_t<double> array(const std::vector<double>& values) {
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

// Signed deviations in % of density, cp and w of every state of the tables, with where it lies.
py::dict states(const std::string& cof, const std::vector<std::string>& tables,
                const std::string& map) {
  const auto file = helium::coefficients::loadCoefficientsFromPath(cof);
  const acc::TemperatureMap temperatureMap = acc::readTemperatureMap(map);
  std::vector<double> referenceT, programT, pressure, density, cp, w;
  std::vector<std::string> region;
  for (const std::string& table : tables) {
    for (const acc::ReferenceState& s : acc::readReferenceStates(table)) {
      const double t = acc::programTemperature(temperatureMap, s.temperature);
      const double rho = helium::phase::densityFromPressureTemperature(
          file.table, s.pressure / acc::megapascalPerAtm, t);
      const bool found = rho > 0.0 && std::isfinite(rho);
      const double nan = std::nan("");
      referenceT.push_back(s.temperature);
      programT.push_back(t);
      pressure.push_back(s.pressure);
      region.emplace_back(acc::regionName(acc::regionOfState(s, t)));
      density.push_back(found ? percent(rho, s.density) : nan);
      cp.push_back(found ? percent(helium::eos::isobaricHeatCapacity(file.table, rho, t),
                                   s.isobaricHeatCapacity)
                         : nan);
      w.push_back(found ? percent(helium::eos::soundSpeed(file.table, rho, t), s.soundSpeed) : nan);
    }
  }
  py::dict result;
  result["reference_temperature"] = array(referenceT);
  result["temperature"] = array(programT);
  result["pressure"] = array(pressure);
  result["region"] = region;
  result["density"] = array(density);
  result["cp"] = array(cp);
  result["w"] = array(w);
  return result;
}

// Signed deviations in % of the saturated liquid and vapour densities (NaN where no root).
py::dict saturation(const std::string& cof, const std::vector<std::string>& tables,
                    const std::string& map) {
  const auto file = helium::coefficients::loadCoefficientsFromPath(cof);
  const acc::TemperatureMap temperatureMap = acc::readTemperatureMap(map);
  std::vector<double> programT, liquid, vapour;
  for (const std::string& table : tables) {
    for (const acc::ReferenceSaturation& s : acc::readReferenceSaturation(table)) {
      const double t = acc::programTemperature(temperatureMap, s.temperature);
      const acc::SaturatedDensities pair = acc::saturatedDensitiesAt(file.table, t);
      programT.push_back(t);
      liquid.push_back(pair.liquid > 0.0 ? percent(pair.liquid, s.liquidDensity) : std::nan(""));
      vapour.push_back(pair.vapor > 0.0 ? percent(pair.vapor, s.vapourDensity) : std::nan(""));
    }
  }
  py::dict result;
  result["temperature"] = array(programT);
  result["liquid"] = array(liquid);
  result["vapour"] = array(vapour);
  return result;
}

// The shipped file's bounds: {region: {quantity: (95th percentile, maximum)}} in |%|, negative
// where a figure is not bounded; the saturated densities' maxima and their temperature range.
py::dict bounds() {
  const acc::Bounds b = acc::shippedFileBounds();
  py::dict regions;
  for (std::size_t r = 0; r < acc::regionCount; ++r) {
    py::dict quantities;
    for (std::size_t q = 0; q < acc::quantityCount; ++q) {
      const auto& bound = b.figures[r][q];
      quantities[acc::quantityName(static_cast<acc::Quantity>(q))] =
          py::make_tuple(bound.p95, bound.max);
    }
    regions[acc::regionName(static_cast<acc::Region>(r))] = quantities;
  }
  py::dict result;
  result["regions"] = regions;
  result["saturated_liquid_max"] = b.saturatedLiquidMax;
  result["saturated_vapour_max"] = b.saturatedVaporMax;
  result["saturation_range"] =
      py::make_tuple(b.saturationLowTemperature, b.saturationHighTemperature);
  return result;
}

}  // namespace

PYBIND11_MODULE(_helium_accuracy, m) {
  m.doc() = "The accuracy measurement of tools/accuracy, state by state, for its pictures.";
  m.def("states", &states, py::arg("cof"), py::arg("tables"), py::arg("temperature_map"));
  m.def("saturation", &saturation, py::arg("cof"), py::arg("tables"), py::arg("temperature_map"));
  m.def("bounds", &bounds);
  py::list names;
  for (std::size_t q = 0; q < acc::quantityCount; ++q) {
    names.append(acc::quantityName(static_cast<acc::Quantity>(q)));
  }
  m.attr("quantity_names") = names;
}
