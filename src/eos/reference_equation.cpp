#include "eos/reference_equation.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <utility>

namespace helium::eos {
namespace {

using reference::gasConstant;
using reference::gaussianTerms;
using reference::idealGasPart;
using reference::powerTerms;

// Power terms with the same d and l share their density factor delta^d exp(-delta^l): their
// temperature factors are summed once per temperature, into the group of each term.
struct PowerGroup {
  int d = 0;
  int l = 0;
};
struct PowerGrouping {
  std::array<PowerGroup, powerTerms.size()> groups{};  // the first `count` are used
  std::array<int, powerTerms.size()> groupOfTerm{};
  int count = 0;
};
// Puts each term in the first group with its d and l, or opens a new group. The 12 terms make 9
// groups: the last term (d = 1, l = 1) joins the group opened by the seventh.
constexpr PowerGrouping powerGrouping = [] {
  PowerGrouping g;
  for (std::size_t i = 0; i < powerTerms.size(); ++i) {
    int found = 0;
    while (found < g.count &&
           (g.groups[found].d != powerTerms[i].d || g.groups[found].l != powerTerms[i].l)) {
      ++found;
    }
    if (found == g.count) g.groups[g.count++] = {powerTerms[i].d, powerTerms[i].l};
    g.groupOfTerm[i] = found;
  }
  return g;
}();
constexpr int powerGroupCount = powerGrouping.count;
constexpr auto powerGroups = [] {
  std::array<PowerGroup, powerGroupCount> groups{};
  for (int i = 0; i < powerGroupCount; ++i) groups[i] = powerGrouping.groups[i];
  return groups;
}();
// Covers l as well as d, because residualSums reads delta^l and delta^d from one table. The result
// here is 4.
constexpr int highestPower = [] {
  int highest = 0;
  for (const auto& g : powerGroups) highest = std::max({highest, g.d, g.l});
  for (const auto& k : gaussianTerms) highest = std::max(highest, k.d);
  return highest;
}();

// Whether some power term's density factor has exp(-delta^k): one exponential per such k.
constexpr auto expOfPowerUsed = [] {
  std::array<bool, highestPower + 1> used{};
  for (const auto& g : powerGroups) used[g.l] = g.l > 0;
  return used;
}();

// Calls f(std::integral_constant<std::size_t, I>) for I = 0..N-1, so that each term's table row
// is a constant where its code is compiled: its exponents become immediates and the loops over
// the terms leave no index arithmetic.
template <std::size_t N, typename F>
inline void forEachIndex(F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(std::integral_constant<std::size_t, I>{}), ...);
  }
  (std::make_index_sequence<N>{});
}

// tau^t of power term i from an earlier term's tau^t' when t - t' is a whole number (1 to 3), or
// from tau alone when t is: a product or two in place of an exponential.
struct TauPowerSource {
  int term = -1;  // the earlier term, or -1 for tau^0
  int whole = 0;  // the whole power of tau it is multiplied by; 0 with term -1: an exponential
};
constexpr auto tauPowerSources = [] {
  std::array<TauPowerSource, powerTerms.size()> sources{};
  for (std::size_t i = 0; i < powerTerms.size(); ++i) {
    for (int whole = 1; whole <= 3; ++whole) {
      if (powerTerms[i].t == whole) {
        sources[i] = {-1, whole};
        break;
      }
      for (std::size_t j = 0; j < i && sources[i].whole == 0; ++j) {
        if (powerTerms[j].t + whole == powerTerms[i].t) sources[i] = {static_cast<int>(j), whole};
      }
    }
  }
  return sources;
}();

// A temperature factor X(tau) with tau X' / X and tau^2 X'' / X: they give the term's parts of
// alphar, tau alphar_t and tau^2 alphar_tt.
struct TauFactor {
  double value = 0.0;
  double first = 0.0;   // value * tau X'/X
  double second = 0.0;  // value * tau^2 X''/X
};

