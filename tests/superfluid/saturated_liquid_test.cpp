// The observed saturated liquid: the compiled fits are the published files, the B-spline
// evaluation agrees with an independent one, the functions give the source's own tables back,
// the fits of different properties agree through the thermodynamic identities along the
// saturation line, and every function says where its data end.

#include "superfluid/saturated_liquid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "curves/its90.hpp"
#include "helium/units.hpp"
#include "superfluid/observed_tables.hpp"
#include "support/b_spline_reference.hpp"
#include "support/reference_data.hpp"

namespace helium::superfluid {
namespace {

// The observations' g/cm3 from mol/L, with their molar mass (the atom's).
double gramsPerCubicCentimetre(double molesPerLitre) {
  return molesPerLitre * units::atomicMolarMass / 1000.0;
}

const std::filesystem::path superfluidData =
    std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "superfluid";

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct SplineFile {
  const char* file;
  const ObservedSpline& observed;
};
const std::vector<SplineFile> splineFiles = {
    {"entropy.json", entropySpline},
    {"enthalpy.json", enthalpySpline},
    {"specific_heat_sat_below_lambda.json", heatCapacityBelowLambdaSpline},
    {"specific_heat_sat_above_lambda.json", heatCapacityAboveLambdaSpline},
    {"first_sound.json", firstSoundSpline},
    {"second_sound.json", secondSoundSpline},
    {"superfluid_density.json", superfluidDensitySpline},
    {"viscosity_normal_fluid.json", normalViscositySpline},
    {"surface_tension.json", surfaceTensionSpline},
};

test_support::JsonValue readData(const std::string& file) {
  return test_support::readJsonFile(superfluidData / file);
}

std::vector<double> numbers(const test_support::JsonValue& array) {
  std::vector<double> values;
  for (const auto& item : array.items) values.push_back(item.asNumber());
  return values;
}

template <typename Array>
std::vector<double> asVector(const Array& array) {
  return {array.begin(), array.end()};
}

TEST(ObservedTables, SplinesAreThePublishedFiles) {
  for (const auto& [file, observed] : splineFiles) {
    SCOPED_TRACE(file);
    const auto json = readData(file);
    EXPECT_EQ(asVector(observed.spline.knots), numbers(json["knots"]));
    EXPECT_EQ(asVector(observed.spline.coefficients), numbers(json["coefficients"]));
    EXPECT_EQ(observed.spline.lowestArgument(), json["valid_range"]["min"].asNumber());
    EXPECT_EQ(observed.spline.highestArgument(), json["valid_range"]["max"].asNumber());
    const bool logarithm = json["spline_value"]["symbol"].text.starts_with("log10");
    EXPECT_EQ(observed.value == SplineValue::log10OfProperty, logarithm);
  }
}

TEST(ObservedTables, DensityFitIsThePublishedOne) {
  const auto json = readData("density.json");
  EXPECT_EQ(densityFit.rho0, json["rho_0"].asNumber());
  EXPECT_EQ(densityFit.rhoLambda, json["rho_lambda"].asNumber());
  EXPECT_EQ(densityFit.lambdaTemperature, json["T_lambda"].asNumber());
  EXPECT_EQ(densityFit.lambdaTemperature, lambdaTemperatureK);
  EXPECT_EQ(asVector(densityFit.m), numbers(json["low_T_branch"]["m"]));
  EXPECT_EQ(densityFit.crossoverTemperature, json["low_T_branch"]["range_K"][1].asNumber());
  const auto& high = json["high_T_branch"];
  const auto& heII = high["He_II (1.344 K <= T < T_lambda)"];
  const auto& heI = high["He_I (T_lambda < T <= 4.9 K)"];
  EXPECT_EQ(asVector(densityFit.heII.a), numbers(heII["a"]));
  EXPECT_EQ(asVector(densityFit.heII.b), numbers(heII["b"]));
  EXPECT_EQ(asVector(densityFit.heI.a), numbers(heI["a"]));
  EXPECT_EQ(asVector(densityFit.heI.b), numbers(heI["b"]));
}

// Every row of the file but the ten near T_lambda, which the table holds as one row at
// T_lambda inside their range.
TEST(ObservedTables, LatentHeatIsThePublishedTable) {
  const auto csv = test_support::readCsvTables({superfluidData / "latent_heat_recommended.csv"});
  std::vector<LatentHeatRow> kept;
  double nearLambdaLowest = 1e9, nearLambdaHighest = -1e9;
  for (std::size_t i = 0; i < csv.rows.size(); ++i) {
    const double t = csv.number(i, "T90_K"), l = csv.number(i, "L_J_per_mol");
    if (csv.text(i, "T90_K") == "2.18") {
      nearLambdaLowest = std::min(nearLambdaLowest, l);
      nearLambdaHighest = std::max(nearLambdaHighest, l);
      continue;
    }
    kept.push_back({t, l});
  }
  ASSERT_EQ(kept.size() + 1, recommendedLatentHeat.size());
  for (std::size_t i = 0, j = 0; i < recommendedLatentHeat.size(); ++i) {
    const LatentHeatRow& row = recommendedLatentHeat[i];
    if (i == latentHeatLambdaRow) {
      EXPECT_EQ(row.temperature, lambdaTemperatureK);
      EXPECT_GE(row.latentHeat, nearLambdaLowest);
      EXPECT_LE(row.latentHeat, nearLambdaHighest);
      continue;
    }
    EXPECT_EQ(row.temperature, kept[j].temperature) << i;
    EXPECT_EQ(row.latentHeat, kept[j].latentHeat) << i;
    ++j;
  }
}

// The Cox-de Boor recursion (test support), independent of the layer's evaluation.
using test_support::basis;
using test_support::cubicBasisSlope;

TEST(CubicBSpline, AgreesWithTheCoxDeBoorRecursionAtEveryKnotAndBetween) {
  for (const auto& [file, observed] : splineFiles) {
    SCOPED_TRACE(file);
    const CubicBSpline& spline = observed.spline;
    const auto t = spline.knots;
    const auto c = spline.coefficients;
    // Every knot inside the span (where the piece changes) and points between them; the span's
    // end is the end coefficients' test below.
    std::vector<double> xs;
    for (std::size_t i = 3; i < c.size(); ++i) {
      if (t[i] == spline.highestArgument()) continue;
      xs.push_back(t[i]);
      for (const double share : {0.1, 0.5, 0.93}) xs.push_back(t[i] + share * (t[i + 1] - t[i]));
    }
    double scale = 0.0;
    for (const double value : c) scale = std::max(scale, std::abs(value));
    for (const double x : xs) {
      double value = 0.0, slope = 0.0;
      for (std::size_t i = 0; i < c.size(); ++i) {
        value += c[i] * basis(t, i, 3, x);
        slope += c[i] * cubicBasisSlope(t, i, x);
      }
      EXPECT_NEAR(spline.valueAt(x), value, 1e-14 * scale) << "x = " << x;
      EXPECT_NEAR(spline.slopeAt(x), slope, 1e-11 * std::abs(slope) + 1e-13 * scale) << "x = " << x;
    }
  }
}

// With four equal knots at each end the spline takes its end coefficients there; the second
// sound's fit has a fifth knot at its end, so its last B-spline has no width and the one before
// acts.
TEST(CubicBSpline, TakesItsEndCoefficientsAtItsEndsAndIsNanBeyond) {
  for (const auto& [file, observed] : splineFiles) {
    SCOPED_TRACE(file);
    const CubicBSpline& spline = observed.spline;
    const auto c = spline.coefficients;
    const bool fiveEndKnots = spline.knots[c.size() - 1] == spline.highestArgument();
    EXPECT_EQ(fiveEndKnots, &observed == &secondSoundSpline);
    EXPECT_NEAR(spline.valueAt(spline.lowestArgument()), c.front(), 1e-15 * std::abs(c.front()));
    const double last = fiveEndKnots ? c[c.size() - 2] : c.back();
    EXPECT_NEAR(spline.valueAt(spline.highestArgument()), last, 1e-15 * std::abs(last));
    EXPECT_TRUE(std::isnan(spline.valueAt(std::nextafter(spline.lowestArgument(), -1.0))));
    EXPECT_TRUE(std::isnan(spline.valueAt(std::nextafter(spline.highestArgument(), 10.0))));
    EXPECT_TRUE(std::isnan(spline.slopeAt(std::nextafter(spline.highestArgument(), 10.0))));
    EXPECT_TRUE(std::isnan(spline.valueAt(nan)));
  }
}

// The source's tables (Donnelly and Barenghi 1998), T90. The tolerance is half a unit of the
// last digit given, or the 0.03 % to which the fits reproduce the tables where that is larger.
TEST(SaturatedLiquid, GivesTheSourcesTableValues) {
  const double molarMass = units::atomicMolarMass;
  struct Case {
    const char* property;
    std::function<double(double)> value;
    double t, expected, lastDigit;
  };
  const auto entropyPerGram = [&](double t) { return liquidEntropyJPerMolK(t) / molarMass; };
  const auto densityPerVolume = [&](double t) {
    return gramsPerCubicCentimetre(liquidDensityMolPerL(t));
  };
  const std::vector<Case> cases = {
      {"density g/cm3 (1.2)", densityPerVolume, lambdaTemperatureK, 0.1461087, 1e-7},
      {"rho_s/rho (2.2)", superfluidFraction, 1.8, 0.6867, 1e-4},
      {"S J/(g K) (8.5)", entropyPerGram, 1.4, 0.1323, 1e-4},
      {"S J/(g K) (8.5)", entropyPerGram, 1.6, 0.2824, 1e-4},
      {"S J/(g K) (8.5)", entropyPerGram, 1.8, 0.5399, 1e-4},
      {"S J/(g K) (8.5)", entropyPerGram, 2.0, 0.9621, 1e-4},
      {"C_s J/(mol K) (7.4)", heatCapacityAlongSaturationJPerMolK, 1.4, 3.092, 1e-3},
      {"C_s J/(mol K) (7.4)", heatCapacityAlongSaturationJPerMolK, 1.6, 6.285, 1e-3},
      {"C_s J/(mol K) (7.4)", heatCapacityAlongSaturationJPerMolK, 1.8, 11.81, 1e-2},
      {"C_s J/(mol K) (7.4)", heatCapacityAlongSaturationJPerMolK, 2.0, 21.28, 1e-2},
      {"u1 m/s (3.3)", firstSoundMPerS, 1.4, 236.3, 0.1},
      {"u1 m/s (3.3)", firstSoundMPerS, 1.6, 234.5, 0.1},
      {"u1 m/s (3.3)", firstSoundMPerS, 1.8, 231.3, 0.1},
      {"u1 m/s (3.3)", firstSoundMPerS, 2.0, 226.2, 0.1},
      {"u2 m/s (4.3)", secondSoundMPerS, 1.4, 19.56, 1e-2},
      {"u2 m/s (4.3)", secondSoundMPerS, 1.5, 20.03, 1e-2},
      {"u2 m/s (4.3)", secondSoundMPerS, 1.6, 20.33, 1e-2},
      {"u2 m/s (4.3)", secondSoundMPerS, 1.8, 19.90, 1e-2},
      {"u2 m/s (4.3)", secondSoundMPerS, 2.0, 16.78, 1e-2},
      {"eta_n Pa s (12.3)", normalViscosityPaS, 1.4, 1.416e-6, 1e-9},
      {"eta_n Pa s (12.3)", normalViscosityPaS, 1.6, 1.306e-6, 1e-9},
      {"eta_n Pa s (12.3)", normalViscosityPaS, 1.8, 1.298e-6, 1e-9},
      {"eta_n Pa s (12.3)", normalViscosityPaS, 2.0, 1.468e-6, 1e-9},
  };
  for (const Case& c : cases) {
    const double tolerance = std::max(0.5 * c.lastDigit, 3e-4 * c.expected);
    EXPECT_NEAR(c.value(c.t), c.expected, tolerance) << c.property << " at " << c.t << " K";
  }
}

// Table 1.2 on its 0.05 K grid: the density to its seven decimals, and the expansion coefficient
// along saturation, alpha = -(1/rho) d(rho)/dT, given to three figures, against the fit's slope.
TEST(SaturatedLiquid, DensityAndItsSlopeGiveTable1Point2) {
  const auto table =
      test_support::readCsvTables({std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "transport" /
                                   "table_dielectric_density_expansion.csv"});
  int compared = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const double t = table.number(i, "T90_K");
    if (t < lowestTemperatureK) continue;
    ++compared;
    const double density = liquidDensityMolPerL(t);
    EXPECT_NEAR(gramsPerCubicCentimetre(density), table.number(i, "density_g_cm3"), 5e-8) << t;
    // Below 1.3 K the table's alpha (small: -4.4e-4/K at 1.25 K) leaves the fit's slope by 2.6 %.
    if (t < 1.3) continue;
    const double alpha = table.number(i, "alpha_sat_x1000_per_K");
    const double halfLastDigit = 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(alpha))) - 2);
    EXPECT_NEAR(-1000.0 * liquidDensitySlopeMolPerLK(t) / density, alpha,
                halfLastDigit + 4e-3 * std::abs(alpha))
        << t;
  }
  EXPECT_EQ(compared, 74);  // 1.25-4.9 K
}

