// The round-trip attack: seeded random (p, T) states and (T, x) mixtures, each sent through
// every pair of its own columns, each answer sorted into right, impossible, wrong or refused.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "scan.hpp"

namespace helium::scan {
namespace {

constexpr double tolerance = 1e-9;
// R in J/(mol K): the scale of the h, e and s tolerances (1e-9 of R T, and of R for s).
constexpr double gasConstantScale = 8.314462618;
// The (p, T) states are drawn from this pressure up to the range's highest.
constexpr double lowestDrawnPressureMPa = 1e-3;

bool singlePhase(Phase p) {
  return p == Phase::liquid || p == Phase::vapour || p == Phase::supercritical || p == Phase::gas ||
         p == Phase::superfluid;
}

bool sameCaloric(const State& a, const State& b) {
  const double rt = gasConstantScale * b.temperatureK;
  return std::abs(a.densityMolPerL / b.densityMolPerL - 1.0) <= tolerance &&
         std::abs(a.enthalpyJPerMol - b.enthalpyJPerMol) <= tolerance * rt &&
         std::abs(a.internalEnergyJPerMol - b.internalEnergyJPerMol) <= tolerance * rt &&
         std::abs(a.entropyJPerMolK - b.entropyJPerMolK) <= tolerance * gasConstantScale;
}

bool onSaturationCurve(const Model& model, double pressureMPa, double temperatureK) {
  const Result<double> saturation = saturationPressure(model, temperatureK);
  return saturation && std::abs(pressureMPa / *saturation - 1.0) <= tolerance;
}

// Why a successful state is no fluid state; empty when it is one.
std::string impossibility(const Model& model, const State& s) {
  const std::vector<std::string> faults = faultsOfState(s);
  if (!faults.empty()) return faults.front();
  const FluidLimits limits = model.limits();
  const double t = s.temperatureK;
  // A computed temperature counts as in range up to 1e-9 beyond a limit; a saturated state or a
  // mixture may lie below the single phases' range, down to the lowest saturation temperature.
  const double lowest =
      singlePhase(s.phase) ? limits.lowestTemperatureK : limits.lowestSaturationTemperatureK;
  if (!(t >= lowest * (1.0 - tolerance) && t <= limits.highestTemperatureK * (1.0 + tolerance))) {
    return "temperature out of range";
  }
  if (singlePhase(s.phase)) {
    const double inRange = std::clamp(t, limits.lowestTemperatureK, limits.highestTemperatureK);
    const Result<State> own = fromPressureTemperature(model, s.pressureMPa, inRange);
    if (!own) return "its own (p, T) state is refused: " + own.error().message;
    if (own->phase != s.phase) {
      // On the curve itself a vapour is a state beside the liquid the (p, T) entry gives.
      if (onSaturationCurve(model, s.pressureMPa, inRange)) return {};
      return std::string("its own (p, T) state is ") + phaseName(own->phase);
    }
    return sameCaloric(s, *own) ? "" : "its own (p, T) state differs beyond 1e-9";
  }
  const Result<State> liquid = saturatedAtTemperature(model, t, Saturated::liquid);
  const Result<State> vapour = saturatedAtTemperature(model, t, Saturated::vapour);
  if (!liquid || !vapour) return "no saturated states at its temperature";
  if (!onSaturationCurve(model, s.pressureMPa, t)) {
    return "not at the saturation pressure of its temperature";
  }
  const double x = s.quality;
  if (!(x >= 0.0 && x <= 1.0)) return "quality outside 0..1";
  State lever = s;
  lever.densityMolPerL = 1.0 / ((1.0 - x) / liquid->densityMolPerL + x / vapour->densityMolPerL);
  lever.enthalpyJPerMol = (1.0 - x) * liquid->enthalpyJPerMol + x * vapour->enthalpyJPerMol;
  lever.internalEnergyJPerMol =
      (1.0 - x) * liquid->internalEnergyJPerMol + x * vapour->internalEnergyJPerMol;
  lever.entropyJPerMolK = (1.0 - x) * liquid->entropyJPerMolK + x * vapour->entropyJPerMolK;
  return sameCaloric(s, lever) ? "" : "not the lever rule of its saturated states within 1e-9";
}

// The side of the saturation curve a state lies on where it is one of its saturated states: a
// saturated state, a mixture within `tolerance`'s 1e-8 of an end (the pairs test's tolerance for
// a quality), or a single phase of that side. These name one state where their temperatures
// agree.
enum class End { none, liquid, vapour };
End endOf(const State& s) {
  constexpr double qualityTolerance = 1e-8;
  switch (s.phase) {
    case Phase::liquid:
    case Phase::superfluid:
    case Phase::saturatedLiquid:
    case Phase::saturatedSuperfluid:
      return End::liquid;
    case Phase::vapour:
    case Phase::saturatedVapour:
      return End::vapour;
    case Phase::mixture:
      return s.quality <= qualityTolerance         ? End::liquid
             : s.quality >= 1.0 - qualityTolerance ? End::vapour
                                                   : End::none;
    default:
      return End::none;
  }
}

bool sameEnd(const State& a, const State& b) {
  const bool saturatedOrMixture = isSaturated(a.phase) || a.phase == Phase::mixture ||
                                  isSaturated(b.phase) || b.phase == Phase::mixture;
  return saturatedOrMixture && endOf(a) != End::none && endOf(a) == endOf(b);
}

// Why a possible state is not the one the inputs came from; empty when it is.
std::string difference(const State& from, const State& back) {
  if (back.phase != from.phase && !sameEnd(from, back)) {
    return std::string("phase ") + phaseName(back.phase);
  }
  if (!(std::abs(back.temperatureK / from.temperatureK - 1.0) <= tolerance)) {
    return "another temperature";
  }
  // The pairs test's tolerance for a quality given back.
  if (from.phase == Phase::mixture && back.phase == Phase::mixture &&
      !(std::abs(back.quality - from.quality) <= 1e-8)) {
    return "another quality";
  }
  return {};
}

// The reference model's liquid below about 2.12 K expands as it cools: (p, rho) gives the
// warmer of the two liquids with the same p and rho.
constexpr double referenceDoubleLiquidBelowK = 2.13;

// Whether a state gives back the inputs it was asked from (within 1e-9, of R T for h and e).
bool reproduces(const AttackPair& pair, const State& back, double a, double b) {
  const auto [a2, b2] = pair.inputs(back);
  const double rt = gasConstantScale * back.temperatureK;
  const auto close = [&](double x, double y) {
    return std::abs(x - y) <= tolerance * std::max({std::abs(x), std::abs(y), rt});
  };
  return close(a, a2) && close(b, b2);
}

// Whether the attack's pair is the table's pair of these inputs, in this order.
bool takes(const AttackPair& pair, Input first, Input second) {
  return pair.row != nullptr && pair.row->first == first && pair.row->second == second;
}

bool isCaloric(Input input) {
  return input == Input::enthalpy || input == Input::entropy || input == Input::internalEnergy;
}

// The kind of error that refuses a caloric input outside what the range holds.
std::optional<ErrorKind> outOfRangeKind(Input input) {
  switch (input) {
    case Input::enthalpy:
      return ErrorKind::enthalpyOutOfRange;
    case Input::entropy:
      return ErrorKind::entropyOutOfRange;
    case Input::internalEnergy:
      return ErrorKind::internalEnergyOutOfRange;
    default:
      return std::nullopt;
  }
}

// The column that places a state along its pair's isobar (the caloric input of a pressure
// pair, the enthalpy of (h, s)) or else its isochore (the density).
double placingColumn(const AttackPair& pair, const State& s) {
  if (takes(pair, Input::enthalpy, Input::entropy)) return s.enthalpyJPerMol;
  if (pair.row != nullptr && pair.row->first == Input::pressure && isCaloric(*pair.row->second)) {
    return s.*inputQuantityOf(*pair.row->second).member;
  }
  return s.densityMolPerL;
}

// The coefficient file's saturated entries lie 1e-5 atm off its curve, so a mixture next to
// one of them may lie beyond the curve's own state of that side (where a single phase is).
bool beyondTheCurvesState(const Model& model, const State& from, const AttackPair& pair) {
  if (model.kind() == ModelKind::reference || from.phase != Phase::mixture) return false;
  const double t = from.temperatureK;
  const Result<double> ps = saturationPressure(model, t);
  const bool vapourEnd = from.quality > 0.5;
  const Result<State> edge =
      ps ? fromPressureTemperature(model, *ps * (vapourEnd ? 1.0 - 1e-9 : 1.0 + 1e-9), t)
         : Result<State>(Error{});
  const Result<State> other =
      saturatedAtTemperature(model, t, vapourEnd ? Saturated::liquid : Saturated::vapour);
  if (!edge || !other) return false;
  const auto beyond = [&](double mix, double curve, double otherEnd) {
    return (mix - curve) * (curve - otherEnd) > 0.0;
  };
  // (h, s) is placed by either of its inputs.
  if (takes(pair, Input::enthalpy, Input::entropy) &&
      beyond(from.entropyJPerMolK, edge->entropyJPerMolK, other->entropyJPerMolK)) {
    return true;
  }
  return beyond(placingColumn(pair, from), placingColumn(pair, *edge), placingColumn(pair, *other));
}

// The console's coexistence tests take the saturated densities 1e-4 atm off the coefficient
// file's curve, and its saturated entries lie 1e-5 atm off it: a single phase that close to the
// curve may share its inputs with a mixture of quality next to that end, or be taken for
// two-phase by the (rho, T) entry.
constexpr double coexistenceShiftMPa = 1e-4 * 0.101325;
bool nextToFileCurve(const Model& model, const State& from) {
  if (model.kind() != ModelKind::file || !singlePhase(from.phase)) return false;
  const Result<double> ps = saturationPressure(model, from.temperatureK);
  return ps && std::abs(from.pressureMPa - *ps) <= coexistenceShiftMPa;
}

// From 5.15 K to the jump at 5.2014 K the coefficient file's equation has no stable liquid next
// to its curve (its own internal energy falls with T along the isochore), so a state there, or a
// mixture next to its liquid end, is refused as unstable.
constexpr double unstableLiquidFromK = 5.15;

// The pairs that fix T and a caloric quantity, whose round trips give T back by construction:
// the state's place on the isotherm is its density.
bool onIsotherm(const AttackPair& pair) {
  return pair.row != nullptr && pair.row->first == Input::temperature && pair.row->second &&
         isCaloric(*pair.row->second);
}

// How far a single phase's density may come back on its isotherm: 1e-9, or what 1e3 times the
// last digits' share of the quantity (1e-11 of R T, or of R for s) moves it where the quantity
// hardly changes with the density (h in the nearly ideal gas, s where the expansivity is 0):
// |dh/dln rho|_T = |1 - T beta| / (rho kappa_T), |ds/dln rho|_T = beta / (rho kappa_T), in
// MPa L/mol = 1000 J/mol.
double isothermDensityTolerance(const AttackPair& pair, const State& s) {
  const double perDensity = 1000.0 / (s.densityMolPerL * s.isothermalCompressibilityPerMPa);
  const bool enthalpy = *pair.row->second == Input::enthalpy;
  const double slope =
      perDensity *
      std::abs(enthalpy ? 1.0 - s.temperatureK * s.volumeExpansivityPerK : s.volumeExpansivityPerK);
  const double scale =
      enthalpy ? std::max(std::abs(s.enthalpyJPerMol), gasConstantScale * s.temperatureK)
               : std::max(std::abs(s.entropyJPerMolK), gasConstantScale);
  return std::max(tolerance, 1e3 * 1e-11 * scale / slope);
}

// A (T, h) or (T, s) round trip's single phase at another density.
std::string isothermDifference(const AttackPair& pair, const State& from, const State& back) {
  if (!onIsotherm(pair) || !singlePhase(from.phase) || !singlePhase(back.phase)) return {};
  if (std::abs(back.densityMolPerL / from.densityMolPerL - 1.0) <=
      isothermDensityTolerance(pair, from)) {
    return {};
  }
  return "another density";
}

// The pairs that fix rho and a caloric quantity: the state's place on the isochore is its T.
bool onIsochore(const AttackPair& pair) {
  return pair.row != nullptr && pair.row->first == Input::density && pair.row->second &&
         isCaloric(*pair.row->second);
}

// How far a single phase's temperature may come back on its isochore: 1e-9, or what 1e3 times
// the last digits' share of the quantity moves it where the quantity hardly changes with T
// (a liquid whose cv nearly vanishes next to the file's curve): |de/dln T|_rho = cv T,
// |ds/dln T|_rho = cv, |dh/dln T|_rho = T (cv + beta / (rho kappa_T)), the last in MPa L/mol.
double isochoreTemperatureTolerance(const AttackPair& pair, const State& s) {
  const double cv = s.isochoricHeatCapacityJPerMolK, t = s.temperatureK;
  double slope = cv * t, scale = std::max(std::abs(s.internalEnergyJPerMol), gasConstantScale * t);
  if (*pair.row->second == Input::entropy) {
    slope = cv;
    scale = std::max(std::abs(s.entropyJPerMolK), gasConstantScale);
  } else if (*pair.row->second == Input::enthalpy) {
    slope = t * (cv + 1000.0 * s.volumeExpansivityPerK /
                          (s.densityMolPerL * s.isothermalCompressibilityPerMPa));
    scale = std::max(std::abs(s.enthalpyJPerMol), gasConstantScale * t);
  }
  return std::max(tolerance, 1e3 * 1e-11 * scale / std::abs(slope));
}

// A (rho, h), (rho, s) or (rho, e) round trip's single phase within what that leaves of T.
bool withinIsochoreTolerance(const AttackPair& pair, const State& from, const State& back) {
  return onIsochore(pair) && singlePhase(from.phase) && back.phase == from.phase &&
         std::abs(back.temperatureK / from.temperatureK - 1.0) <=
             isochoreTemperatureTolerance(pair, from);
}

const char* documentedWrongAnswer(const Model& model, const State& from, const AttackPair& pair,
                                  double a, double b, const State& back) {
  // Where h (below the inversion temperature) or s (in the liquid below about 2.2 K) is not
  // monotonic along the isotherm, (T, h) and (T, s) give the least dense state with the value.
  const double fromDensity = from.densityMolPerL, backDensity = back.densityMolPerL;
  if (onIsotherm(pair) && backDensity < fromDensity && reproduces(pair, back, a, b)) {
    return "the least dense of the isotherm's states with the same T and h or s";
  }
  // Where h or s is not monotonic along the isochore (s where the file's liquid next to its
  // curve has its entropy fall with T at 5.156 K), (rho, h) and (rho, s) give the coldest state
  // with it.
  if (pair.row != nullptr &&
      (takes(pair, Input::density, Input::enthalpy) ||
       takes(pair, Input::density, Input::entropy)) &&
      back.temperatureK < from.temperatureK && reproduces(pair, back, a, b)) {
    return "the coldest of the isochore's states with the same rho and h or s";
  }
  if (const char* reason =
          notSingleValuedReason(model, from.pressureMPa, from.temperatureK, pair.name)) {
    return reason;
  }
  // The coefficient file's dense states jump at 5.2014 K, where h, s and e start again below
  // what they reached beneath it: a state on the other side with the same inputs.
  constexpr double jumpK = 5.2014;
  if (model.kind() == ModelKind::file &&
      (from.temperatureK - jumpK) * (back.temperatureK - jumpK) < 0.0 &&
      reproduces(pair, back, a, b)) {
    return "the same inputs on the other side of the jump at 5.2014 K";
  }
  if (beyondTheCurvesState(model, from, pair) && singlePhase(back.phase) &&
      reproduces(pair, back, a, b)) {
    return "a mixture next to a saturated entry beyond the curve's own state (a single phase)";
  }
  if (nextToFileCurve(model, from) && onIsotherm(pair) && reproduces(pair, back, a, b)) {
    return "a single phase within 1e-4 atm of the file's curve, where its isotherm's walk passes "
           "from the curve's density to the next state with its inputs";
  }
  if (nextToFileCurve(model, from) && back.phase == Phase::mixture &&
      reproduces(pair, back, a, b)) {
    return "a single phase within 1e-4 atm of the file's curve whose inputs a mixture next to "
           "that end has";
  }
  if (singlePhase(back.phase) && onSaturationCurve(model, back.pressureMPa, back.temperatureK) &&
      std::abs(back.temperatureK / from.temperatureK - 1.0) <= tolerance) {
    return "on the saturation curve itself a vapour is a state beside the liquid";
  }
  if (model.kind() == ModelKind::reference && takes(pair, Input::pressure, Input::density) &&
      from.temperatureK < referenceDoubleLiquidBelowK && back.temperatureK > from.temperatureK &&
      std::abs(back.pressureMPa / a - 1.0) <= tolerance &&
      std::abs(back.densityMolPerL / b - 1.0) <= tolerance) {
    return "the reference model's (p, rho) gives the warmer liquid of the same p and rho";
  }
  return nullptr;
}

const char* documentedRefusal(const Model& model, const State& from, const AttackPair& pair,
                              double b, const Error& error) {
  if (const char* reason =
          notSingleValuedReason(model, from.pressureMPa, from.temperatureK, pair.name)) {
    return reason;
  }
  // The coefficient file's saturated entries lie 1e-5 atm off its curve: a value between a
  // saturated entry's and the curve's state is refused with those two as its limits.
  const bool caloricPair = pair.row != nullptr && pair.row->first == Input::pressure &&
                           outOfRangeKind(*pair.row->second) == error.kind;
  if (model.kind() == ModelKind::file && caloricPair && error.lowerLimit <= b &&
      b <= error.upperLimit) {
    return "between a saturated entry's value and the curve's";
  }
  if (beyondTheCurvesState(model, from, pair)) {
    return "a mixture next to a saturated entry beyond the curve's own state (no state there)";
  }
  // Below the single phases' range (the reference model's saturated He II and its vapour): a
  // mixture within rounding of an end may be taken for the single phase beside it, the vapour
  // out of range there, the liquid superfluid helium away from saturation.
  if (from.temperatureK < model.limits().lowestTemperatureK && endOf(from) != End::none &&
      (error.kind == ErrorKind::temperatureOutOfRange || error.kind == ErrorKind::superfluid ||
       error.kind == ErrorKind::noConvergence)) {
    return "a mixture's end below the single phases' range, taken for the phase beside it";
  }
  if (model.kind() == ModelKind::file && error.kind == ErrorKind::mechanicallyUnstable &&
      from.temperatureK >= unstableLiquidFromK && from.temperatureK < 5.2014) {
    return "no stable liquid of the file's equation next to its curve from 5.15 to 5.2014 K";
  }
  if (nextToFileCurve(model, from) && (takes(pair, Input::density, Input::enthalpy) ||
                                       takes(pair, Input::density, Input::entropy))) {
    return "a single phase within 1e-4 atm of the file's curve, where the isochore's walk meets "
           "the mixtures' end, whose saturated entries lie 1e-5 atm off the curve";
  }
  if (nextToFileCurve(model, from) && onIsotherm(pair)) {
    return "a single phase within 1e-4 atm of the file's curve, below the curve's density where "
           "the isotherm's walk takes up the liquid";
  }
  if (nextToFileCurve(model, from) && (takes(pair, Input::density, Input::internalEnergy) ||
                                       takes(pair, Input::pressure, Input::density))) {
    return "a single phase within 1e-4 atm of the file's curve, taken for two-phase by the "
           "console's coexistence test";
  }
  return nullptr;
}

void record(OutcomeCount& count, const char* reason, const std::string& example, std::size_t kept) {
  if (reason != nullptr) {
    auto it = std::find_if(count.documented.begin(), count.documented.end(),
                           [&](const auto& d) { return d.first == reason; });
    if (it == count.documented.end()) {
      count.documented.emplace_back(reason, 1);
    } else {
      ++it->second;
    }
    return;
  }
  ++count.undocumented;
  if (count.examples.size() < kept) count.examples.push_back(example);
}

std::string describeState(const State& s) {
  char text[240];
  std::snprintf(text, sizeof text, "%s at p = %.17g MPa, T = %.17g K, rho = %.17g mol/L",
                phaseName(s.phase), s.pressureMPa, s.temperatureK, s.densityMolPerL);
  std::string out = text;
  if (!std::isnan(s.quality)) {
    std::snprintf(text, sizeof text, ", x = %.17g", s.quality);
    out += text;
  }
  return out;
}

// A starting state and the inputs it was drawn from.
struct Start {
  State state;
  double a = 0.0, b = 0.0;
  bool mixture = false;
};

void attempt(const Model& model, const Start& from, const AttackPair& pair, std::size_t kept,
             PairOutcomes& out) {
  ++out.attempts;
  const auto [a, b] = pair.inputs(from.state);
  const Result<State> back = pair.entry(model, a, b);
  const auto example = [&](const std::string& outcome) {
    char text[240];
    std::snprintf(text, sizeof text, "from %s = (%.17g, %.17g) %s: %s = (%.17g, %.17g) -> ",
                  from.mixture ? "(T, x)" : "(p, T)", from.a, from.b, phaseName(from.state.phase),
                  pair.name.c_str(), a, b);
    return text + outcome;
  };
  if (!back) {
    const char* reason = documentedRefusal(model, from.state, pair, b, back.error());
    record(out.refused, reason,
           reason ? "" : example(std::string("refused: ") + back.error().message), kept);
    return;
  }
  std::string why = impossibility(model, *back);
  if (!why.empty()) {
    record(out.impossible, nullptr, example(describeState(*back) + ": " + why), kept);
    return;
  }
  why = difference(from.state, *back);
  if (!why.empty() && withinIsochoreTolerance(pair, from.state, *back)) why.clear();
  if (why.empty()) why = isothermDifference(pair, from.state, *back);
  if (why.empty()) {
    ++out.right;
    return;
  }
  const char* reason = documentedWrongAnswer(model, from.state, pair, a, b, *back);
  record(out.wrong, reason, reason ? "" : example(describeState(*back) + ": " + why), kept);
}

void mergeCount(OutcomeCount& into, const OutcomeCount& part, std::size_t kept) {
  for (const auto& [reason, n] : part.documented) {
    auto it = std::find_if(into.documented.begin(), into.documented.end(),
                           [&](const auto& d) { return d.first == reason; });
    if (it == into.documented.end()) {
      into.documented.emplace_back(reason, n);
    } else {
      it->second += n;
    }
  }
  into.undocumented += part.undocumented;
  for (const std::string& e : part.examples) {
    if (into.examples.size() < kept) into.examples.push_back(e);
  }
}

void countSkipped(AttackReport& report, const std::string& what) {
  auto it = std::find_if(report.skipped.begin(), report.skipped.end(),
                         [&](const auto& s) { return s.first == what; });
  if (it == report.skipped.end()) {
    report.skipped.emplace_back(what, 1);
  } else {
    ++it->second;
  }
}

// Where a (p, T) draw lies: users' states are not spread evenly over the range.
enum class Draw { range, cold, nearCurve, nearCritical };

// The draw of the i-th state: half over the whole range (log-uniform), a quarter at 2-6 K, 15 %
// next to the saturation curve (1e-12 to 1e-1 of psat(T) above or below it, psat as the library
// gives it), 10 % within 2 % of the critical point.
Draw drawOf(std::size_t i) {
  switch (i % 20) {
    case 0:
    case 1:
      return Draw::nearCritical;
    case 2:
    case 3:
    case 4:
      return Draw::nearCurve;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return Draw::cold;
    default:
      return Draw::range;
  }
}

// The valid starting states in the order drawn. A draw the entry refuses is counted by kind;
// near the curve and the critical point, where every draw in the range that is not solid is a
// state of the fluid, such a refusal is a finding unless the model documents it (the
// coefficient file's equation has no stable state at some of them).
// At most 100 draws per state asked for, so a model that refuses everything ends.
std::vector<Start> drawStarts(const Model& model, const AttackOptions& options,
                              AttackReport& report) {
  const FluidLimits limits = model.limits();
  const FixedPoint critical = model.criticalPoint();
  std::mt19937_64 random(options.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double low, double high) {
    return low * std::pow(high / low, unit(random));
  };
  const auto uniform = [&](double low, double high) { return low + unit(random) * (high - low); };
  std::vector<Start> starts;
  for (std::size_t draws = 0; report.states < options.states && draws < 100 * options.states;
       ++draws) {
    const Draw draw = drawOf(draws);
    double p = 0.0, t = 0.0;
    switch (draw) {
      case Draw::range:
        p = logUniform(lowestDrawnPressureMPa, limits.highestPressureMPa);
        t = logUniform(limits.lowestTemperatureK, limits.highestTemperatureK);
        break;
      case Draw::cold:
        p = logUniform(lowestDrawnPressureMPa, limits.highestPressureMPa);
        t = uniform(limits.lowestTemperatureK, 6.0);
        break;
      case Draw::nearCurve: {
        t = uniform(limits.lowestTemperatureK, limits.highestSaturationTemperatureK);
        const double offset = (unit(random) < 0.5 ? -1.0 : 1.0) * logUniform(1e-12, 1e-1);
        p = *saturationPressure(model, t) * (1.0 + offset);
        break;
      }
      case Draw::nearCritical:
        t = critical.temperatureK * uniform(0.98, 1.02);
        p = critical.pressureMPa * uniform(0.98, 1.02);
        break;
    }
    const Result<State> s = fromPressureTemperature(model, p, t);
    if (!s) {
      const ErrorKind kind = s.error().kind;
      countSkipped(report, std::string("(p, T) ") + errorKindName(kind));
      const bool expected =
          draw == Draw::range || draw == Draw::cold || kind == ErrorKind::solid ||
          kind == ErrorKind::pressureOutOfRange || kind == ErrorKind::temperatureOutOfRange ||
          (model.kind() == ModelKind::file && kind == ErrorKind::mechanicallyUnstable) ||
          // Superfluid helium away from saturation, which the reference model gives only
          // saturated.
          kind == ErrorKind::superfluid;
      if (!expected) {
        ++report.refusedStates;
        char text[240];
        std::snprintf(text, sizeof text, "(p, T) = (%.17g, %.17g) refused: ", p, t);
        if (report.refusedExamples.size() < options.examples) {
          report.refusedExamples.push_back(text + s.error().message);
        }
      }
      continue;
    }
    starts.push_back({*s, p, t, false});
    ++report.states;
  }
  // The mixtures come from the table's (T, x) entry: 2/7 of them within 1e-10 of either end
  // (x from 1e-16 to 1e-10 of it), the others with x uniform in (0, 1).
  const Pair* drawnBy = pairOf(Input::temperature, Input::quality);
  for (std::size_t draws = 0; report.mixtures < options.mixtures && draws < 100 * options.mixtures;
       ++draws) {
    const double t =
        uniform(limits.lowestSaturationTemperatureK, limits.highestSaturationTemperatureK);
    double x = unit(random);
    if (draws % 7 < 2) {
      const double nearEnd = logUniform(1e-16, 1e-10);
      x = draws % 7 == 0 ? nearEnd : 1.0 - nearEnd;
    }
    if (!(x > 0.0 && x < 1.0)) continue;  // the quality is drawn in (0, 1)
    const Result<State> s = drawnBy->entry(model, t, x, Saturated::liquid);
    if (!s) {
      countSkipped(report, std::string("(T, x) ") + errorKindName(s.error().kind));
      continue;
    }
    starts.push_back({*s, t, x, true});
    ++report.mixtures;
  }
  return starts;
}

}  // namespace

const std::vector<NotSingleValued>& notSingleValuedStates() {
  static const std::vector<NotSingleValued> regions{
      // The dense correction is anchored at the saturated-liquid density below 5.2014 K and at
      // the boundary density above it, so the equation's states jump at 5.2014 K on every dense
      // isobar and isochore from the critical pressure up (at 0.3 MPa the enthalpy falls from
      // 0.925 J/mol at 5.18 K to 0.553 J/mol at 5.22 K); h, s and e on either side overlap, and
      // an entry may give the state at the other temperature with the same values.
      {"jump at the critical temperature", true,
       [](double p, double t, const std::string&) { return t > 4.6 && t < 5.4 && p > 0.23; }},
      // The range guard's melting curve changes its form at 5.2 K and is not monotonic there, so
      // from 15 to 25 MPa the isobar's fluid states come in two pieces; the entries take the
      // upper.
      {"two fluid pieces of the isobar", false,
       [](double p, double t, const std::string&) { return p > 15.0 && p < 25.0 && t < 5.2; }},
      // In the liquid below about 2.4 K the expansivity is negative, so the entropy rises with
      // the pressure along the 2 K edge: a pressure whose isobar has no state of that entropy
      // may lie on either side of the isentrope, and the (h, s) solve cannot tell which.
      {"entropy rising with pressure at the 2 K edge", false,
       [](double, double t, const std::string& pair) { return pair == "(h, s)" && t < 2.4; }},
  };
  return regions;
}

const char* notSingleValuedReason(const Model& model, double pressureMPa, double temperatureK,
                                  const std::string& pair) {
  for (const NotSingleValued& region : notSingleValuedStates()) {
    if (region.coefficientFileOnly && model.kind() != ModelKind::file) continue;
    if (region.applies(pressureMPa, temperatureK, pair)) return region.reason;
  }
  return nullptr;
}

const std::vector<AttackPair>& attackPairs() {
  static const std::vector<AttackPair> all = [] {
    std::vector<AttackPair> list;
    // The starting states' own pair gives them back by construction.
    const Pair* drawnBy = pairOf(Input::pressure, Input::temperature);
    for (const Pair& pair : pairs) {
      if (pair.saturation() || &pair == drawnBy) continue;
      const InputQuantity& a = inputQuantityOf(pair.first);
      const InputQuantity& b = inputQuantityOf(*pair.second);
      list.push_back({std::string("(") + a.symbol + ", " + b.symbol + ")",
                      pair.first == Input::quality || *pair.second == Input::quality,
                      [a = a.member, b = b.member](const State& s) {
                        return std::pair{s.*a, s.*b};
                      },
                      [entry = pair.entry](const Model& m, double x, double y) {
                        return entry(m, x, y, Saturated::liquid);
                      },
                      &pair});
    }
    return list;
  }();
  return all;
}

std::size_t OutcomeCount::documentedCount() const {
  std::size_t n = 0;
  for (const auto& d : documented) n += d.second;
  return n;
}

std::size_t AttackReport::undocumentedCount() const {
  std::size_t n = refusedStates;
  for (const PairOutcomes& p : pairs) {
    n += p.impossible.undocumented + p.wrong.undocumented + p.refused.undocumented;
  }
  return n;
}

AttackReport attack(const Model& model, const AttackOptions& options,
                    const std::vector<AttackPair>& pairs) {
  AttackReport report;
  const std::vector<Start> starts = drawStarts(model, options, report);
  const std::size_t workers =
      std::clamp<std::size_t>(options.threads, 1, std::max<std::size_t>(starts.size(), 1));
  std::vector<std::vector<PairOutcomes>> parts(workers);
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      std::vector<PairOutcomes>& part = parts[w];
      for (const AttackPair& pair : pairs) part.push_back({pair.name, 0, 0, {}, {}, {}});
      const std::size_t begin = starts.size() * w / workers;
      const std::size_t end = starts.size() * (w + 1) / workers;
      for (std::size_t i = begin; i < end; ++i) {
        for (std::size_t k = 0; k < pairs.size(); ++k) {
          // A single-phase state has no quality to give a quality pair.
          if (pairs[k].usesQuality && std::isnan(starts[i].state.quality)) continue;
          attempt(model, starts[i], pairs[k], options.examples, part[k]);
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();
  // Merged in the order of the states, so the first examples are the first drawn.
  report.pairs = parts.front();
  for (std::size_t w = 1; w < workers; ++w) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      PairOutcomes& into = report.pairs[k];
      const PairOutcomes& part = parts[w][k];
      into.attempts += part.attempts;
      into.right += part.right;
      mergeCount(into.impossible, part.impossible, options.examples);
      mergeCount(into.wrong, part.wrong, options.examples);
      mergeCount(into.refused, part.refused, options.examples);
    }
  }
  return report;
}

std::string formatAttackReport(const AttackReport& r) {
  std::ostringstream out;
  out << r.states << " (p, T) states and " << r.mixtures << " (T, x) mixtures";
  const char* separator = "; draws refused: ";
  for (const auto& [what, n] : r.skipped) {
    out << separator << n << " " << what;
    separator = ", ";
  }
  out << "\n";
  if (r.refusedStates > 0) {
    out << "  (p, T) refusal of a state next to the curve or the critical point, not documented: "
        << r.refusedStates << "\n";
    for (const std::string& e : r.refusedExamples) out << "      " << e << "\n";
  }
  char line[200];
  std::snprintf(line, sizeof line, "%-9s %9s %9s %20s %20s %20s\n", "pair", "attempts", "right",
                "impossible (doc/not)", "wrong (doc/not)", "refused (doc/not)");
  out << line;
  const auto split = [](const OutcomeCount& c) {
    return std::to_string(c.documentedCount()) + " / " + std::to_string(c.undocumented);
  };
  for (const PairOutcomes& p : r.pairs) {
    std::snprintf(line, sizeof line, "%-9s %9zu %9zu %20s %20s %20s\n", p.pair.c_str(), p.attempts,
                  p.right, split(p.impossible).c_str(), split(p.wrong).c_str(),
                  split(p.refused).c_str());
    out << line;
  }
  for (const PairOutcomes& p : r.pairs) {
    for (const auto& [kind, count] :
         {std::pair{"impossible success", &p.impossible}, std::pair{"wrong answer", &p.wrong},
          std::pair{"refusal", &p.refused}}) {
      for (const auto& [reason, n] : count->documented) {
        out << "  " << p.pair << " " << kind << ", documented: " << n << " x " << reason << "\n";
      }
      if (count->undocumented > 0) {
        out << "  " << p.pair << " " << kind << ", not documented: " << count->undocumented << "\n";
        for (const std::string& e : count->examples) out << "      " << e << "\n";
      }
    }
  }
  return out.str();
}

}  // namespace helium::scan