struct Prepared {
  double temperature;
  double rt;  // J/mol
  std::array<TauFactor, powerGroupCount> power;
  std::array<TauFactor, gaussianTerms.size()> gaussian;
  double idealTau;        // alpha0 - ln(delta)
  double idealTauFirst;   // tau alpha0_t
  double idealTauSecond;  // tau^2 alpha0_tt
};
// Nothing destroys the Prepared built in the raw storage, so it must need no destructor, and it
// must fit there.
static_assert(std::is_trivially_copyable_v<Prepared> && std::is_trivially_destructible_v<Prepared>);
static_assert(sizeof(Prepared) <= sizeof(PreparedTemperature::storage));
static_assert(alignof(Prepared) <= alignof(std::max_align_t));

// Valid only once ReferenceEquation::prepare has built a Prepared in this storage.
const Prepared& preparedOf(const PreparedTemperature& prepared) {
  return *std::launder(reinterpret_cast<const Prepared*>(prepared.storage));
}

// The residual sums: delta^k d^k alphar / d delta^k (k = 1..3), delta tau alphar_dt and, for
// the caloric quantities, alphar, tau alphar_t and tau^2 alphar_tt.
struct ResidualSums {
  double d1 = 0.0, d2 = 0.0, d3 = 0.0, dt = 0.0;
  double value = 0.0, t1 = 0.0, t2 = 0.0;
};

// With g = ln of a density factor and G_k = delta^k g^(k), the reduced derivatives of the
// factor itself: delta F'/F, delta^2 F''/F and delta^3 F'''/F.
struct DensityFactor {
  double value, e1, e2, e3;
};
// With F = exp(g), F''/F = g'^2 + g'' and F'''/F = g'^3 + 3 g' g'' + g'''. For delta^2 the
// arguments 2, -2 and 4 give 2, 2 and 0, as a square should.
inline DensityFactor densityFactor(double value, double g1, double g2, double g3) {
  return {value, g1, g1 * g1 + g2, g1 * (g1 * g1 + 3.0 * g2) + g3};
}

// Two doubles in one SSE2 (or WebAssembly SIMD) register, through the compilers' vector
// extension: each lane takes the same operations in the same order as scalar code would, so
// the sums keep their bits with fewer instructions per term.
using Lanes = double __attribute__((vector_size(16)));

// ResidualSums in lanes while the terms are added: (d1, dt), (d2, d3), (value, t1) and t2.
struct LaneSums {
  Lanes d1dt{}, d2d3{}, valueT1{};
  double t2 = 0.0;
};

template <bool caloric>
inline void addTerm(LaneSums& sums, const TauFactor& tau, const DensityFactor& f) {
  const Lanes v = Lanes{tau.value, tau.first} * f.value;  // (value, tau-first) times F
  sums.d1dt += v * f.e1;
  sums.d2d3 += Lanes{f.e2, f.e3} * v[0];
  if constexpr (caloric) {
    sums.valueT1 += v;
    sums.t2 += tau.second * f.value;
  }
}

// Where the power terms' exponentials sit among the evaluation's exponentials: one per distinct
// l, after those of the Gaussian terms.
constexpr auto expSlotOfPower = [] {
  std::array<int, highestPower + 1> slot{};
  int next = static_cast<int>(gaussianTerms.size());
  for (int k = 1; k <= highestPower; ++k) slot[k] = expOfPowerUsed[k] ? next++ : -1;
  return slot;
}();
constexpr int evaluationExpCount = [] {
  int count = static_cast<int>(gaussianTerms.size());
  for (bool used : expOfPowerUsed) count += used ? 1 : 0;
  return count;
}();

