// The pair drivers are written once over flash::FluidModel: a third model, a monatomic ideal
// gas with its closed-form inverses, plugs in and every pair gives back its state.

#include "flash/entries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace helium::flash {
namespace {

// One MPa L is 1000 J, so r goes with pressures in MPa and densities in mol/L, while rJ goes with
// the caloric values in J. Mixing them puts a result out by a factor of 1000.
constexpr double r = 8.314462618e-3;       // MPa L/(mol K)
constexpr double rJ = 1000.0 * r;          // J/(mol K)
constexpr double molarMass = 4.002602e-3;  // kg/mol

// u = 3/2 R T, h = 5/2 R T, s = 3/2 R ln T - R ln rho.
class IdealGas final : public eos::Equation {
 public:
  void prepare(double temperature, eos::PreparedTemperature& prepared) const override {
    prepared.temperature = temperature;
  }
  // The Need argument is ignored: every quantity below is filled whatever the caller asks for. The
  // density must be positive, since the entropy takes its logarithm and its slope divides by it.
  eos::StateValues valuesAt(const eos::PreparedTemperature& prepared, double density,
                            eos::Need) const override {
    const double t = prepared.temperature;
    eos::StateValues v;
    v.pressure = density * r * t;
    v.pressureByDensity = r * t;
    v.pressureByTemperature = density * r;
    v.pressureByDensity2 = 0.0;
    v.internalEnergy = 1.5 * rJ * t;
    v.enthalpy = 2.5 * rJ * t;
    // No additive constant is included, so dense cold states have negative entropy: at 60 MPa and
    // 2.5 K the density is about 2887 mol/L and s about -55 J/(mol K).
    v.entropy = 1.5 * rJ * std::log(t) - rJ * std::log(density);
    // Energy and enthalpy depend on temperature alone, so in the pair (h, s) the enthalpy fixes T
    // and the entropy then fixes the density.
    v.internalEnergyByDensity = v.enthalpyByDensity = 0.0;
    v.internalEnergyByTemperature = 1.5 * rJ;
    v.enthalpyByTemperature = 2.5 * rJ;
    v.entropyByDensity = -rJ / density;
    v.entropyByTemperature = 1.5 * rJ / t;
    v.isochoricHeatCapacity = 1.5 * rJ;
    v.isobaricHeatCapacity = 2.5 * rJ;
    // The factor 5/3 is cp/cv, and dividing J/mol by kg/mol gives m^2/s^2; at 300 K this is about
    // 1019 m/s.
    v.soundSpeed = std::sqrt(5.0 / 3.0 * rJ * t / molarMass);
    return v;
  }
};

// No saturation and no critical point: every state is one phase.
class IdealGasModel final : public FluidModel {
 public:
  IdealGasModel() { range_ = {2.0, 1500.0, 100.0, 5.19}; }
  const eos::Equation& equation() const override { return gas_; }
  double lambdaTemperature() const override { return 0.0; }
  FluidPoint pointAt(double pressure, double temperature) const override {
    const double density = pressure / (r * temperature);
    return {density, temperature, gas_.values(density, temperature), true};
  }
  double saturationPressure(double) const override { return 0.0; }
  double entryPressure(double, Side) const override { return 0.0; }
  double internalEnergy(const eos::StateValues& v, double, double) const override {
    return v.internalEnergy;
  }
  double compressibilityFactor(const eos::StateValues&, double p, double rho,
                               double t) const override {
    return p / (rho * r * t);
  }
  double gasConstant() const override { return r; }
  std::optional<SaturatedDensities> densitiesOnCurve(double) const override { return std::nullopt; }
  bool mayBeTwoPhase(double, double) const override { return false; }
  // Pressure rises linearly with density, so the density at the highest pressure bounds the
  // isotherm: about 4811 mol/L at 2.5 K, above the 2887 mol/L the tests reach there.
  double densestDensity(double t) const override { return range_.highestPressure / (r * t); }
  bool mayHoldTwoRoots(double) const override { return false; }

