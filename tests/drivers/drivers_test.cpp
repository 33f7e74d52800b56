// The pair drivers are written once over models::FluidModel: a third model, a monatomic ideal
// gas with its closed-form inverses, plugs in and every pair gives back its state.

#include "drivers/drivers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace helium::drivers {
namespace {

constexpr double r = 8.314462618e-3;       // MPa L/(mol K)
constexpr double rJ = 1000.0 * r;          // J/(mol K)
constexpr double molarMass = 4.002602e-3;  // kg/mol

// u = 3/2 R T, h = 5/2 R T, s = 3/2 R ln T - R ln rho.
class IdealGas final : public eos::Equation {
 public:
  void prepare(double temperature, eos::PreparedTemperature& prepared) const override {
    prepared.temperature = temperature;
  }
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
    v.entropy = 1.5 * rJ * std::log(t) - rJ * std::log(density);
    v.internalEnergyByDensity = v.enthalpyByDensity = 0.0;
    v.internalEnergyByTemperature = 1.5 * rJ;
    v.enthalpyByTemperature = 2.5 * rJ;
    v.entropyByDensity = -rJ / density;
    v.entropyByTemperature = 1.5 * rJ / t;
    v.isochoricHeatCapacity = 1.5 * rJ;
    v.isobaricHeatCapacity = 2.5 * rJ;
    v.soundSpeed = std::sqrt(5.0 / 3.0 * rJ * t / molarMass);
    return v;
  }
};

using solvers::CaloricQuantity;
using solvers::FluidPoint;

// No saturation and no critical point: every state is one phase. Five overrides: the drivers
// need nothing else of a model.
class IdealGasModel final : public models::FluidModel {
 public:
  IdealGasModel() {
    range_ = {1500.0, 2.0, 100.0, 5.19, 0.0, 0.0};
    conventions_.gasConstant = r;
  }
  const eos::Equation& equation() const override { return gas_; }
  FluidPoint pointAt(double pressure, double temperature) const override {
    const double density = pressure / (r * temperature);
    return {density, temperature, gas_.values(density, temperature), true};
  }
  SaturationPressures saturationPressures(double) const override { return {}; }
  std::optional<solvers::SaturatedDensities> densitiesOnCurve(double) const override {
    return std::nullopt;
  }
  double densestDensity(double t) const override { return range_.highestPressure / (r * t); }

 private:
  IdealGas gas_;
};

TEST(Entries, EveryPairOfAThirdModelGivesBackItsState) {
  const IdealGasModel model;
  for (const double p : {1e-3, 0.1, 3.0, 60.0}) {
    for (const double t : {2.5, 20.0, 300.0, 1200.0}) {
      SCOPED_TRACE(std::to_string(p) + " MPa, " + std::to_string(t) + " K");
      // The range's melting curve holds for every model: a solid state is refused as such.
      if (limits::checkStateRange(p, t, model.range()).fault == limits::RangeFault::solid) {
        EXPECT_EQ(stateFromDensityTemperature(model, p / (r * t), t).outcome, Outcome::outOfRange);
        continue;
      }
      const Solution pt = stateFromPressureTemperature(model, p, t);
      ASSERT_EQ(pt.outcome, Outcome::state);
      EXPECT_EQ(pt.phase, Phase::supercritical);
      const eos::StateValues& v = pt.point.values;
      const double rho = pt.point.density;
      const struct {
        const char* pair;
        Solution solution;
      } pairs[] = {
          {"(p, h)", stateFromPressureCaloric(model, p, CaloricQuantity::enthalpy, v.enthalpy)},
          {"(p, s)", stateFromPressureCaloric(model, p, CaloricQuantity::entropy, v.entropy)},
          {"(p, e)",
           stateFromPressureCaloric(model, p, CaloricQuantity::internalEnergy, v.internalEnergy)},
          {"(rho, e)", stateFromDensityInternalEnergy(model, rho, v.internalEnergy)},
          {"(h, s)", stateFromEnthalpyEntropy(model, v.enthalpy, v.entropy)},
          {"(p, rho)", stateFromPressureDensity(model, p, rho)},
          {"(rho, T)", stateFromDensityTemperature(model, rho, t)},
      };
      for (const auto& [pair, s] : pairs) {
        SCOPED_TRACE(pair);
        ASSERT_EQ(s.outcome, Outcome::state);
        // The closed-form inverses: T = h / (5/2 R), rho = p / (R T).
        EXPECT_NEAR(s.point.temperature / t, 1.0, 1e-12);
        EXPECT_NEAR(s.point.density / rho, 1.0, 1e-12);
        EXPECT_NEAR(s.pressure / p, 1.0, 1e-12);
      }
    }
  }
}

TEST(Entries, AValueBeyondTheIsobarsStatesSaysWhichEnd) {
  const IdealGasModel model;
  const double hot = 2.5 * rJ * 1500.0, cold = 2.5 * rJ * 2.0;
  const Solution above =
      stateFromPressureCaloric(model, 1.0, CaloricQuantity::enthalpy, 1.01 * hot);
  ASSERT_EQ(above.outcome, Outcome::aboveRange);
  EXPECT_EQ(above.high.temperature, 1500.0);
  const Solution below =
      stateFromPressureCaloric(model, 1.0, CaloricQuantity::enthalpy, 0.99 * cold);
  ASSERT_EQ(below.outcome, Outcome::belowRange);
  EXPECT_EQ(below.low.temperature, 2.0);
  // Above the melting pressure of 2 K the isobar's lowest state is its melting state.
  const double melting = limits::lowestFluidTemperature(10.0, model.range());
  ASSERT_GT(melting, 2.5);
  const Solution solid =
      stateFromPressureCaloric(model, 10.0, CaloricQuantity::enthalpy, 2.5 * rJ * 2.5);
  ASSERT_EQ(solid.outcome, Outcome::belowRange);
  EXPECT_EQ(solid.low.temperature, melting);
}

}  // namespace
}  // namespace helium::drivers