template <bool caloric>
ResidualSums residualSums(const Prepared& p, double delta) {
  std::array<double, highestPower + 1> powers{};
  powers[0] = 1.0;
  for (int k = 1; k <= highestPower; ++k) powers[k] = powers[k - 1] * delta;

  // Every exponential first, in one run: between calls nothing else is live, so the sums below
  // stay in registers instead of being saved around each call. A Gaussian tau factor that
  // underflowed to zero leaves its term nothing to add, and its exponential is not needed (the
  // steepest term, below 2.86 K and above 15.3 K).
  std::array<double, evaluationExpCount> e{};
  forEachIndex<gaussianTerms.size()>([&](auto i) {
    constexpr reference::GaussianTerm k = gaussianTerms[i];
    const double offset = delta - k.epsilon;
    if (p.gaussian[i].value != 0.0) e[i] = std::exp(-k.eta * offset * offset);
  });
  for (int k = 1; k <= highestPower; ++k) {
    if (expSlotOfPower[k] >= 0) e[expSlotOfPower[k]] = std::exp(-powers[k]);
  }

  LaneSums sums;
  forEachIndex<powerGroupCount>([&](auto i) {
    constexpr int d = powerGroups[i].d, l = powerGroups[i].l;
    double value = powers[d];
    double g1 = d, g2 = -d, g3 = 2.0 * d;
    if constexpr (l > 0) {
      value *= e[expSlotOfPower[l]];
      const double ld = l * powers[l];
      g1 -= ld;
      if constexpr (l > 1) g2 -= (l - 1) * ld;
      if constexpr (l > 2) g3 -= (l - 1) * (l - 2) * ld;
    }
    addTerm<caloric>(sums, p.power[i], densityFactor(value, g1, g2, g3));
  });
  forEachIndex<gaussianTerms.size()>([&](auto i) {
    constexpr reference::GaussianTerm k = gaussianTerms[i];
    const double offset = delta - k.epsilon;
    const double value = powers[k.d] * e[i];
    const double g1 = k.d - 2.0 * k.eta * delta * offset;
    const double g2 = -k.d - 2.0 * k.eta * powers[2];
    addTerm<caloric>(sums, p.gaussian[i], densityFactor(value, g1, g2, 2.0 * k.d));
  });
  return {sums.d1dt[0],    sums.d2d3[0],    sums.d2d3[1], sums.d1dt[1],
          sums.valueT1[0], sums.valueT1[1], sums.t2};
}

}  // namespace

void ReferenceEquation::prepare(double temperature, PreparedTemperature& prepared) const {
  prepared.temperature = temperature;
  const double tau = reference::reducingTemperature / temperature;
  const double lnTau = std::log(tau);
  Prepared p{};
  p.temperature = temperature;
  p.rt = gasConstant * temperature;
  std::array<double, powerTerms.size()> tauPower{};  // tau^t of each power term
  forEachIndex<powerTerms.size()>([&](auto i) {
    constexpr reference::PowerTerm k = powerTerms[i];
    constexpr TauPowerSource source = tauPowerSources[i];
    if constexpr (source.whole == 0) {
      tauPower[i] = std::exp(k.t * lnTau);
    } else {
      double value = source.term < 0 ? tau : tauPower[source.term] * tau;
      for (int w = 1; w < source.whole; ++w) value *= tau;
      tauPower[i] = value;
    }
    const double value = k.n * tauPower[i];
    auto& group = p.power[powerGrouping.groupOfTerm[i]];
    group.value += value;
    group.first += value * k.t;
    group.second += value * k.t * (k.t - 1.0);
  });
  forEachIndex<gaussianTerms.size()>([&](auto i) {
    constexpr reference::GaussianTerm k = gaussianTerms[i];
    const double offset = tau - k.gamma;
    const double value = k.n * std::exp(k.t * lnTau - k.beta * offset * offset);
    const double first = k.t - 2.0 * k.beta * tau * offset;
    p.gaussian[i] = {value, value * first,
                     value * (first * first - k.t - 2.0 * k.beta * tau * tau)};
  });
  const double linear = idealGasPart.lead1 + idealGasPart.offset1;
  p.idealTau =
      idealGasPart.lead0 + idealGasPart.offset0 + linear * tau + idealGasPart.logTau * lnTau;
  p.idealTauFirst = linear * tau + idealGasPart.logTau;
  p.idealTauSecond = -idealGasPart.logTau;
  new (prepared.storage) Prepared(p);
}