TEST(SaturatedLiquid, DensityJoinsAtTheCrossoverAndTheLambdaPoint) {
  const double crossover = densityFit.crossoverTemperature;
  // The two published pieces meet to 2.5e-8 g/cm3, below the seven decimals they are given to.
  EXPECT_NEAR(gramsPerCubicCentimetre(liquidDensityMolPerL(crossover)),
              gramsPerCubicCentimetre(liquidDensityMolPerL(std::nextafter(crossover, 0.0))), 5e-8);
  const double atLambda = liquidDensityMolPerL(lambdaTemperatureK);
  for (const double side : {-1e-9, 1e-9}) {
    EXPECT_NEAR(liquidDensityMolPerL(lambdaTemperatureK + side), atLambda, 1e-9 * atLambda);
  }
  // Its slope diverges (logarithmically) on both sides, toward +infinity.
  EXPECT_EQ(liquidDensitySlopeMolPerLK(lambdaTemperatureK),
            std::numeric_limits<double>::infinity());
  EXPECT_GT(liquidDensitySlopeMolPerLK(lambdaTemperatureK - 1e-9),
            liquidDensitySlopeMolPerLK(lambdaTemperatureK - 1e-3));
  EXPECT_GT(liquidDensitySlopeMolPerLK(lambdaTemperatureK + 1e-9), 0.0);
  // Elsewhere the slope is the density's: central differences, off the joins.
  for (double t = 1.26; t < 4.89; t += 0.0173) {
    if (std::abs(t - crossover) < 2e-3 || std::abs(t - lambdaTemperatureK) < 2e-3) continue;
    const double h = 1e-5;
    const double difference = (liquidDensityMolPerL(t + h) - liquidDensityMolPerL(t - h)) / (2 * h);
    EXPECT_NEAR(liquidDensitySlopeMolPerLK(t), difference, 1e-6 + 1e-5 * std::abs(difference)) << t;
  }
}