 private:
  // equation() hands out a reference to this member, so that reference is good only while the
  // model lives.
  IdealGas gas_;
};

// The (p, T) solution supplies the density, energy, enthalpy and entropy that the other pairs
// start from, so each of them has to find its way back to the same p and T.
TEST(Entries, EveryPairOfAThirdModelGivesBackItsState) {
  const IdealGasModel model;
  const StateFilter any = [](const Solution&) { return true; };
  const auto lowest = [](double) { return 2.0; };
  // The grid stays inside 2 to 1500 K and below 100 MPa, while its densities run from about 1e-4
  // to 2887 mol/L.
  for (const double p : {1e-3, 0.1, 3.0, 60.0}) {
    for (const double t : {2.5, 20.0, 300.0, 1200.0}) {
      SCOPED_TRACE(std::to_string(p) + " MPa, " + std::to_string(t) + " K");
      const Solution pt = stateFromPressureTemperature(model, p, t);
      ASSERT_EQ(pt.outcome, Outcome::state);
      // Even 2.5 K at 0.001 MPa counts as supercritical here, because the model has no saturation
      // curve to tell liquid from gas.
      EXPECT_EQ(pt.phase, Phase::supercritical);
      const eos::StateValues& v = pt.point.values;
      const double rho = pt.point.density;
      // All the pairs are solved while this array is initialised, before the loop adds the pair's
      // name to the trace.
      const struct {
        const char* pair;
        Solution solution;
      } pairs[] = {
          {"(p, h)",
           stateFromPressureCaloric(model, p, CaloricQuantity::enthalpy, v.enthalpy, 2.0)},
          {"(p, s)", stateFromPressureCaloric(model, p, CaloricQuantity::entropy, v.entropy, 2.0)},
          {"(p, e)", stateFromPressureCaloric(model, p, CaloricQuantity::internalEnergy,
                                              v.internalEnergy, 2.0)},
          {"(rho, e)", stateFromDensityInternalEnergy(model, rho, v.internalEnergy, any)},
          {"(h, s)", stateFromEnthalpyEntropy(model, v.enthalpy, v.entropy, 1e-300, lowest, any)},
          {"(p, rho)", stateFromPressureDensity(model, p, rho)},
          {"(rho, T)", stateFromDensityTemperature(model, rho, t)},
      };
      for (const auto& [pair, s] : pairs) {
        SCOPED_TRACE(pair);
        ASSERT_EQ(s.outcome, Outcome::state);
        // The closed-form inverses: T = h / (5/2 R), rho = p / (R T).
        EXPECT_NEAR(s.point.temperature / t, 1.0, 1e-12);
        // Ratios keep the tolerance relative, which densities spread over seven decades need.
        EXPECT_NEAR(s.point.density / rho, 1.0, 1e-12);
        EXPECT_NEAR(s.pressure / p, 1.0, 1e-12);
      }
    }
  }
}

TEST(Entries, AValueBeyondTheIsobarsStatesSaysWhichEnd) {
  const IdealGasModel model;
  // Enthalpy is linear in T and free of pressure, so these ends, about 31179 and 41.6 J/mol, hold
  // on every isobar. The factors 1.01 and 0.99 below stand for 1515 K and 1.98 K, just outside.
  const double hot = 2.5 * rJ * 1500.0, cold = 2.5 * rJ * 2.0;
  const Solution above =
      stateFromPressureCaloric(model, 1.0, CaloricQuantity::enthalpy, 1.01 * hot, 2.0);
  ASSERT_EQ(above.outcome, Outcome::aboveRange);
  EXPECT_EQ(above.high.temperature, 1500.0);
  const Solution below =
      stateFromPressureCaloric(model, 1.0, CaloricQuantity::enthalpy, 0.99 * cold, 2.0);
  ASSERT_EQ(below.outcome, Outcome::belowRange);
  EXPECT_EQ(below.low.temperature, 2.0);
  // The isobar's lowest state is the caller's: above a melting temperature, say.
  const Solution melting =
      stateFromPressureCaloric(model, 1.0, CaloricQuantity::enthalpy, 2.5 * rJ * 3.0, 4.0);
  // The enthalpy belongs to 3 K, which the model's range admits, but the isobar was told to start
  // at 4 K, so the value lies below it and the reported end is 4 K, not 2 K.
  ASSERT_EQ(melting.outcome, Outcome::belowRange);
  EXPECT_EQ(melting.low.temperature, 4.0);
}

}  // namespace
}  // namespace helium::flash
