// The reference model's correlations on their own: the dilute gas against first-principles
// values, the dielectric constant against the saturated liquid's observed one, the surface
// tension against the observations' spline, and the critical term where its scaled equation is
// singular or its band ends.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/b_spline_reference.hpp"
#include "support/reference_data.hpp"
#include "transport/reference_transport.hpp"
#include "transport/surface_tension.hpp"

namespace helium::transport {
namespace {

const std::filesystem::path transportData =
    std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "transport";
const std::filesystem::path superfluidData =
    std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "superfluid";

// The viscosities are given to 0.1 uPa s: half of that is allowed beside the stated 0.1 %.
constexpr double viscosityRounding = 0.05;  // uPa s

TEST(ReferenceTransport, DiluteGasViscosityIsTheFirstPrinciplesOneTo0Point1Percent) {
  const test_support::CsvTable table =
      test_support::readCsvTables({transportData / "dilute-gas-values.csv"});
  int checked = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const double t = table.number(i, "T_K");
    const double eta = table.number(i, "eta_uPa_s");
    // The correlation's high-temperature dilute term falls below the first-principles values
    // above 700 K (-0.18 % at 800 K, -0.52 % at 1000 K); the README gives those.
    if (t > 700.0) continue;
    ++checked;
    EXPECT_NEAR(reference::viscosity(0.0, t) * 1e6, eta, 1e-3 * eta + viscosityRounding)
        << "T = " << t;
    EXPECT_EQ(reference::viscosity(0.0, t), reference::diluteGasViscosity(t));
  }
  EXPECT_EQ(checked, 19);
}

TEST(ReferenceTransport, DielectricConstantIsTheSaturatedLiquidsAtItsDensities) {
  const test_support::CsvTable table =
      test_support::readCsvTables({transportData / "table_dielectric_density_expansion.csv"});
  constexpr double molarMass = 4.002602;  // g/mol, the table's
  int checked = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const double t = table.number(i, "T90_K");
    if (t < 2.2) continue;  // He II: the normal liquid's rows are the ones compared
    ++checked;
    const double molarDensity = table.number(i, "density_g_cm3") * 1000.0 / molarMass;
    EXPECT_NEAR(reference::dielectricConstant(molarDensity), table.number(i, "dielectric_constant"),
                1.5e-5)
        << "T = " << t;
  }
  EXPECT_EQ(checked, 55);
  EXPECT_EQ(reference::dielectricConstant(0.0), 1.0);
}

// The spline of the observations evaluated by the Cox-de Boor recursion (test support),
// independently of the library's evaluation.
using test_support::basis;

TEST(ReferenceTransport, SurfaceTensionIsTheObservationsSplineAndVanishesAtTheCriticalPoint) {
  const test_support::JsonValue spline =
      test_support::readJsonFile(superfluidData / "surface_tension.json");
  std::vector<double> knots, coefficients;
  for (const auto& k : spline["knots"].items) knots.push_back(k.asNumber());
  for (const auto& c : spline["coefficients"].items) coefficients.push_back(c.asNumber());
  const double observedCritical = spline["valid_range"]["max"].asNumber();
  ASSERT_EQ(knots.back(), observedCritical);
  for (double t = 0.0; t < observedCritical; t += 0.0137) {
    double expected = 0.0;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
      expected += coefficients[i] * basis(knots, i, 3, t);
    }
    // Values up to 3.6e-4 N/m: the two evaluations differ by rounding only.
    EXPECT_NEAR(surfaceTension(t, observedCritical), expected, 1e-16) << "T = " << t;
  }
  // Another critical temperature scales the observations' temperatures to it.
  EXPECT_EQ(surfaceTension(4.0, 5.0),
            surfaceTension(4.0 * observedCritical / 5.0, observedCritical));
  for (const double tc : {observedCritical, 5.1953, 5.2014}) {
    EXPECT_EQ(surfaceTension(tc, tc), 0.0);
    EXPECT_EQ(surfaceTension(tc + 1.0, tc), 0.0);
    const double below = surfaceTension(tc - 1e-3, tc);
    EXPECT_GT(below, 0.0);
    EXPECT_LT(below, 1e-7);
  }
}

TEST(ReferenceTransport, CriticalTermIsFiniteOnTheScaledCriticalIsochoreAndEndsSmoothly) {
  constexpr double criticalDensity = 69.158,
                   criticalTemperature = 5.18992;  // the scaled equation's
  // A compressibility and (dp/dT)_rho of the size they have there.
  const double compressibility = 1e-4, slope = 1e5, viscosity = 3e-6;
  for (const double t : {criticalTemperature + 1e-6, 5.2, 5.5, 6.0}) {
    const double on = reference::criticalConductivityEnhancement(criticalDensity, t,
                                                                 compressibility, slope, viscosity);
    const double next = reference::criticalConductivityEnhancement(
        std::nextafter(criticalDensity, 100.0), t, compressibility, slope, viscosity);
    EXPECT_TRUE(std::isfinite(on) && on > 0.0) << t;
    EXPECT_NEAR(on, next, 1e-6 * on) << t;
  }
  EXPECT_EQ(reference::enhancementTaper(3.5), 0.0);
  EXPECT_EQ(reference::enhancementTaper(12.0), 0.0);
  for (const double t : {4.0, 8.0, 11.0}) EXPECT_EQ(reference::enhancementTaper(t), 1.0);
  EXPECT_NEAR(reference::enhancementTaper(3.75), 0.5, 1e-15);
}

}  // namespace
}  // namespace helium::transport