// Simpson's rule on n (even) intervals.
double integral(const std::function<double(double)>& f, double a, double b, int n = 4000) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * f(a + i * h);
  return sum * h / 3.0;
}

// Along the saturation line C_s = T dS/dT. The entropy and the heat capacity were fitted apart:
// pointwise they agree to 0.92 % in He II up to 0.05 K below T_lambda and to 1.6 % in He I from
// 0.1 K above it; the entropy's rise from 1.25 K is the integral of C_s/T across the lambda
// point to 0.17 % (worst at 1.5 K and just above T_lambda).
TEST(SaturatedLiquid, EntropyAndHeatCapacityAgreeAlongSaturation) {
  for (double t = lowestTemperatureK; t <= 5.0; t += 0.005) {
    const bool heII = t<lambdaTemperatureK - 0.05, heI = t> lambdaTemperatureK + 0.1;
    if (!heII && !heI) continue;
    EXPECT_NEAR(t * liquidEntropySlopeJPerMolK2(t) / heatCapacityAlongSaturationJPerMolK(t), 1.0,
                heII ? 0.01 : 0.02)
        << t;
  }
  const auto csOverT = [](double t) { return heatCapacityAlongSaturationJPerMolK(t) / t; };
  const double belowEnd = heatCapacityBelowLambdaSpline.spline.highestArgument();
  const double aboveStart = heatCapacityAboveLambdaSpline.spline.lowestArgument();
  const double s0 = liquidEntropyJPerMolK(lowestTemperatureK);
  for (const double t : {1.5, 1.8, 2.0, 2.1, 2.17, 2.1767, 2.18, 2.2, 2.3, 2.5, 3.0, 4.0, 5.0}) {
    const double rise = t <= belowEnd ? integral(csOverT, lowestTemperatureK, t)
                                      : integral(csOverT, lowestTemperatureK, belowEnd, 40000) +
                                            integral(csOverT, aboveStart, t, 40000);
    const double entropyRise = liquidEntropyJPerMolK(t) - s0;
    EXPECT_NEAR(entropyRise, rise, 2e-3 * entropyRise) << t;
  }
}

