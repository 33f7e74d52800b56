// Phase equilibrium and the critical point over the equation interface: on the reference
// equation against its saturation table and the peer library's vapour pressures, by their own
// conditions, and on a van der Waals fluid whose critical point and equal-area rule are exact.
#include "solvers/equilibrium.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "eos/reference_equation.hpp"
#include "support/reference_data.hpp"

namespace helium::solvers {
namespace {

using eos::ReferenceEquation;
namespace reference = eos::reference;
using test_support::CsvTable;
using test_support::readCsvTables;
using test_support::referenceDataFolder;

constexpr double joulePerMegapascalLitre = 1e3;

PhaseEquilibrium fromAncillaries(const eos::Equation& equation, double t) {
  return phaseEquilibrium(equation, t, reference::ancillarySaturatedLiquidDensity(t),
                          reference::ancillarySaturatedVapourDensity(t));
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The saturation table (10 significant digits) from its fit and check copies, at each of its
// temperatures through the solver; h and s after the shift to the table's zero (the median).
TEST(ReferencePhaseEquilibrium, ReproducesTheSaturationTableToItsRounding) {
  const CsvTable table = readCsvTables({referenceDataFolder / "reference-saturation-fit.csv",
                                        std::filesystem::path(HELIUM_SOURCE_DIR) / "data" /
                                            "check" / "reference-saturation-check.csv"});
  ASSERT_EQ(table.rows.size(), 384u);
  const ReferenceEquation plain;
  std::vector<PhaseEquilibrium> solved;
  std::vector<double> enthalpyShift, entropyShift;
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    const double t = table.number(row, "T_K");
    solved.push_back(fromAncillaries(plain, t));
    ASSERT_TRUE(solved.back().converged) << "T = " << t;
    for (const auto& [rho, h, s] :
         {std::tuple{solved.back().liquidDensity, "hL_J_per_mol", "sL_J_per_mol_K"},
          std::tuple{solved.back().vapourDensity, "hV_J_per_mol", "sV_J_per_mol_K"}}) {
      const auto v = plain.values(rho, t);
      enthalpyShift.push_back(table.number(row, h) - v.enthalpy);
      entropyShift.push_back(table.number(row, s) - v.entropy);
    }
  }
  const ReferenceEquation equation(median(enthalpyShift), median(entropyShift));

  // The table's rounding; h and s are measured against at least 1 J/mol (K), since next to
  // their zero their ten digits are finer than the shift's own rounding.
  constexpr double rounding = 6e-10;
  const auto expectRounded = [&](double value, double expected, bool caloric, const char* column,
                                 double t) {
    const double scale = caloric ? std::max(std::abs(expected), 1.0) : std::abs(expected);
    EXPECT_LE(std::abs(value - expected), rounding * scale) << column << " at T = " << t << " K";
  };
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    const double t = table.number(row, "T_K");
    const PhaseEquilibrium& e = solved[row];
    expectRounded(e.pressure, table.number(row, "Psat_MPa"), false, "Psat", t);
    expectRounded(e.liquidDensity, table.number(row, "rhoL_mol_per_L"), false, "rhoL", t);
    expectRounded(e.vapourDensity, table.number(row, "rhoV_mol_per_L"), false, "rhoV", t);
    const auto liquid = equation.values(e.liquidDensity, t);
    const auto vapour = equation.values(e.vapourDensity, t);
    expectRounded(liquid.enthalpy, table.number(row, "hL_J_per_mol"), true, "hL", t);
    expectRounded(vapour.enthalpy, table.number(row, "hV_J_per_mol"), true, "hV", t);
    expectRounded(liquid.entropy, table.number(row, "sL_J_per_mol_K"), true, "sL", t);
    expectRounded(vapour.entropy, table.number(row, "sV_J_per_mol_K"), true, "sV", t);
    expectRounded(liquid.isobaricHeatCapacity, table.number(row, "cpL_J_per_mol_K"), false, "cpL",
                  t);
    expectRounded(vapour.isobaricHeatCapacity, table.number(row, "cpV_J_per_mol_K"), false, "cpV",
                  t);
    expectRounded(liquid.soundSpeed, table.number(row, "wL_m_per_s"), false, "wL", t);
    expectRounded(vapour.soundSpeed, table.number(row, "wV_m_per_s"), false, "wV", t);
  }
}

// The peer library's vapour pressures of the same equation, with full digits.
TEST(ReferencePhaseEquilibrium, ReproducesThePeerLibrarysVapourPressures) {
  const CsvTable peer = readCsvTables({referenceDataFolder / "peer-check-values.csv"});
  const ReferenceEquation equation;
  int compared = 0;
  for (std::size_t row = 0; row < peer.rows.size(); ++row) {
    if (peer.text(row, "kind") != "saturation_psat_at_T") continue;
    const double t = peer.number(row, "T");
    const auto e = fromAncillaries(equation, t);
    EXPECT_TRUE(e.converged);
    EXPECT_NEAR(e.pressure / (peer.number(row, "p") * 1e-6), 1.0, 1e-12) << "T = " << t << " K";
    ++compared;
  }
  EXPECT_EQ(compared, 2);
}

// From 2 K to 10 uK below the critical temperature: equal pressure and equal Gibbs energy,
// re-evaluated here from the two states, to the last bits (the pressure's floor is the liquid's
// rounding, a few 1e-16 times rho R T / p: 200 at 2 K, where it is 6e-13), each phase with a
// rising pressure on its side of the critical density; and Clausius-Clapeyron, the slope of the
// solved vapour pressure against (hV - hL) / (T (vV - vL)). Within 0.2 mK of the critical
// temperature the starts are the scaling law's, rho_c (1 +- 2 (1 - T/T_c)^0.35).
TEST(ReferencePhaseEquilibrium, MeetsItsConditionsFromTwoKelvinToTheCriticalPoint) {
  const ReferenceEquation equation;
  const CriticalPoint critical = criticalPoint(equation, 18.13, 5.1953);
  ASSERT_TRUE(critical.converged);
  const auto solve = [&](double t) {
    if (t < critical.temperature - 2e-4) return fromAncillaries(equation, t);
    const double width = 2.0 * std::pow(1.0 - t / critical.temperature, 0.35);
    return phaseEquilibrium(equation, t, critical.density * (1.0 + width),
                            critical.density * (1.0 - width));
  };
  std::vector<double> temperatures;
  for (double t = 2.0; t < 5.19; t += 0.05) temperatures.push_back(t);
  for (const double t : {5.19, 5.194, 5.195, 5.1952, 5.19525, 5.19529}) temperatures.push_back(t);
  for (const double t : temperatures) {
    SCOPED_TRACE("T = " + std::to_string(t) + " K");
    const auto e = solve(t);
    ASSERT_TRUE(e.converged);
    EXPECT_LE(e.iterations, 20);
    const auto liquid = equation.values(e.liquidDensity, t);
    const auto vapour = equation.values(e.vapourDensity, t);
    const double rt = reference::gasConstant * t;
    const double liquidCondition = e.liquidDensity * rt * 1e-3 / liquid.pressure;
    EXPECT_NEAR(liquid.pressure / vapour.pressure, 1.0, 1e-14 * liquidCondition);
    EXPECT_NEAR(
        (liquid.enthalpy - t * liquid.entropy - (vapour.enthalpy - t * vapour.entropy)) / rt, 0.0,
        2e-14);
    EXPECT_EQ(e.pressure, vapour.pressure);
    EXPECT_GT(liquid.pressureByDensity, 0.0);
    EXPECT_GT(vapour.pressureByDensity, 0.0);
    EXPECT_GT(e.liquidDensity, critical.density);
    EXPECT_LT(e.vapourDensity, critical.density);

    const double h = 1e-5;
    if (t < 5.19) {
      const double slope = (solve(t + h).pressure - solve(t - h).pressure) / (2.0 * h);
      const double clapeyron = (vapour.enthalpy - liquid.enthalpy) /
                               (t * (1.0 / e.vapourDensity - 1.0 / e.liquidDensity)) /
                               joulePerMegapascalLitre;
      EXPECT_NEAR(slope / clapeyron, 1.0, 1e-7);
    }
  }
}

// Starts far from the ancillaries' (the vapour at half its density, the liquid 3 % dense) end on
// the same equilibrium: the halved steps keep each phase on its branch. A start that puts the
// liquid below the vapour is refused; the ancillaries' starts 0.05 mK below the critical
// temperature, where Newton ends on one state for both phases, are reported as not converged.
TEST(ReferencePhaseEquilibrium, RecoversFromPoorStartsAndRefusesCrossedOnes) {
  const ReferenceEquation equation;
  for (const double t : {2.5, 4.0, 5.0}) {
    const auto good = fromAncillaries(equation, t);
    const auto poor =
        phaseEquilibrium(equation, t, 1.03 * reference::ancillarySaturatedLiquidDensity(t),
                         0.5 * reference::ancillarySaturatedVapourDensity(t));
    ASSERT_TRUE(poor.converged) << "T = " << t;
    EXPECT_NEAR(poor.pressure / good.pressure, 1.0, 1e-12) << "T = " << t;
    EXPECT_NEAR(poor.liquidDensity / good.liquidDensity, 1.0, 1e-12) << "T = " << t;
    EXPECT_NEAR(poor.vapourDensity / good.vapourDensity, 1.0, 1e-12) << "T = " << t;
  }
  EXPECT_FALSE(phaseEquilibrium(equation, 4.0, 1.0, 30.0).converged);
  const auto collapsed = fromAncillaries(equation, 5.19525);
  EXPECT_FALSE(collapsed.converged);
}

// The critical point from the published one and from a start 0.1 K and 1 mol/L away: the
// published temperature, the pressure 0.228323 MPa (the published 0.2276 MPa is the rounded
// value the ancillaries are reduced by), and both conditions at the root.
TEST(ReferenceCriticalPoint, IsThePublishedOneAndMeetsItsConditions) {
  const ReferenceEquation equation;
  const auto json = test_support::readJsonFile(referenceDataFolder / "helium-reference-eos.json");
  const double publishedTemperature = json["critical"]["T_K"].asNumber();
  const double publishedDensity = json["critical"]["rhomolar_mol_per_m3"].asNumber() * 1e-3;
  const CriticalPoint fromPublished =
      criticalPoint(equation, publishedDensity, publishedTemperature);
  for (const auto& c : {fromPublished, criticalPoint(equation, 16.4, 5.3)}) {
    ASSERT_TRUE(c.converged);
    EXPECT_LE(c.iterations, 12);
    EXPECT_NEAR(c.temperature, publishedTemperature, 1e-6);
    EXPECT_NEAR(c.pressure, 0.228323, 5e-7);
    EXPECT_NEAR(c.density, 17.385, 1e-3);
    const auto v = equation.values(c.density, c.temperature, eos::Need::pressure);
    EXPECT_NEAR(v.pressureByDensity, 0.0, 1e-12 * v.pressure / c.density);
    EXPECT_NEAR(v.pressureByDensity2, 0.0, 1e-10 * v.pressure / (c.density * c.density));
    EXPECT_NEAR(c.temperature, fromPublished.temperature, 1e-12 * c.temperature);
    EXPECT_NEAR(c.density, fromPublished.density, 1e-10 * c.density);
  }
}

// A van der Waals fluid, p = rho R T / (1 - b rho) - a rho^2, u = 3/2 R T - a rho: its critical
// point is exact (8a / (27 b R), 1 / (3b), a / (27 b^2)), and its equilibrium obeys the
// equal-area rule, integral of p dv from vL to vV = p (vV - vL), in closed form.
class VanDerWaalsFluid final : public eos::Equation {
 public:
  static constexpr double r = 8.314462618;       // J/(mol K)
  static constexpr double rPressure = r * 1e-3;  // MPa L/(mol K)
  static constexpr double a = 0.00346;           // MPa L^2/mol^2
  static constexpr double b = 0.0238;            // L/mol

