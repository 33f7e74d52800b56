// helium-fit: fits the three coefficient sets of the equation of state to the reference
// tables (on the program's temperature scale) and writes the coefficient file.
//
//   helium-fit [--out FILE] [--map CSV] [--check | --verify-bytes] [--weight NAME=VALUE]...
//              [--gamma1|2|3 G,G,...]
//
// Without options it regenerates data/HELIUM.COF from the committed tables. --map fits on the
// temperature map of CSV instead of data/temperature-map.csv (the check states are measured on
// it too). --check runs a short fit (fixed gammas, few refinement steps), writes it to a
// temporary file, reads it back through the program's loader and measures it: a quick proof
// that the fitter works. --verify-bytes fits to a temporary file and compares it byte for byte
// with data/HELIUM.COF (exit status 1 when they differ): only the machine and build that wrote
// the file can expect that, since the last digits of a fit follow the processor's libm. CI
// compares a refit by its properties instead (helium-accuracy --against).

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "coefficients/coefficients.hpp"
#include "cof_writer.hpp"
#include "eos/reference_equation.hpp"
#include "fit_data.hpp"
#include "stages.hpp"

namespace fs = std::filesystem;
using namespace helium;

namespace {

struct Settings {
  fit::FitWeights weights;
  std::vector<double> gammaSet1{-0.01137};
  std::vector<double> gammaSet2{-0.004424};
  // The linear cost alone picks about -0.0012, but a smaller |gamma| leaves set 3 closer to
  // the caloric rows from 100 K up once the robust stage has run: fixed rather than scanned.
  std::vector<double> gammaSet3{-0.0007647};
  fit::RefinementSettings refinement;
  double setThreeLowestTemperature = 12.47;  // K, set 3 is fitted to the states from here up
  // Set 3's caloric residuals are held tighter than the loss scale in sigma assumes: a larger
  // scale keeps its systematic high-pressure misses from being treated as outliers.
  double setThreeCaloricLossScale = 43.39;
  // Quantile-targeted reweighting of the nonlinear stages (rounds 0: none).
  struct Quantiles {
    int rounds = 0;
    double low = 0.8, high = 0.97;
    double cpBoost = 1.3, wBoost = 1.3, discount = 0.7;  // the targeted region
    // Guards of figures near their bounds, boosts only (1: not guarded). Low sets: caloric =
    // liquid below 5.2 K cp and w, density = vapour below 5.2 K, liquidDensity = liquid below
    // 5.2 K; set 3: caloric = 15-100 K cp, density = 100-1500 K.
    double guardCaloric = 1.0, guardDensity = 1.0, guardLiquidDensity = 1.0;
  };
  // Reweighting the low sets lowers the 5.2-15 K cp and w p95 but always pushes a figure below
  // 5.2 K past its bound: off. Set 3's brings the 100-1500 K cp p95 within its bound; its
  // guards hold the 100-1500 K densities and the 15-100 K cp, which it would otherwise trade.
  Quantiles lowSets;
  Quantiles setThree{.rounds = 1,
                     .cpBoost = 1.761,
                     .discount = 0.7521,
                     .guardCaloric = 1.35,
                     .guardDensity = 1.027};
};

fit::QuantileReweighting lowSetsReweighting(const Settings::Quantiles& q) {
  using fit::TargetPhase;
  using fit::TargetQuantity;
  fit::QuantileReweighting r{q.rounds, q.low, q.high, {}};
  auto& t = r.targets;
  t.push_back(
      {5.2, 15.0, TargetPhase::Any, TargetQuantity::IsobaricHeatCapacity, q.cpBoost, q.discount});
  t.push_back({5.2, 15.0, TargetPhase::Any, TargetQuantity::SoundSpeed, q.wBoost, q.discount});
  t.push_back(
      {0.0, 5.2, TargetPhase::Liquid, TargetQuantity::IsobaricHeatCapacity, q.guardCaloric});
  t.push_back({0.0, 5.2, TargetPhase::Liquid, TargetQuantity::SoundSpeed, q.guardCaloric});
  t.push_back({0.0, 5.2, TargetPhase::NotLiquid, TargetQuantity::Density, q.guardDensity});
  t.push_back({0.0, 5.2, TargetPhase::Liquid, TargetQuantity::Density, q.guardLiquidDensity});
  return r;
}

fit::QuantileReweighting setThreeReweighting(const Settings::Quantiles& q) {
  using fit::TargetPhase;
  using fit::TargetQuantity;
  constexpr double hottest = 1500.0001;  // the 1500 K states belong to the region
  fit::QuantileReweighting r{q.rounds, q.low, q.high, {}};
  auto& t = r.targets;
  t.push_back({100.0, hottest, TargetPhase::Any, TargetQuantity::IsobaricHeatCapacity, q.cpBoost,
               q.discount});
  t.push_back({100.0, hottest, TargetPhase::Any, TargetQuantity::Density, q.guardDensity});
  t.push_back(
      {15.0, 100.0, TargetPhase::Any, TargetQuantity::IsobaricHeatCapacity, q.guardCaloric});
  return r;
}

// --weight lowSetsQuantile.FIELD=V or setThreeQuantile.FIELD=V; false when not such a name.
bool setQuantileField(Settings& settings, const std::string& name, double value) {
  const auto dot = name.find('.');
  if (dot == std::string::npos) return false;
  const std::string group = name.substr(0, dot), field = name.substr(dot + 1);
  const bool low = group == "lowSetsQuantile";
  if (!low && group != "setThreeQuantile") return false;
  Settings::Quantiles& q = low ? settings.lowSets : settings.setThree;
  const std::pair<const char*, double*> fields[] = {
      {"low", &q.low},
      {"high", &q.high},
      {"cpBoost", &q.cpBoost},
      {"wBoost", &q.wBoost},
      {"discount", &q.discount},
      {"guardCaloric", &q.guardCaloric},
      {"guardDensity", &q.guardDensity},
      {"guardLiquidDensity", &q.guardLiquidDensity},
  };
  if (field == "rounds") {
    q.rounds = static_cast<int>(value);
    return true;
  }
  for (const auto& [fieldName, target] : fields) {
    if (field == fieldName) {
      *target = value;
      return true;
    }
  }
  return false;
}

std::string costBreakdown(const fit::StageResult& result) {
  char text[200];
  const auto& c = result.costByKind;
  std::snprintf(text, sizeof text,
                " (P %.4g, dP/drho %.4g, dP/dT %.4g, cv %.4g, dense %.4g, slopes %.4g)", c[0], c[1],
                c[2], c[3], c[4], c[5]);
  return text;
}

coefficients::CoeffTable withGamma(coefficients::CoeffTable table, int k, double gamma) {
  coefficients::setCoefficientAt(table, 27, k, gamma);
  return table;
}

// Set 3 fitted alone to the states from setThreeLowestTemperature up. Below 12.5 K the blend
// still gives the low-temperature sets half or more, and the joint fit of sets 1 and 2 absorbs
// what set 3 misses there.
coefficients::CoeffTable fitSetThree(const fit::FitData& data, const Settings& settings) {
  std::vector<const fit::FitPoint*> points;
  for (const auto& p : data.points) {
    if (p.kind == fit::PointKind::State && p.temperature >= settings.setThreeLowestTemperature) {
      points.push_back(&p);
    }
  }
  const auto free = fit::coefficientsOfSets({3});
  coefficients::CoeffTable best;
  double bestCost = INFINITY;
  for (const double gamma : settings.gammaSet3) {
    const auto base = withGamma(coefficients::CoeffTable{}, 3, gamma);
    const auto problem = fit::buildStageProblem(base, free, points, {}, {}, fit::Model::SetThree);
    const auto linear = fit::solveLinearStage(problem);
    std::printf("set 3, gamma %.4f: linear cost %.6g%s\n", gamma, linear.cost,
                costBreakdown(linear).c_str());
    if (linear.cost < bestCost) {
      bestCost = linear.cost;
      best = fit::withCoefficients(base, free, linear.a);
    }
  }
  const double gamma = coefficients::coefficientAt(best, 27, 3);
  auto base = withGamma(coefficients::CoeffTable{}, 3, gamma);
  const auto problem = fit::buildStageProblem(base, free, points, {}, {}, fit::Model::SetThree);
  std::vector<double> start;
  for (const auto& f : free) start.push_back(coefficients::coefficientAt(best, f.j, f.k));
  auto refinement = settings.refinement;
  refinement.caloricLossScale = settings.setThreeCaloricLossScale;
  const auto refined = fit::refineStageTargetingQuantiles(problem, start, refinement,
                                                          setThreeReweighting(settings.setThree));
  return fit::withCoefficients(base, free, refined);
}

// Sets 1 and 2 jointly from the states below 15 K, the saturated states, the loose dense
// pressures and the slope agreement rows, with set 3 fixed inside the blend.
coefficients::CoeffTable fitSetsOneTwo(const fit::FitData& data,
                                       const coefficients::CoeffTable& withSetThree,
                                       const Settings& settings) {
  std::vector<const fit::FitPoint*> points;
  for (const auto& p : data.points) {
    if (p.temperature < 15.0) points.push_back(&p);
  }
  std::vector<const fit::AgreementRow*> slopes;
  for (const auto& r : data.slopeRows) slopes.push_back(&r);
  std::vector<const fit::StabilityRow*> stability;
  for (const auto& r : data.stabilityRows) stability.push_back(&r);
  const auto free = fit::coefficientsOfSets({1, 2});
  coefficients::CoeffTable best;
  double bestCost = INFINITY;
  for (const double g1 : settings.gammaSet1) {
    for (const double g2 : settings.gammaSet2) {
      const auto base = withGamma(withGamma(withSetThree, 1, g1), 2, g2);
      const auto problem =
          fit::buildStageProblem(base, free, points, slopes, {}, fit::Model::Composed);
      const auto linear = fit::solveLinearStage(problem);
      std::printf("sets 1, 2, gammas %.4f %.4f: linear cost %.6g%s\n", g1, g2, linear.cost,
                  costBreakdown(linear).c_str());
      if (linear.cost < bestCost) {
        bestCost = linear.cost;
        best = fit::withCoefficients(base, free, linear.a);
      }
    }
  }
  auto base = withSetThree;
  for (const int k : {1, 2}) base = withGamma(base, k, coefficients::coefficientAt(best, 27, k));
  const auto problem =
      fit::buildStageProblem(base, free, points, slopes, stability, fit::Model::Composed);
  std::vector<double> start;
  for (const auto& f : free) start.push_back(coefficients::coefficientAt(best, f.j, f.k));
  const auto refined = fit::refineStageTargetingQuantiles(problem, start, settings.refinement,
                                                          lowSetsReweighting(settings.lowSets));
  return fit::withCoefficients(base, free, refined);
}

// A new file of our own in the temporary folder (mkstemp: no other user can have put a link
// at its name).
fs::path privateTemporaryFile(const std::string& what) {
  std::string name = (fs::temp_directory_path() / ("helium-fit-" + what + "-XXXXXX")).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("cannot create a temporary file " + name);
  ::close(fd);
  return name;
}

std::string fileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = fs::path(HELIUM_SOURCE_DIR) / "data";
  fs::path out = data / "HELIUM.COF";
  bool check = false;
  bool verifyBytes = false;
  Settings settings;
  fs::path mapPath = data / "temperature-map.csv";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--map" && i + 1 < argc) {
      mapPath = argv[++i];
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--verify-bytes") {
      verifyBytes = true;
    } else if ((arg == "--gamma1" || arg == "--gamma2" || arg == "--gamma3") && i + 1 < argc) {
      // comma-separated gammas to scan for that set, (L/mol)^2
      auto& list = arg == "--gamma1"   ? settings.gammaSet1
                   : arg == "--gamma2" ? settings.gammaSet2
                                       : settings.gammaSet3;
      list.clear();
      std::string text = argv[++i];
      for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        list.push_back(std::atof(text.substr(at, comma - at).c_str()));
        at = comma + 1;
      }
    } else if (arg == "--weight" && i + 1 < argc) {
      // name=value: one of the FitWeights fields, or liquidCaloricWeight / caloricLossScale /
      // nearCriticalLossScale / setThreeLowestTemperature / setThreeCaloricLossScale, or
      // lowSetsQuantile.F / setThreeQuantile.F with F a field of Settings::Quantiles
      const std::string item = argv[++i];
      const auto eq = item.find('=');
      const std::string name = item.substr(0, eq);
      const double value = eq == std::string::npos ? NAN : std::atof(item.c_str() + eq + 1);
      if (name == "liquidCaloricWeight") {
        settings.refinement.liquidCaloricWeight = value;
      } else if (name == "setThreeLowestTemperature") {
        settings.setThreeLowestTemperature = value;
      } else if (name == "setThreeCaloricLossScale") {
        settings.setThreeCaloricLossScale = value;
      } else if (name == "nearCriticalLossScale") {
        settings.refinement.nearCriticalLossScale = value;
      } else if (name == "caloricLossScale") {
        settings.refinement.caloricLossScale = value;
      } else if (eq == std::string::npos || (!fit::setFitWeight(settings.weights, name, value) &&
                                             !setQuantileField(settings, name, value))) {
        std::fprintf(stderr, "helium-fit: unknown weight '%s'\n", item.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: %s [--out FILE] [--map CSV] [--check | --verify-bytes] "
                   "[--weight NAME=VALUE]... [--gamma1|--gamma2|--gamma3 G,G,...]\n",
                   argv[0]);
      return 2;
    }
  }
  try {
    if (check) {
      settings.gammaSet1 = {-0.005};
      settings.gammaSet2 = {-0.004};
      settings.gammaSet3 = {-0.0012};
      settings.refinement.maxIterations = 3;
    }
    if (check || verifyBytes) out = privateTemporaryFile(check ? "check" : "verify");
    const auto states =
        accuracy::readReferenceStates(data / "reference" / "reference-states-fit.csv");
    const auto saturation =
        accuracy::readReferenceSaturation(data / "reference" / "reference-saturation-fit.csv");
    const auto map = accuracy::readTemperatureMap(mapPath);
    const eos::ReferenceEquation reference;
    const auto fitData = fit::prepareFitData(states, saturation, map, reference, settings.weights);
    std::printf("%zu fit points, %zu slope rows, %zu stability rows\n", fitData.points.size(),
                fitData.slopeRows.size(), fitData.stabilityRows.size());

    const auto setThree = fitSetThree(fitData, settings);
    const auto table = fitSetsOneTwo(fitData, setThree, settings);

    // The saturation limits come from the fitted equation, measured as the program uses it.
    accuracy::MeasurementInputs inputs = accuracy::checkMeasurementInputs(data, map);
    inputs.runGrid = !check;
    const auto measurement = accuracy::measure(table, inputs);
    coefficients::FluidConstants constants;
    constants.highestTemperature = 1500.0;
    constants.lowestTemperature = 2.0;
    constants.highestPressure = 100.0;
    constants.highestSaturationTemperature =
        accuracy::highestSaturationTemperatureConstant(measurement);
    constants.unusedConstant = 0.0;
    constants.highestSaturationPressure =
        accuracy::highestSaturationPressureConstant(constants.highestSaturationTemperature);

    const std::string text = fit::formatCoefficientFile(table, constants);
    {
      std::ofstream file(out, std::ios::binary);
      file << text;
      if (!file) throw std::runtime_error("cannot write " + out.string());
    }
    // What the program will read must be what was fitted.
    const auto readBack = coefficients::loadCoefficientsFromPath(out);
    for (int k = 1; k <= 3; ++k) {
      for (int j = 1; j <= 27; ++j) {
        const double a = coefficients::coefficientAt(table, j, k);
        const double b = coefficients::coefficientAt(readBack.table, j, k);
        if (std::abs(a - b) > 1e-13 * std::abs(a)) {
          throw std::runtime_error("coefficient (" + std::to_string(j) + ", " + std::to_string(k) +
                                   ") does not read back");
        }
      }
    }
    const auto final = accuracy::measure(readBack.table, inputs);
    std::printf("wrote %s\ncheck states:\n%s", out.string().c_str(),
                accuracy::formatReport(final).c_str());
    for (const auto& fault : accuracy::boundViolations(final, accuracy::shippedFileBounds())) {
      std::printf("BOUND BROKEN: %s\n", fault.c_str());
    }
    std::printf("FluidConstants(4) = %.2f K, FluidConstants(6) = %.4f MPa\n",
                constants.highestSaturationTemperature, constants.highestSaturationPressure);
    if (verifyBytes) {
      const fs::path shipped = data / "HELIUM.COF";
      const bool same = fileBytes(shipped) == text;
      fs::remove(out);
      std::printf("%s\n", same ? "the fit gives data/HELIUM.COF byte for byte"
                               : "the fit differs from data/HELIUM.COF in its bytes");
      return same ? 0 : 1;
    }
    if (check) fs::remove(out);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "helium-fit: %s\n", error.what());
    return 1;
  }
}