// dH = T dS + V dp along the saturation line, with p the ITS-90 vapour pressure. The V dp term
// is 10 % of the enthalpy's rise by 4.9 K; with it, the enthalpy's fit (few knots, its lambda
// cusp smoothed) follows the entropy's to 0.19 J/mol (worst at 2.5 K).
TEST(SaturatedLiquid, EnthalpyRiseIsTheIntegralOfTdSPlusVdp) {
  const auto tdsPerT = [](double t) { return t * liquidEntropySlopeJPerMolK2(t); };
  const auto vdpPerT = [](double t) {
    const double h = 1e-6;
    t = std::max(t, lowestTemperatureK + h);
    const double dpdt = (curves::its90Pressure(t + h) - curves::its90Pressure(t - h)) / (2 * h);
    return 1e-3 / liquidDensityMolPerL(t) * dpdt;  // m3/mol times Pa/K
  };
  const double h0 = liquidEnthalpyFromZeroJPerMol(lowestTemperatureK);
  for (const double t : {1.5, 1.8, 2.0, 2.1, 2.1768, 2.2, 2.5, 3.0, 3.5, 4.0, 4.5, 4.9}) {
    const double below = std::min(t, lambdaTemperatureK);
    double rise =
        integral(tdsPerT, lowestTemperatureK, below) + integral(vdpPerT, lowestTemperatureK, below);
    if (t > lambdaTemperatureK) {
      rise += integral(tdsPerT, lambdaTemperatureK, t) + integral(vdpPerT, lambdaTemperatureK, t);
    }
    EXPECT_NEAR(liquidEnthalpyFromZeroJPerMol(t) - h0, rise, 0.25) << t;
  }
}

