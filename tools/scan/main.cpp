// helium-scan: runs grids of states through the library and reports every success that is not
// a possible state, and every (p, T) state that the (p, rho) and (rho, T) entries do not give
// back. Exit status 1 when a fault is found.
//
//   helium-scan [--cof FILE] [--threads N] [--tolerance R] [GRID...]
//   helium-scan --attack N [--mixtures M] [--seed S] [--model file|reference] [--cof FILE]
//               [--threads N] [--examples K]
//
// GRID is ENTRY:LOW1:HIGH1:N1:LOW2:HIGH2:N2 with ENTRY one of pT, rhoT, prho (pressure MPa or
// density mol/L first, temperature K or density second), both axes log-spaced. Without a GRID
// it runs the standard set below. --attack sends N seeded random (p, T) states and M (T, x)
// mixtures through every pair of their own columns; exit status 1 when a finding is not one
// the library documents.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "helium/properties.hpp"
#include "present/present.hpp"
#include "scan.hpp"

using namespace helium;

namespace {

bool parseGrid(const std::string& text, scan::Grid& grid) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t colon = std::min(text.find(':', at), text.size());
    parts.push_back(text.substr(at, colon - at));
    at = colon + 1;
  }
  if (parts.size() != 7) return false;
  if (parts[0] == "pT") {
    grid.entry = scan::Entry::pressureTemperature;
  } else if (parts[0] == "rhoT") {
    grid.entry = scan::Entry::densityTemperature;
  } else if (parts[0] == "prho") {
    grid.entry = scan::Entry::pressureDensity;
  } else {
    return false;
  }
  char* end = nullptr;
  const auto number = [&](const std::string& s) {
    const double v = std::strtod(s.c_str(), &end);
    return *end == '\0' && v > 0.0 ? v : 0.0;
  };
  grid.first = {number(parts[1]), number(parts[2]), std::strtoul(parts[3].c_str(), nullptr, 10)};
  grid.second = {number(parts[4]), number(parts[5]), std::strtoul(parts[6].c_str(), nullptr, 10)};
  return grid.first.low > 0.0 && grid.first.high > 0.0 && grid.second.low > 0.0 &&
         grid.second.high > 0.0 && grid.first.count > 0 && grid.second.count > 0;
}

// The kind of --model's value, its name exactly as present names it.
std::optional<ModelKind> exactModelKind(const char* name) {
  for (const ModelKind kind : present::modelKinds) {
    if (name == std::string_view(present::modelKindName(kind))) return kind;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cof;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  scan::ScanRules rules;
  std::vector<scan::Grid> grids;
  scan::AttackOptions attack;
  bool attacking = false;
  ModelKind kind = ModelKind::file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    scan::Grid grid{};
    if (arg == "--cof" && hasValue) {
      cof = argv[++i];
    } else if (arg == "--threads" && hasValue) {
      threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--tolerance" && hasValue) {
      rules.returnTolerance = std::strtod(argv[++i], nullptr);
    } else if (arg == "--attack" && hasValue) {
      attacking = true;
      attack.states = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--mixtures" && hasValue) {
      attack.mixtures = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--examples" && hasValue) {
      attack.examples = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--seed" && hasValue) {
      attack.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--model" && hasValue && exactModelKind(argv[i + 1])) {
      kind = *exactModelKind(argv[++i]);
    } else if (parseGrid(arg, grid)) {
      grids.push_back(grid);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--cof FILE] [--threads N] [--tolerance R] "
                   "[pT|rhoT|prho:LOW1:HIGH1:N1:LOW2:HIGH2:N2]...\n"
                   "       %s --attack N [--mixtures M] [--seed S] [--model file|reference] "
                   "[--cof FILE] [--threads N] [--examples K]\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  if (grids.empty()) grids = scan::standardGrids();
  // The reference model takes its range and transport from the file Model::standard() finds.
  if (kind == ModelKind::reference && cof.empty()) {
    for (const CoefficientFileCandidate& c : standardCoefficientFileCandidates()) {
      if (std::filesystem::exists(c.path)) {
        cof = c.path.string();
        break;
      }
    }
  }
  const Result<Model> model = Model::ofKind(kind, cof);
  if (!model) {
    std::fprintf(stderr, "helium-scan: %s\n", model.error().message.c_str());
    return 2;
  }
  if (attacking) {
    attack.threads = threads;
    std::printf("attack on the %s model, seed %llu:\n",
                model->kind() == ModelKind::reference ? "reference" : "coefficient file's",
                static_cast<unsigned long long>(attack.seed));
    const scan::AttackReport report = scan::attack(*model, attack);
    std::printf("%s", scan::formatAttackReport(report).c_str());
    return report.undocumentedCount() == 0 ? 0 : 1;
  }
  std::size_t faults = 0;
  for (const scan::Grid& g : grids) {
    std::printf("%s grid %g..%g (%zu) x %g..%g (%zu):\n", scan::entryName(g.entry), g.first.low,
                g.first.high, g.first.count, g.second.low, g.second.high, g.second.count);
    const scan::ScanReport report =
        scan::scanGrid(*model, g.entry, g.first, g.second, rules, threads);
    std::printf("%s", scan::formatScanReport(report).c_str());
    faults += report.faultCount();
  }
  return faults == 0 ? 0 : 1;
}
