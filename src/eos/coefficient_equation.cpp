#include "eos/coefficient_equation.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "eos/eos.hpp"
#include "eos/parts.hpp"

namespace helium::eos {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A function of the composed equation with its own slopes: the pressure (atm), the enthalpy and
// the entropy.
struct Slopes {
  double value = nan, byDensity = nan, byTemperature = nan;
};
struct Composed {
  Slopes pressure, enthalpy, entropy;
  double pressureByDensity2 = nan;
};

Composed composedOfSet(const EosValues& v, const SetSlopes& d) {
  return {{v.pressure, v.densityDerivative, v.temperatureDerivative},
          {v.enthalpy, d.enthalpyByDensity, d.enthalpyByTemperature},
          {v.entropy, d.entropyByDensity, d.entropyByTemperature},
          d.pressureByDensity2};
}

// The dense correction's anchor: set 1 minus set 2 at the anchor density, whose temperature
// slopes take in how the anchor density moves with T; nothing in it moves with the density.
struct Anchor {
  double pressure = nan, pressureByTemperature = nan;
  double enthalpy = nan, enthalpyByTemperature = nan;
  double entropy = nan, entropyByTemperature = nan;
  // Every quantity of set 1 minus set 2 there, as the property functions form it.
  EosValues anchored{nan, nan, nan, nan, nan, nan};
};

// Below 15 K only the states denser than the boundary density read the anchor, so it is formed
// at the first such evaluation and kept with the preparation: a solve of the gas or the vapour
// never pays for it. (A prepared temperature is a solver's local, used by one thread.)
struct Prepared {
  PreparedRegion region;
  mutable bool hasAnchor = false;
  mutable Anchor anchor;
};
static_assert(std::is_trivially_copyable_v<Prepared>);
static_assert(sizeof(Prepared) <= sizeof(PreparedTemperature::storage));
static_assert(alignof(Prepared) <= alignof(std::max_align_t));

const Prepared& preparedOf(const PreparedTemperature& prepared) {
  return *std::launder(reinterpret_cast<const Prepared*>(prepared.storage));
}

constexpr QuantityMask pressureQuantities =
    maskOf(Pressure) | maskOf(DensityDerivative) | maskOf(TemperatureDerivative);

// The composed functions with their slopes and, for every value, the region scheme's values
// (codes 1-6) at the same density, each set evaluated once for both.
struct Evaluation {
  Composed composed;
  EosValues scheme;
};

// One set's functions and slopes; with `pressureOnly` the pressure's alone.
Evaluation setAt(const PreparedSet& set, const PreparedRegion& region, double density,
                 bool pressureOnly) {
  const SetValuesAndSlopes s = evaluateSetValuesAndSlopes(
      set, region, density, pressureOnly ? pressureQuantities : region.quantities, pressureOnly);
  return {composedOfSet(s.values, s.slopes), s.values};
}

// The two sets are evaluated at the anchor density once, for the anchored values and their slopes.
Anchor anchorOf(const PreparedRegion& region) {
  const double rho = anchorDensity(region.temperature);
  const double motion = anchorDensitySlope(region.temperature);
  const SetValuesAndSlopes s1 =
      evaluateSetValuesAndSlopes(region.sets[0], region, rho, region.quantities);
  const SetValuesAndSlopes s2 =
      evaluateSetValuesAndSlopes(region.sets[1], region, rho, region.quantities);
  const EosValues& v1 = s1.values;
  const EosValues& v2 = s2.values;
  Anchor anchor;
  anchor.anchored = {v1.pressure - v2.pressure,
                     v1.densityDerivative - v2.densityDerivative,
                     v1.temperatureDerivative - v2.temperatureDerivative,
                     v1.entropy - v2.entropy,
                     v1.enthalpy - v2.enthalpy,
                     v1.isochoricHeatCapacity - v2.isochoricHeatCapacity};
  const Composed one = composedOfSet(v1, s1.slopes);
  const Composed two = composedOfSet(v2, s2.slopes);
  const auto difference = [motion](const Slopes& a, const Slopes& b) {
    return std::pair{a.value - b.value,
                     (a.byTemperature - b.byTemperature) + (a.byDensity - b.byDensity) * motion};
  };
  std::tie(anchor.pressure, anchor.pressureByTemperature) = difference(one.pressure, two.pressure);
  std::tie(anchor.enthalpy, anchor.enthalpyByTemperature) = difference(one.enthalpy, two.enthalpy);
  std::tie(anchor.entropy, anchor.entropyByTemperature) = difference(one.entropy, two.entropy);
  return anchor;
}

Evaluation lowTemperatureEvaluation(const Prepared& prepared, double density, bool pressureOnly) {
  const PreparedRegion& region = prepared.region;
  if (density <= boundaryDensity) return setAt(region.sets[0], region, density, pressureOnly);
  Evaluation e = setAt(region.sets[1], region, density, pressureOnly);
  Composed& c = e.composed;
  if (!prepared.hasAnchor) {
    prepared.anchor = anchorOf(region);
    prepared.hasAnchor = true;
  }
  const Anchor& a = prepared.anchor;
  // The same sums as the property functions' anchored + set 2, so the values agree to the bit.
  c.pressure.value = a.pressure + c.pressure.value;
  c.pressure.byTemperature = a.pressureByTemperature + c.pressure.byTemperature;
  c.enthalpy.value = a.enthalpy + c.enthalpy.value;
  c.enthalpy.byTemperature = a.enthalpyByTemperature + c.enthalpy.byTemperature;
  c.entropy.value = a.entropy + c.entropy.value;
  c.entropy.byTemperature = a.entropyByTemperature + c.entropy.byTemperature;
  if (!pressureOnly) {
    e.scheme = combined(a.anchored, e.scheme, [](double x, double y) { return x + y; });
  }
  return e;
}

Slopes blended(const Slopes& low, const Slopes& high, double w) {
  // d/dT of w low + (1 - w) high with dw/dT = -1 / blendWidth.
  return {w * low.value + (1.0 - w) * high.value, w * low.byDensity + (1.0 - w) * high.byDensity,
          w * low.byTemperature + (1.0 - w) * high.byTemperature +
              (high.value - low.value) / blendWidth};
}

Evaluation evaluationAt(const Prepared& prepared, double density, bool pressureOnly) {
  const PreparedRegion& region = prepared.region;
  if (!region.usesLowSets) return setAt(region.sets[2], region, density, pressureOnly);
  if (!region.usesSet3) return lowTemperatureEvaluation(prepared, density, pressureOnly);
  const Evaluation low = lowTemperatureEvaluation(prepared, density, pressureOnly);
  const Evaluation high = setAt(region.sets[2], region, density, pressureOnly);
  const double w = region.lowWeight;
  const Composed& l = low.composed;
  const Composed& h = high.composed;
  Evaluation out;
  out.composed = {blended(l.pressure, h.pressure, w), blended(l.enthalpy, h.enthalpy, w),
                  blended(l.entropy, h.entropy, w),
                  w * l.pressureByDensity2 + (1.0 - w) * h.pressureByDensity2};
  if (!pressureOnly) {
    out.scheme = combined(low.scheme, high.scheme,
                          [w](double a, double b) { return w * a + (1.0 - w) * b; });
  }
  return out;
}

}  // namespace

