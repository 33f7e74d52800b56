/*
 * Lists the pairs of inputs that fix a state in one constant table, each entry with its id, its
 * inputs and a function that computes the state. The functions share one signature, so a caller
 * can pick an entry at run time and call it without knowing which public function stands behind
 * it. Two lookups search the table in order: one by id, the other by the two inputs in either
 * order. Both return a pointer into the static table, which the caller must not free, or null when
 * nothing matches.
 */
#include "helium/pairs.hpp"

#include <algorithm>
#include <cctype>

namespace helium {

namespace {

// The lengths are compared first because std::equal reads as many characters of `b` as `a` has.
// The casts to unsigned char are needed since std::tolower is undefined for negative char values.
bool sameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The entries through the public functions alone, each adapted to the one signature.
constexpr Pair pairTable[] = {
    {"pT", "pressure, temperature", Input::pressure, Input::temperature,
     [](const Model& m, double p, double t, Saturated) {
       return fromPressureTemperature(m, p, t);
     }},
    {"pd", "pressure, density", Input::pressure, Input::density,
     [](const Model& m, double p, double d, Saturated) { return fromPressureDensity(m, p, d); }},
    {"dT", "density, temperature", Input::density, Input::temperature,
     [](const Model& m, double d, double t, Saturated) { return fromDensityTemperature(m, d, t); }},
    {"ph", "pressure, enthalpy", Input::pressure, Input::enthalpy,
     [](const Model& m, double p, double h, Saturated) { return fromPressureEnthalpy(m, p, h); }},
    {"ps", "pressure, entropy", Input::pressure, Input::entropy,
     [](const Model& m, double p, double s, Saturated) { return fromPressureEntropy(m, p, s); }},
    {"pe", "pressure, internal energy", Input::pressure, Input::internalEnergy,
     [](const Model& m, double p, double e, Saturated) {
       return fromPressureInternalEnergy(m, p, e);
     }},
    {"de", "density, internal energy", Input::density, Input::internalEnergy,
     [](const Model& m, double d, double e, Saturated) {
       return fromDensityInternalEnergy(m, d, e);
     }},
    {"Th", "temperature, enthalpy", Input::temperature, Input::enthalpy,
     [](const Model& m, double t, double h, Saturated) {
       return fromTemperatureEnthalpy(m, t, h);
     }},
    {"Ts", "temperature, entropy", Input::temperature, Input::entropy,
     [](const Model& m, double t, double s, Saturated) { return fromTemperatureEntropy(m, t, s); }},
    {"dh", "density, enthalpy", Input::density, Input::enthalpy,
     [](const Model& m, double d, double h, Saturated) { return fromDensityEnthalpy(m, d, h); }},
    {"ds", "density, entropy", Input::density, Input::entropy,
     [](const Model& m, double d, double s, Saturated) { return fromDensityEntropy(m, d, s); }},
    {"hs", "enthalpy, entropy", Input::enthalpy, Input::entropy,
     [](const Model& m, double h, double s, Saturated) { return fromEnthalpyEntropy(m, h, s); }},
    {"px", "pressure, quality", Input::pressure, Input::quality,
     [](const Model& m, double p, double x, Saturated) { return fromPressureQuality(m, p, x); }},
    {"Tx", "temperature, quality", Input::temperature, Input::quality,
     [](const Model& m, double t, double x, Saturated) { return fromTemperatureQuality(m, t, x); }},
    {"satT", "saturation at a temperature", Input::temperature, std::nullopt,
     [](const Model& m, double t, double, Saturated side) {
       // The saturation entries have one number and a side; the second number is ignored, as the
       // other entries ignore the side.
       return saturatedAtTemperature(m, t, side);
     }},
    {"satp", "saturation at a pressure", Input::pressure, std::nullopt,
     [](const Model& m, double p, double, Saturated side) {
       return saturatedAtPressure(m, p, side);
     }},
};

}  // namespace

const std::span<const Pair> pairs{pairTable};

// Case does not count, so "PT" finds "pT" and "SATP" finds "satp". No two ids may therefore differ
// in case alone: the first would hide the second.
const Pair* pairNamed(std::string_view id) {
  for (const Pair& pair : pairs) {
    if (sameWithoutCase(id, pair.id)) return &pair;
  }
  return nullptr;
}

const Pair* pairOf(Input a, Input b) {
  for (const Pair& pair : pairs) {
    // The saturation entries have no second input; skipping them also keeps the dereference of
    // `second` below valid.
    if (!pair.second) continue;
    // Either order matches, but the entry's function takes its values in the entry's own order:
    // for (temperature, pressure) the result is "pT", and the caller must pass the pressure first.
    if ((pair.first == a && *pair.second == b) || (pair.first == b && *pair.second == a)) {
      return &pair;
    }
  }
  return nullptr;
}

}  // namespace helium
