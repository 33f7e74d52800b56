// helium-accuracy: measures a coefficient file against the reference tables through the
// program's own solvers and property functions, prints the figures by region and checks them
// against the bounds of the shipped file (exit status 1 when a bound is broken). Beside it, the
// library's reference model (Model::reference with that file's range and transport) measured
// through the public entries, held to its tables' rounding.
//
//   helium-accuracy [--cof FILE] [--model file|reference|both] [--states CSV]...
//                   [--saturation CSV]... [--map CSV] [--no-grid]
//   helium-accuracy --cof FILE --against SHIPPED [--map CSV]
//
// Without --states/--saturation it measures every reference table in data/ (fit and check
// rows together). With both models (the default) it also prints the two side by side as the
// README's table. With --against it compares FILE (a refit) with SHIPPED on the check states:
// properties, fluid constants and every accuracy figure within the tolerances of
// file_comparison.hpp, the bounds and recorded ceilings held (exit status 1 when not).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "accuracy.hpp"
#include "coefficients/coefficients.hpp"
#include "file_comparison.hpp"
#include "helium/properties.hpp"
#include "model_accuracy.hpp"

namespace fs = std::filesystem;
using namespace helium;

int main(int argc, char** argv) {
  const fs::path data = fs::path(HELIUM_SOURCE_DIR) / "data";
  fs::path cof = data / "HELIUM.COF";
  fs::path map = data / "temperature-map.csv";
  fs::path against;
  std::vector<fs::path> states;
  std::vector<fs::path> saturation;
  bool grid = true;
  std::string models = "both";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--cof" && hasValue) {
      cof = argv[++i];
    } else if (arg == "--states" && hasValue) {
      states.emplace_back(argv[++i]);
    } else if (arg == "--saturation" && hasValue) {
      saturation.emplace_back(argv[++i]);
    } else if (arg == "--map" && hasValue) {
      map = argv[++i];
    } else if (arg == "--against" && hasValue) {
      against = argv[++i];
    } else if (arg == "--model" && hasValue &&
               (std::string(argv[i + 1]) == "file" || std::string(argv[i + 1]) == "reference" ||
                std::string(argv[i + 1]) == "both")) {
      models = argv[++i];
    } else if (arg == "--no-grid") {
      grid = false;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--cof FILE] [--model file|reference|both] [--states CSV]... "
                   "[--saturation CSV]... [--map CSV] [--no-grid]\n"
                   "       %s --cof FILE --against SHIPPED [--map CSV]\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  if (states.empty()) {
    states = {data / "reference" / "reference-states-fit.csv",
              data / "check" / "reference-states-check.csv"};
  }
  if (saturation.empty()) {
    saturation = {data / "reference" / "reference-saturation-fit.csv",
                  data / "check" / "reference-saturation-check.csv"};
  }
  try {
    const auto file = coefficients::loadCoefficientsFromPath(cof);
    if (!against.empty()) {
      const auto shipped = coefficients::loadCoefficientsFromPath(against);
      const auto comparison = accuracy::compareCoefficientFiles(
          file, shipped, accuracy::checkMeasurementInputs(data, accuracy::readTemperatureMap(map)),
          accuracy::withUnstableStateCeiling(accuracy::withGapCeilings(
              accuracy::shippedFileBounds(), accuracy::shippedFileGaps())));
      std::printf("%s against %s\n%s", cof.string().c_str(), against.string().c_str(),
                  accuracy::formatComparison(comparison).c_str());
      if (!comparison.faults.empty()) return 1;
      std::printf("the same fit: every property and figure within its tolerance\n");
      return 0;
    }
    accuracy::MeasurementInputs inputs;
    for (const auto& path : states) {
      const auto rows = accuracy::readReferenceStates(path);
      inputs.states.insert(inputs.states.end(), rows.begin(), rows.end());
    }
    for (const auto& path : saturation) {
      const auto rows = accuracy::readReferenceSaturation(path);
      inputs.saturation.insert(inputs.saturation.end(), rows.begin(), rows.end());
    }
    inputs.saturationFull = accuracy::sortedByTemperature(inputs.saturation);
    inputs.temperatureMap = accuracy::readTemperatureMap(map);
    inputs.runGrid = grid;
    inputs.threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    bool broken = false;
    const auto report = [&broken](const std::vector<std::string>& faults, const char* held) {
      for (const auto& fault : faults) std::printf("BOUND BROKEN: %s\n", fault.c_str());
      if (faults.empty()) std::printf("%s\n", held);
      broken = broken || !faults.empty();
    };
    accuracy::Measurement fileMeasurement, referenceMeasurement;
    if (models != "reference") {
      fileMeasurement = accuracy::measure(file.table, inputs);
      std::printf("coefficient file %s\n%s", cof.string().c_str(),
                  accuracy::formatReport(fileMeasurement).c_str());
      report(accuracy::boundViolations(fileMeasurement, accuracy::shippedFileBounds()),
             "all bounds of the shipped file hold");
    }
    if (models != "file") {
      const Result<Model> reference = Model::reference(cof);
      if (!reference) throw std::runtime_error(reference.error().message);
      referenceMeasurement = accuracy::measureModel(*reference, inputs);
      const FixedPoint critical = reference->criticalPoint();
      std::printf(
          "%sreference model (range and transport of %s; its critical point %.5f K, %.6g MPa)\n"
          "%s",
          models == "both" ? "\n" : "", cof.string().c_str(), critical.temperatureK,
          critical.pressureMPa, accuracy::formatReport(referenceMeasurement).c_str());
      report(accuracy::referenceModelViolations(referenceMeasurement),
             "the reference model is within its tables' rounding, no state refused");
    }
    if (models == "both") {
      std::printf("\n%s",
                  accuracy::formatModelTable(fileMeasurement, referenceMeasurement).c_str());
    }
    return broken ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "helium-accuracy: %s\n", error.what());
    return 2;
  }
}
