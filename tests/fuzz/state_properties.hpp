#pragma once
// The state entries' properties, shared by the library's and the page's property fuzzers.
//
// Every success is a consistent state: finite columns where the State promises them, inside the
// range, the inputs it was asked from reproduced, its own (p, T) state (its saturated states
// for a saturated state or a mixture) the same within 1e-9 and of the same phase, and a fluid
// the equation can hold: the entropy rising with temperature along the isobar, the internal
// energy along the isochore. Every failure is an error kind the entry documents, with a
// printable message and ordered limits.
//
// What the library documents counts: a computed temperature is in range up to 1e-9 beyond a
// limit, and on the saturation curve itself (within 1e-9 of its pressure) a vapour is a state of
// the fluid beside the (p, T) entry's liquid. HELIUM_FUZZ_SURVEY=1 prints each distinct finding
// once, with its input, and goes on instead of stopping the run.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "helium/properties.hpp"

namespace helium::fuzz {

enum class Entry { pT, pd, dT, ph, ps, pe, de, hs, px, Tx, satT, satp };
inline constexpr int entryCount = 12;

// The page's names of the entries.
inline const char* entryName(Entry entry) {
  constexpr const char* names[entryCount] = {"pT", "pd", "dT", "ph", "ps",   "pe",
                                             "de", "hs", "px", "Tx", "satT", "satp"};
  return names[static_cast<int>(entry)];
}

// A request in the library's units: a and b in the order of the entry's name.
struct Request {
  Entry entry = Entry::pT;
  double a = 0.0;
  double b = 0.0;
  Saturated side = Saturated::liquid;
};

inline Result<State> stateOf(const Model& m, const Request& r) {
  switch (r.entry) {
    case Entry::pT:
      return fromPressureTemperature(m, r.a, r.b);
    case Entry::pd:
      return fromPressureDensity(m, r.a, r.b);
    case Entry::dT:
      return fromDensityTemperature(m, r.a, r.b);
    case Entry::ph:
      return fromPressureEnthalpy(m, r.a, r.b);
    case Entry::ps:
      return fromPressureEntropy(m, r.a, r.b);
    case Entry::pe:
      return fromPressureInternalEnergy(m, r.a, r.b);
    case Entry::de:
      return fromDensityInternalEnergy(m, r.a, r.b);
    case Entry::hs:
      return fromEnthalpyEntropy(m, r.a, r.b);
    case Entry::px:
      return fromPressureQuality(m, r.a, r.b);
    case Entry::Tx:
      return fromTemperatureQuality(m, r.a, r.b);
    case Entry::satT:
      return saturatedAtTemperature(m, r.a, r.side);
    case Entry::satp:
      break;
  }
  return saturatedAtPressure(m, r.a, r.side);
}

// R in J/(mol K): the scale of the energy and entropy tolerances.
inline constexpr double gasConstantJ = 8.314462618;
inline constexpr double tolerance = 1e-9;

inline bool close(double x, double y, double scale) {
  return std::fabs(x - y) <= tolerance * scale;
}
inline bool closeRelative(double x, double y) {
  return close(x, y, std::fmax(std::fabs(x), std::fabs(y)));
}

inline bool singlePhase(Phase p) {
  return p == Phase::liquid || p == Phase::vapour || p == Phase::supercritical || p == Phase::gas ||
         p == Phase::superfluid;
}

// A broken property.
struct Finding {
  const char* property = "";
};

// The first property a successful state breaks, if any.
inline std::optional<Finding> brokenStateProperty(const Model& m, const Request& r, const State& s,
                                                  bool checkInputs) {
  const auto broken = [&](const char* property) -> std::optional<Finding> {
    return Finding{property};
  };
  const FluidLimits limits = m.limits();
  const double t = s.temperatureK;
  const double rt = gasConstantJ * t;
  if (!(s.pressureMPa > 0 && std::isfinite(s.pressureMPa))) return broken("a positive pressure");
  // A computed temperature counts as in range up to 1e-9 beyond a limit.
  if (!(t >= limits.lowestTemperatureK * (1 - tolerance) &&
        t <= limits.highestTemperatureK * (1 + tolerance))) {
    return broken("a temperature in the range");
  }
  if (!(s.pressureMPa <= limits.highestPressureMPa * (1 + 1e-9)))
    return broken("a pressure in the range");
  if (!(s.densityMolPerL > 0 && std::isfinite(s.densityMolPerL)))
    return broken("a positive density");
  for (const double x :
       {s.internalEnergyJPerMol, s.enthalpyJPerMol, s.entropyJPerMolK, s.compressibilityFactor}) {
    if (!std::isfinite(x)) return broken("finite e, h, s and Z");
  }
  const bool mixture = s.phase == Phase::mixture;
  // The reference model's saturated superfluid comes from observations, which hold no cv, cp or
  // thermal conductivity.
  const bool observed = s.phase == Phase::saturatedSuperfluid && m.isReference();
  if (!mixture && !observed) {
    for (const double x :
         {s.isochoricHeatCapacityJPerMolK, s.isobaricHeatCapacityJPerMolK, s.soundSpeedMPerS,
          s.viscosityPaS, s.thermalConductivityWPerMK, s.dielectricConstant}) {
      if (!(std::isfinite(x) && x > 0)) return broken("positive cv, cp, w, transport, dielectric");
    }
  }
  const bool saturated = isSaturated(s.phase);
  if (singlePhase(s.phase) && !std::isnan(s.quality)) return broken("no quality for one phase");
  if (mixture && !(s.quality >= 0 && s.quality <= 1)) return broken("a mixture's quality in 0..1");
  if (saturated && s.quality != (s.phase == Phase::saturatedVapour ? 1.0 : 0.0)) {
    return broken("a saturated state's quality 0 or 1");
  }

  if (checkInputs) {
    const auto sameInput = [&](double given, double value, double scale) {
      return close(given, value, scale);
    };
    const double p = s.pressureMPa, d = s.densityMolPerL;
    bool reproduced = true;
    switch (r.entry) {
      case Entry::pT:
        reproduced = closeRelative(r.a, p) && closeRelative(r.b, t);
        break;
      case Entry::pd:
        reproduced = closeRelative(r.a, p) && closeRelative(r.b, d);
        break;
      case Entry::dT:
        reproduced = closeRelative(r.a, d) && closeRelative(r.b, t);
        break;
      case Entry::ph:
        reproduced = closeRelative(r.a, p) && sameInput(r.b, s.enthalpyJPerMol, rt);
        break;
      case Entry::ps:
        reproduced = closeRelative(r.a, p) && sameInput(r.b, s.entropyJPerMolK, gasConstantJ);
        break;
      case Entry::pe:
        reproduced = closeRelative(r.a, p) && sameInput(r.b, s.internalEnergyJPerMol, rt);
        break;
      case Entry::de:
        reproduced = closeRelative(r.a, d) && sameInput(r.b, s.internalEnergyJPerMol, rt);
        break;
      case Entry::hs:
        reproduced = sameInput(r.a, s.enthalpyJPerMol, rt) &&
                     sameInput(r.b, s.entropyJPerMolK, gasConstantJ);
        break;
      case Entry::px:
        reproduced = closeRelative(r.a, p) && r.b == s.quality;
        break;
      case Entry::Tx:
        reproduced = closeRelative(r.a, t) && r.b == s.quality;
        break;
      case Entry::satT:
        reproduced = closeRelative(r.a, t) &&
                     (r.side == Saturated::liquid ? isSaturatedLiquid(s.phase)
                                                  : s.phase == Phase::saturatedVapour);
        break;
      case Entry::satp: {
        // The pressure asked for is the state's, and the saturation pressure of its
        // temperature.
        const Result<double> saturation = saturationPressure(m, t);
        reproduced = saturation && closeRelative(r.a, *saturation) && r.a == s.pressureMPa &&
                     (r.side == Saturated::liquid ? isSaturatedLiquid(s.phase)
                                                  : s.phase == Phase::saturatedVapour);
        break;
      }
    }
    if (!reproduced) return broken("the state reproduces the inputs it was asked from");
  }

  const auto sameCaloric = [&](const State& a, const State& b) {
    return closeRelative(a.densityMolPerL, b.densityMolPerL) &&
           close(a.enthalpyJPerMol, b.enthalpyJPerMol, rt) &&
           close(a.internalEnergyJPerMol, b.internalEnergyJPerMol, rt) &&
           close(a.entropyJPerMolK, b.entropyJPerMolK, gasConstantJ);
  };
  if (singlePhase(s.phase)) {
    // At a temperature that counts as in range, the range's own end.
    const double inRange =
        std::fmin(std::fmax(t, limits.lowestTemperatureK), limits.highestTemperatureK);
    // On the saturation curve itself both roots are the fluid's, whichever side the rounding of
    // p falls on: a state there is the (p, T) state of its side a little off the curve.
    // Its saturation pressure at the saturation range's end where it lies within 1e-9 of it.
    const double highestSaturation = limits.highestSaturationTemperatureK;
    const double saturationT =
        inRange > highestSaturation && inRange <= highestSaturation * (1 + tolerance)
            ? highestSaturation
            : inRange;
    const Result<double> saturation = saturationPressure(m, saturationT);
    const bool onCurve = saturation && std::fabs(s.pressureMPa / *saturation - 1) <= tolerance;
    const double side = !onCurve                   ? 1.0
                        : s.phase == Phase::vapour ? 1.0 - 2 * tolerance
                                                   : 1.0 + 2 * tolerance;
    const Result<State> own = fromPressureTemperature(m, s.pressureMPa * side, inRange);
    if (!own) return broken("its own (p, T) state exists");
    if (own->phase != s.phase) return broken("its own (p, T) state has the same phase");
    if (!onCurve && !sameCaloric(*own, s)) {
      return broken("its own (p, T) state is the same within 1e-9");
    }

    // A fluid: entropy rising along the isobar, energy along the isochore (when the states
    // beside it are of the same phase; a step across the curve proves nothing).
    const double dt = 1e-6 * t;
    const Result<State> below = fromPressureTemperature(m, s.pressureMPa, t - dt);
    const Result<State> above = fromPressureTemperature(m, s.pressureMPa, t + dt);
    if (below && above && below->phase == s.phase && above->phase == s.phase &&
        !(above->entropyJPerMolK > below->entropyJPerMolK)) {
      return broken("its entropy rises with temperature along the isobar");
    }
    const Result<State> colder = fromDensityTemperature(m, s.densityMolPerL, t - dt);
    const Result<State> warmer = fromDensityTemperature(m, s.densityMolPerL, t + dt);
    if (colder && warmer && colder->phase == s.phase && warmer->phase == s.phase &&
        !(warmer->internalEnergyJPerMol > colder->internalEnergyJPerMol)) {
      return broken("its internal energy rises with temperature along the isochore");
    }
  } else {
    const Result<State> liquid = saturatedAtTemperature(m, t, Saturated::liquid);
    const Result<State> vapour = saturatedAtTemperature(m, t, Saturated::vapour);
    if (!liquid || !vapour) return broken("its saturated states exist at its temperature");
    if (saturated) {
      // The saturated entry by temperature reports the pressure its state was completed at
      // (the console's, off the curve); by pressure the pressure asked for, on the curve; a
      // saturated state from any other entry is at the saturation pressure itself.
      const State& same = isSaturatedLiquid(s.phase) ? *liquid : *vapour;
      const bool saturatedEntry = r.entry == Entry::satT;
      const Result<double> saturation = saturationPressure(m, t);
      const double pressure = saturatedEntry ? same.pressureMPa : saturation ? *saturation : NAN;
      if (!sameCaloric(same, s)) {
        return broken("a saturated state is that of its temperature within 1e-9");
      }
      if (!closeRelative(pressure, s.pressureMPa)) {
        return broken(saturatedEntry ? "a saturated state has its entry's pressure"
                                     : "a saturated state is at the saturation pressure of its "
                                       "temperature");
      }
    } else {
      const Result<double> saturation = saturationPressure(m, t);
      if (!saturation || !closeRelative(*saturation, s.pressureMPa)) {
        return broken("a mixture is at the saturation pressure of its temperature");
      }
      const double x = s.quality;
      State lever = s;
      lever.densityMolPerL = 1 / ((1 - x) / liquid->densityMolPerL + x / vapour->densityMolPerL);
      lever.enthalpyJPerMol = (1 - x) * liquid->enthalpyJPerMol + x * vapour->enthalpyJPerMol;
      lever.internalEnergyJPerMol =
          (1 - x) * liquid->internalEnergyJPerMol + x * vapour->internalEnergyJPerMol;
      lever.entropyJPerMolK = (1 - x) * liquid->entropyJPerMolK + x * vapour->entropyJPerMolK;
      if (!sameCaloric(lever, s)) return broken("a mixture is the lever rule's within 1e-9");
    }
  }
  return std::nullopt;
}

// The error kinds an entry documents.
inline bool documentedKind(Entry entry, ErrorKind kind) {
  const bool density = entry == Entry::pd || entry == Entry::dT || entry == Entry::de;
  const bool twoPhaseCapable = entry != Entry::pT && entry != Entry::satT && entry != Entry::satp;
  switch (kind) {
    case ErrorKind::pressureOutOfRange:
    case ErrorKind::temperatureOutOfRange:
    case ErrorKind::solid:
    case ErrorKind::noConvergence:
    case ErrorKind::mechanicallyUnstable:
      return true;
    case ErrorKind::nonPositiveDensity:
    case ErrorKind::densityBeyondFluid:
    case ErrorKind::nonPositivePressure:
      return density;
    case ErrorKind::enthalpyOutOfRange:
      return entry == Entry::ph || entry == Entry::hs;
    case ErrorKind::entropyOutOfRange:
      return entry == Entry::ps || entry == Entry::hs;
    case ErrorKind::internalEnergyOutOfRange:
      return entry == Entry::pe || entry == Entry::de;
    case ErrorKind::qualityOutOfRange:
      return entry == Entry::px || entry == Entry::Tx;
    case ErrorKind::mixtureOutOfRange:
      return twoPhaseCapable;
    case ErrorKind::superfluid:
      // Superfluid helium away from saturation, which a saturated or quality entry never asks.
      return entry != Entry::satT && entry != Entry::satp && entry != Entry::px &&
             entry != Entry::Tx;
    case ErrorKind::invalidTable:
    case ErrorKind::coefficientFile:
      return false;
  }
  return false;
}

inline std::optional<Finding> brokenErrorProperty(Entry entry, const Error& e) {
  if (!documentedKind(entry, e.kind)) return Finding{"the error is a kind the entry documents"};
  if (e.message.empty() || !onlyConsoleBytes(e.message) ||
      e.message.find_first_of("\r\n") != std::string::npos) {
    return Finding{"the error has a one-line printable message"};
  }
  if (!std::isnan(e.lowerLimit) && !std::isnan(e.upperLimit) && !(e.lowerLimit <= e.upperLimit)) {
    return Finding{"the error's limits are ordered"};
  }
  return std::nullopt;
}

inline std::optional<Finding> brokenProperty(const Model& m, const Request& r,
                                             const Result<State>& result) {
  if (!result) return brokenErrorProperty(r.entry, result.error());
  return brokenStateProperty(m, r, *result, true);
}

// Stops the run on a finding, or (survey) prints each distinct one once with its input and
// goes on.
inline void report(const Request& r, const Finding& f, const char* context = "",
                   const State* s = nullptr) {
  static const bool survey = [] {
    const char* v = std::getenv("HELIUM_FUZZ_SURVEY");
    return v != nullptr && v[0] == '1';
  }();
  char input[300];
  std::snprintf(input, sizeof input, "%s%s(%.17g, %.17g)%s", context, entryName(r.entry), r.a, r.b,
                r.entry == Entry::satT || r.entry == Entry::satp
                    ? (r.side == Saturated::liquid ? " liquid" : " vapour")
                    : "");
  if (s != nullptr) {
    const std::string head = input;
    std::snprintf(input, sizeof input, "%s -> %s at %.9g MPa, %.9g K, %.9g mol/L", head.c_str(),
                  phaseName(s->phase), s->pressureMPa, s->temperatureK, s->densityMolPerL);
  }
  if (survey) {
    static std::set<std::string> seen;
    const std::string key = std::string(f.property) + entryName(r.entry) + context;
    if (seen.insert(key).second) {
      std::fprintf(stderr, "finding: %s: %s\n", f.property, input);
    }
    return;
  }
  std::fprintf(stderr, "input: %s\n", input);
  require(false, f.property);
}

// --- Inputs from fuzz bytes ----------------------------------------------------------------

inline double unitInterval(std::uint64_t bits) {
  return static_cast<double>(bits >> 11) * 0x1.0p-53;
}
inline double logScaled(double u, double low, double high) {
  return low * std::pow(high / low, u);
}

// Plausible values of each quantity, in the library's units.
inline double plausible(char quantity, double u) {
  switch (quantity) {
    case 'p':
      return logScaled(u, 1e-4, 101.0);
    case 'd':
      return logScaled(u, 1e-5, 45.0);
    case 'T':
      return logScaled(u, 1.99, 1501.0);
    case 'h':
      return -60.0 + u * 31300.0;
    case 's':
      return -5.0 + u * 155.0;
    case 'e':
      return -60.0 + u * 18800.0;
    case 'x':
      return -0.05 + u * 1.1;
  }
  return u;
}

// The two quantities of an entry, as letters of plausible().
inline std::string_view quantitiesOf(Entry entry) {
  constexpr const char* names[entryCount] = {"pT", "pd", "dT", "ph", "ps", "pe",
                                             "de", "hs", "px", "Tx", "T",  "p"};
  return names[static_cast<int>(entry)];
}

inline double quantityOf(const State& s, char quantity) {
  switch (quantity) {
    case 'p':
      return s.pressureMPa;
    case 'd':
      return s.densityMolPerL;
    case 'T':
      return s.temperatureK;
    case 'h':
      return s.enthalpyJPerMol;
    case 's':
      return s.entropyJPerMolK;
    case 'e':
      return s.internalEnergyJPerMol;
  }
  return s.quality;
}

// A request from fuzz bytes (at least 19 of them; fewer give nullopt):
//   byte 0: the entry (mod 12) and the saturated side;
//   byte 1: how the two values are made: 0 their 16 bytes as raw doubles; 1 plausible values
//   of the entry's quantities; 2 the quantities of a (p, T) state of plausible p and T; 3 the
//   same for a (p, T) state next to the saturation curve (p within 1e-16 to 1e-5 of the
//   saturation pressure of a temperature 2-5.19 K); byte 2 a nudge of those by a few ulps.
inline std::optional<Request> requestFrom(const Model& m, const std::uint8_t* data,
                                          std::size_t size) {
  if (size < 19) return std::nullopt;
  Request r;
  r.entry = static_cast<Entry>(data[0] % entryCount);
  r.side = (data[0] / entryCount) % 2 == 0 ? Saturated::liquid : Saturated::vapour;
  std::uint64_t bits[2];
  std::memcpy(bits, data + 3, sizeof bits);
  const std::string_view q = quantitiesOf(r.entry);
  const int mode = data[1] % 4;
  if (mode == 0) {
    std::memcpy(&r.a, &bits[0], sizeof r.a);
    std::memcpy(&r.b, &bits[1], sizeof r.b);
    return r;
  }
  const double u0 = unitInterval(bits[0]), u1 = unitInterval(bits[1]);
  if (mode == 1) {
    r.a = plausible(q[0], u0);
    r.b = q.size() > 1 ? plausible(q[1], u1) : 0.0;
    return r;
  }
  double p = plausible('p', u0), t = plausible('T', u1);
  if (mode == 3) {
    t = 2.0 + u1 * 3.19;
    const Result<double> saturation = saturationPressure(m, t);
    if (!saturation) return std::nullopt;
    const double offset = std::pow(10.0, -16 + 11 * u0) * (data[2] % 2 == 0 ? 1 : -1);
    p = *saturation * (1 + offset);
  }
  const Result<State> origin = fromPressureTemperature(m, p, t);
  if (!origin) return std::nullopt;
  const int nudge = static_cast<int>(data[2] / 2 % 9) - 4;  // -4..4 ulps
  const auto nudged = [&](double x) {
    for (int i = 0; i < std::abs(nudge); ++i)
      x = std::nextafter(x, nudge > 0 ? INFINITY : -INFINITY);
    return x;
  };
  r.a = nudged(quantityOf(*origin, q[0]));
  r.b = q.size() > 1 ? (q[1] == 'x' ? u0 : nudged(quantityOf(*origin, q[1]))) : 0.0;
  return r;
}

}  // namespace helium::fuzz