// The table's cubics pass through its rows, stay within their neighbours' range between them,
// meet at the lambda row from both sides, and follow the measurements the table was made from
// (adopted database to 4.8 K, where they scatter by up to 1 % about it).
TEST(SaturatedLiquid, LatentHeatInterpolatesItsTable) {
  for (std::size_t i = 0; i + 1 < recommendedLatentHeat.size(); ++i) {
    const LatentHeatRow& row = recommendedLatentHeat[i];
    const LatentHeatRow& next = recommendedLatentHeat[i + 1];
    if (row.temperature < lowestTemperatureK) continue;
    EXPECT_NEAR(recommendedLatentHeatJPerMol(row.temperature), row.latentHeat, 1e-12);
    const double middle = recommendedLatentHeatJPerMol(0.5 * (row.temperature + next.temperature));
    EXPECT_GE(middle, std::min(row.latentHeat, next.latentHeat) - 0.1) << row.temperature;
    EXPECT_LE(middle, std::max(row.latentHeat, next.latentHeat) + 0.1) << row.temperature;
  }
  const double atLambda = recommendedLatentHeat[latentHeatLambdaRow].latentHeat;
  // The rows before the lambda point curve downward toward its cusp, and the cubic of that side
  // keeps above their chord (one through the rows across the cusp dips 0.3 J/mol below it).
  const LatentHeatRow& before = recommendedLatentHeat[latentHeatLambdaRow - 1];
  const double midway = 0.5 * (before.temperature + lambdaTemperatureK);
  EXPECT_GT(recommendedLatentHeatJPerMol(midway), 0.5 * (before.latentHeat + atLambda) + 0.05);
  EXPECT_NEAR(recommendedLatentHeatJPerMol(std::nextafter(lambdaTemperatureK, 0.0)), atLambda,
              1e-9);
  const auto database =
      test_support::readCsvTables({superfluidData / "latent_heat_adopted_database.csv"});
  for (std::size_t i = 0; i < database.rows.size(); ++i) {
    const double t = database.number(i, "T90_K");
    if (t < lowestTemperatureK || t > 4.8) continue;
    const double measured = database.number(i, "L_J_per_mol");
    EXPECT_NEAR(recommendedLatentHeatJPerMol(t), measured, 0.01 * measured) << t;
  }
}