void CoefficientFileEquation::prepare(double temperature, PreparedTemperature& prepared) const {
  prepared.temperature = temperature;
  new (prepared.storage) Prepared{
      prepareTemperatureWithoutAnchor(table_, temperature, allQuantities), false, Anchor{}};
}

StateValues CoefficientFileEquation::valuesAt(const PreparedTemperature& prepared, double density,
                                              Need need) const {
  const Prepared& p = preparedOf(prepared);
  StateValues out;
  if (!p.region.usable) return out;
  const double k = megapascalPerAtmOfReports;
  const Evaluation e = evaluationAt(p, density, need == Need::pressure);
  const Composed& c = e.composed;
  out.pressure = c.pressure.value * k;
  out.pressureByDensity = c.pressure.byDensity * k;
  out.pressureByTemperature = c.pressure.byTemperature * k;
  out.pressureByDensity2 = c.pressureByDensity2 * k;
  if (need == Need::pressure) return out;

  // The columns exactly as the report forms them: codes 4-6 of the region scheme, cp and the
  // sound speed from codes 2, 3 and 6.
  const EosValues& v = e.scheme;
  const double t = prepared.temperature;
  const double j = joulesPerLiterAtmOfReports;
  const double pOverRho = c.pressure.value / density;
  out.enthalpy = v.enthalpy;
  out.entropy = v.entropy;
  out.internalEnergy = v.enthalpy - j * pOverRho;
  out.enthalpyByDensity = c.enthalpy.byDensity;
  out.enthalpyByTemperature = c.enthalpy.byTemperature;
  out.entropyByDensity = c.entropy.byDensity;
  out.entropyByTemperature = c.entropy.byTemperature;
  out.internalEnergyByDensity =
      c.enthalpy.byDensity - j * (c.pressure.byDensity - pOverRho) / density;
  out.internalEnergyByTemperature =
      c.enthalpy.byTemperature - j * c.pressure.byTemperature / density;
  out.isochoricHeatCapacity = v.isochoricHeatCapacity;
  out.isobaricHeatCapacity = isobaricHeatCapacityFrom(v, density, t);
  out.soundSpeed = soundSpeedFrom(v, out.isobaricHeatCapacity);
  return out;
}

}  // namespace helium::eos