StateValues ReferenceEquation::valuesAt(const PreparedTemperature& prepared, double density,
                                        Need need) const {
  const Prepared& p = preparedOf(prepared);
  // Density must be above zero: the entropy takes ln(delta) and several slopes divide by density.
  const double delta = density / reference::reducingDensity;
  const ResidualSums r =
      need == Need::pressure ? residualSums<false>(p, delta) : residualSums<true>(p, delta);
  // MPa L/mol per J/mol.
  constexpr double megapascalLitre = 1e-3;
  const double rt = p.rt;
  const double slope = 1.0 + 2.0 * r.d1 + r.d2;  // (dp/drho)_T / RT
  const double thermal = 1.0 + r.d1 - r.dt;      // (dp/dT)_rho / (rho R)
  StateValues v;
  // J/mol times mol/L is J/L, that is kPa, which the factor 1e-3 turns into MPa.
  v.pressure = density * rt * megapascalLitre * (1.0 + r.d1);
  v.pressureByDensity = rt * megapascalLitre * slope;
  v.pressureByTemperature = density * gasConstant * megapascalLitre * thermal;
  v.pressureByDensity2 = rt * megapascalLitre / density * (2.0 * r.d1 + 4.0 * r.d2 + r.d3);
  // What follows needs the caloric sums, which the pressure-only pass leaves at zero.
  if (need == Need::pressure) return v;

  const double tauAlphaT = p.idealTauFirst + r.t1;  // tau alpha_t
  const double alpha = std::log(delta) + p.idealTau + r.value;
  const double cvByR = -(p.idealTauSecond + r.t2);
  const double cv = gasConstant * cvByR;
  v.internalEnergy = rt * tauAlphaT + enthalpyOffset_;
  // 1 + d1 is p / (rho R T), so h - u = p / rho; using the same offset for both keeps that
  // relation.
  v.enthalpy = rt * (tauAlphaT + 1.0 + r.d1) + enthalpyOffset_;
  v.entropy = gasConstant * (tauAlphaT - alpha) + entropyOffset_;
  v.internalEnergyByDensity = rt / density * r.dt;
  v.internalEnergyByTemperature = cv;
  v.enthalpyByDensity = rt / density * (r.dt + r.d1 + r.d2);
  v.enthalpyByTemperature = cv + gasConstant * thermal;
  v.entropyByDensity = -gasConstant / density * thermal;
  v.entropyByTemperature = cv / p.temperature;
  v.isochoricHeatCapacity = cv;
  v.isobaricHeatCapacity = cv + gasConstant * thermal * thermal / slope;
  // R T over molar mass is in J/kg, that is m^2/s^2. A negative bracket gives NaN.
  v.soundSpeed = std::sqrt(rt / reference::molarMass * (slope + thermal * thermal / cvByR));
  return v;
}

namespace reference {
namespace {
// At ancillaryTemperature theta and the sum are 0, so the fits return 0.2276 MPa and, for both
// phases, 18.13 mol/L. Above it theta is negative, and pow with these fractional exponents gives
// NaN.
double ancillarySum(const Ancillary& terms, double temperature) {
  const double theta = 1.0 - temperature / ancillaryTemperature;
  double sum = 0.0;
  for (const auto& k : terms) sum += k.n * std::pow(theta, k.t);
  return sum;
}
}  // namespace

double ancillaryVapourPressure(double temperature) {
  return ancillaryPressure * std::exp(ancillaryTemperature / temperature *
                                      ancillarySum(vapourPressureTerms, temperature));
}
double ancillarySaturatedLiquidDensity(double temperature) {
  return ancillaryDensity * (1.0 + ancillarySum(liquidDensityTerms, temperature));
}
double ancillarySaturatedVapourDensity(double temperature) {
  return ancillaryDensity * std::exp(ancillaryTemperature / temperature *
                                     ancillarySum(vapourDensityTerms, temperature));
}

}  // namespace reference
}  // namespace helium::eos