TEST(SaturatedLiquid, SuperfluidFractionAndSecondSoundVanishFromTheLambdaPoint) {
  double previous = 1.0;
  for (double t = lowestTemperatureK; t < lambdaTemperatureK; t += 0.01) {
    const double fraction = superfluidFraction(t);
    EXPECT_GT(fraction, 0.0) << t;
    EXPECT_LT(fraction, previous) << t;
    EXPECT_GT(secondSoundMPerS(t), 0.0) << t;
    previous = fraction;
  }
  const double justBelow = lambdaTemperatureK - 1e-7;
  EXPECT_LT(superfluidFraction(justBelow), 1e-3);
  EXPECT_GT(superfluidFraction(justBelow), 0.0);
  EXPECT_LT(secondSoundMPerS(justBelow), 0.05);
  for (const double t : {lambdaTemperatureK, 2.2, 4.2, 5.195767}) {
    EXPECT_EQ(superfluidFraction(t), 0.0) << t;
    EXPECT_EQ(secondSoundMPerS(t), 0.0) << t;
  }
}

// Each function from 1.25 K to the end of its data, NaN beyond either end; the heat capacity
// also between its two fits at the lambda point, where it peaks.
TEST(SaturatedLiquid, EachFunctionIsNanOutsideItsData) {
  const auto highest = [](const char* file) {
    return readData(file)["valid_range"]["max"].asNumber();
  };
  const auto latentHeat =
      test_support::readCsvTables({superfluidData / "latent_heat_recommended.csv"});
  const double latentHeatEnd = latentHeat.number(latentHeat.rows.size() - 1, "T90_K");
  const double liquidEnd = highest("surface_tension.json");
  struct Case {
    const char* name;
    double (*value)(double);
    double highest;
  };
  const std::vector<Case> cases = {
      {"density", liquidDensityMolPerL, 4.9},  // density.json's He I piece
      {"density slope", liquidDensitySlopeMolPerLK, 4.9},
      {"entropy", liquidEntropyJPerMolK, highest("entropy.json")},
      {"entropy slope", liquidEntropySlopeJPerMolK2, highest("entropy.json")},
      {"enthalpy", liquidEnthalpyFromZeroJPerMol, highest("enthalpy.json")},
      {"C_s", heatCapacityAlongSaturationJPerMolK, highest("specific_heat_sat_above_lambda.json")},
      {"u1", firstSoundMPerS, highest("first_sound.json")},
      {"u2", secondSoundMPerS, liquidEnd},
      {"rho_s/rho", superfluidFraction, liquidEnd},
      {"eta_n", normalViscosityPaS, highest("viscosity_normal_fluid.json")},
      {"sigma", surfaceTensionNPerM, liquidEnd},
      {"latent heat", recommendedLatentHeatJPerMol, latentHeatEnd},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(std::isfinite(c.value(lowestTemperatureK))) << c.name;
    EXPECT_TRUE(std::isfinite(c.value(c.highest))) << c.name;
    EXPECT_TRUE(std::isnan(c.value(std::nextafter(lowestTemperatureK, 0.0)))) << c.name;
    EXPECT_TRUE(std::isnan(c.value(std::nextafter(c.highest, 10.0)))) << c.name;
    EXPECT_TRUE(std::isnan(c.value(nan))) << c.name;
  }
  const double belowEnd = heatCapacityBelowLambdaSpline.spline.highestArgument();
  const double aboveStart = heatCapacityAboveLambdaSpline.spline.lowestArgument();
  EXPECT_GT(heatCapacityAlongSaturationJPerMolK(belowEnd), 100.0);
  EXPECT_GT(heatCapacityAlongSaturationJPerMolK(aboveStart), 70.0);
  EXPECT_TRUE(std::isnan(heatCapacityAlongSaturationJPerMolK(lambdaTemperatureK)));
}