  void prepare(double temperature, eos::PreparedTemperature& prepared) const override {
    prepared.temperature = temperature;
  }
  eos::StateValues valuesAt(const eos::PreparedTemperature& prepared, double rho,
                            eos::Need) const override {
    const double t = prepared.temperature, free = 1.0 - b * rho;
    eos::StateValues v;
    v.pressure = rho * rPressure * t / free - a * rho * rho;
    v.pressureByDensity = rPressure * t / (free * free) - 2.0 * a * rho;
    v.pressureByDensity2 = 2.0 * b * rPressure * t / (free * free * free) - 2.0 * a;
    v.pressureByTemperature = rho * rPressure / free;
    v.internalEnergy = 1.5 * r * t - joulePerMegapascalLitre * a * rho;
    v.entropy = r * (1.5 * std::log(t) - std::log(rho / free));
    v.enthalpy = v.internalEnergy + joulePerMegapascalLitre * v.pressure / rho;
    v.internalEnergyByDensity = -joulePerMegapascalLitre * a;
    v.entropyByDensity = -r / (rho * free);
    v.enthalpyByDensity =
        v.internalEnergyByDensity +
        joulePerMegapascalLitre * (v.pressureByDensity / rho - v.pressure / (rho * rho));
    v.internalEnergyByTemperature = v.isochoricHeatCapacity = 1.5 * r;
    v.entropyByTemperature = 1.5 * r / t;
    v.enthalpyByTemperature = 1.5 * r + joulePerMegapascalLitre * v.pressureByTemperature / rho;
    return v;
  }
};

TEST(GenericSolvers, FindTheVanDerWaalsCriticalPointAndEqualAreas) {
  using F = VanDerWaalsFluid;
  const F fluid;
  const double tc = 8.0 * F::a / (27.0 * F::b * F::rPressure), rhoc = 1.0 / (3.0 * F::b);
  const CriticalPoint c = criticalPoint(fluid, 1.2 * rhoc, 1.05 * tc);
  ASSERT_TRUE(c.converged);
  EXPECT_NEAR(c.temperature / tc, 1.0, 1e-13);
  EXPECT_NEAR(c.density / rhoc, 1.0, 1e-12);
  EXPECT_NEAR(c.pressure / (F::a / (27.0 * F::b * F::b)), 1.0, 1e-12);

  // Reduced temperatures with reduced starting densities on each branch.
  const struct {
    double temperature, liquid, vapour;
  } cases[] = {
      {0.5, 2.6, 0.02}, {0.7, 2.3, 0.15}, {0.8, 2.1, 0.25}, {0.9, 1.8, 0.4}, {0.99, 1.3, 0.75}};
  for (const auto& [reduced, liquidStart, vapourStart] : cases) {
    const double t = reduced * tc;
    const auto e = phaseEquilibrium(fluid, t, liquidStart * rhoc, vapourStart * rhoc);
    ASSERT_TRUE(e.converged) << "T/Tc = " << reduced;
    const double vL = 1.0 / e.liquidDensity, vV = 1.0 / e.vapourDensity;
    const double area =
        F::rPressure * t * std::log((vV - F::b) / (vL - F::b)) + F::a * (1.0 / vV - 1.0 / vL);
    EXPECT_NEAR(area / (e.pressure * (vV - vL)), 1.0, 1e-12) << "T/Tc = " << reduced;
  }
}

}  // namespace
}  // namespace helium::solvers