TEST(SaturatedLiquid, TheStateHoldsEachFunctionsValue) {
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const double t : {1.25, 1.8, lambdaTemperatureK, 2.5, 4.3, 5.1, 5.195767}) {
    const SaturatedLiquid s = saturatedLiquidAt(t);
    EXPECT_TRUE(same(s.densityMolPerL, liquidDensityMolPerL(t))) << t;
    EXPECT_TRUE(same(s.entropyJPerMolK, liquidEntropyJPerMolK(t))) << t;
    EXPECT_TRUE(same(s.enthalpyJPerMolFromZero, liquidEnthalpyFromZeroJPerMol(t))) << t;
    EXPECT_TRUE(same(s.heatCapacityJPerMolK, heatCapacityAlongSaturationJPerMolK(t))) << t;
    EXPECT_TRUE(same(s.firstSoundMPerS, firstSoundMPerS(t))) << t;
    EXPECT_TRUE(same(s.secondSoundMPerS, secondSoundMPerS(t))) << t;
    EXPECT_TRUE(same(s.superfluidFraction, superfluidFraction(t))) << t;
    EXPECT_TRUE(same(s.normalViscosityPaS, normalViscosityPaS(t))) << t;
    EXPECT_TRUE(same(s.surfaceTensionNPerM, surfaceTensionNPerM(t))) << t;
    EXPECT_TRUE(std::isfinite(s.surfaceTensionNPerM)) << t;
  }
  for (const double t : {1.2, 5.2, nan}) {
    const SaturatedLiquid s = saturatedLiquidAt(t);
    for (const double value : {s.densityMolPerL, s.entropyJPerMolK, s.enthalpyJPerMolFromZero,
                               s.heatCapacityJPerMolK, s.firstSoundMPerS, s.secondSoundMPerS,
                               s.superfluidFraction, s.normalViscosityPaS, s.surfaceTensionNPerM}) {
      EXPECT_TRUE(std::isnan(value)) << t;
    }
  }
}

}  // namespace
}  // namespace helium::superfluid
