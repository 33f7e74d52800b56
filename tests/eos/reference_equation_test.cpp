// The reference equation: its compiled coefficients against the published file, its values
// against an independent evaluation of the same equation and against the reference tables, and
// its slopes against differences of its own values.
#include "eos/reference_equation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "eos/plain_reference_evaluation.hpp"
#include "support/reference_data.hpp"

namespace helium::eos {
namespace {

using test_support::CsvTable;
using test_support::readCsvTables;
using test_support::readJsonFile;
using test_support::referenceDataFolder;

// Each coefficient is the correctly rounded double of the same decimal text, so they are equal.
TEST(ReferenceEquationTables, EqualThePublishedCoefficientFile) {
  const auto json = readJsonFile(referenceDataFolder / "helium-reference-eos.json");
  EXPECT_EQ(reference::gasConstant, json["gas_constant_J_per_mol_K"].asNumber());
  EXPECT_DOUBLE_EQ(reference::molarMass, json["molar_mass_kg_per_mol"].asNumber());
  EXPECT_EQ(reference::reducingTemperature, json["reducing"]["T_K"].asNumber());
  EXPECT_DOUBLE_EQ(reference::reducingDensity * 1e3,
                   json["reducing"]["rhomolar_mol_per_m3"].asNumber());

  const auto& power = json["alphar_power"];
  ASSERT_EQ(power["n"].items.size(), reference::powerTerms.size());
  for (std::size_t i = 0; i < reference::powerTerms.size(); ++i) {
    const auto& k = reference::powerTerms[i];
    EXPECT_EQ(k.n, power["n"][i].asNumber()) << "power term " << i;
    EXPECT_EQ(k.d, power["d"][i].asNumber()) << "power term " << i;
    EXPECT_EQ(k.t, power["t"][i].asNumber()) << "power term " << i;
    EXPECT_EQ(k.l, power["l"][i].asNumber()) << "power term " << i;
  }
  const auto& gaussian = json["alphar_gaussian"];
  ASSERT_EQ(gaussian["n"].items.size(), reference::gaussianTerms.size());
  for (std::size_t i = 0; i < reference::gaussianTerms.size(); ++i) {
    const auto& k = reference::gaussianTerms[i];
    EXPECT_EQ(k.n, gaussian["n"][i].asNumber()) << "Gaussian term " << i;
    EXPECT_EQ(k.d, gaussian["d"][i].asNumber()) << "Gaussian term " << i;
    EXPECT_EQ(k.t, gaussian["t"][i].asNumber()) << "Gaussian term " << i;
    EXPECT_EQ(k.eta, gaussian["eta"][i].asNumber()) << "Gaussian term " << i;
    EXPECT_EQ(k.beta, gaussian["beta"][i].asNumber()) << "Gaussian term " << i;
    EXPECT_EQ(k.gamma, gaussian["gamma"][i].asNumber()) << "Gaussian term " << i;
    EXPECT_EQ(k.epsilon, gaussian["epsilon"][i].asNumber()) << "Gaussian term " << i;
  }

  const auto& ideal = json["alpha0"];
  ASSERT_EQ(ideal.items.size(), 3u);
  EXPECT_EQ(ideal[0]["type"].text, "IdealGasHelmholtzLead");
  EXPECT_EQ(reference::idealGasPart.lead0, ideal[0]["a1"].asNumber());
  EXPECT_EQ(reference::idealGasPart.lead1, ideal[0]["a2"].asNumber());
  EXPECT_EQ(ideal[1]["type"].text, "IdealGasHelmholtzLogTau");
  EXPECT_EQ(reference::idealGasPart.logTau, ideal[1]["a"].asNumber());
  EXPECT_EQ(ideal[2]["type"].text, "IdealGasHelmholtzEnthalpyEntropyOffset");
  EXPECT_EQ(reference::idealGasPart.offset0, ideal[2]["a1"].asNumber());
  EXPECT_EQ(reference::idealGasPart.offset1, ideal[2]["a2"].asNumber());

  const auto& ancillaries = json["ancillaries_for_starting_values"];
  const struct {
    const char* key;
    const reference::Ancillary& terms;
  } ancillaryCases[] = {{"pV", reference::vapourPressureTerms},
                        {"rhoL", reference::liquidDensityTerms},
                        {"rhoV", reference::vapourDensityTerms}};
  for (const auto& c : ancillaryCases) {
    const auto& a = ancillaries[c.key];
    EXPECT_EQ(reference::ancillaryTemperature, a["T_r"].asNumber()) << c.key;
    ASSERT_EQ(a["n"].items.size(), c.terms.size()) << c.key;
    for (std::size_t i = 0; i < c.terms.size(); ++i) {
      EXPECT_EQ(c.terms[i].n, a["n"][i].asNumber()) << c.key << " term " << i;
      EXPECT_EQ(c.terms[i].t, a["t"][i].asNumber()) << c.key << " term " << i;
    }
  }
  EXPECT_DOUBLE_EQ(reference::ancillaryPressure * 1e6,
                   ancillaries["pV"]["reducing_value_Pa"].asNumber());
  for (const char* key : {"rhoL", "rhoV"}) {
    EXPECT_DOUBLE_EQ(reference::ancillaryDensity * 1e3,
                     ancillaries[key]["reducing_value_mol_per_m3"].asNumber());
  }
}

// The peer library's own output for this equation at its (rho, T), with full digits: the same
// equation evaluated independently. Its h and s have another zero, so their differences from
// the first row are compared.
TEST(ReferenceEquationValues, ReproduceThePeerLibrarysStates) {
  const CsvTable peer = readCsvTables({referenceDataFolder / "peer-check-values.csv"});
  const ReferenceEquation equation;
  bool haveFirst = false;
  double firstH = 0.0, firstS = 0.0, firstPeerH = 0.0, firstPeerS = 0.0;
  int compared = 0;
  for (std::size_t row = 0; row < peer.rows.size(); ++row) {
    const std::string& kind = peer.text(row, "kind");
    if (kind != "state" && kind != "pt_flash") continue;
    const double t = peer.number(row, "T"), rho = peer.number(row, "rhomolar") * 1e-3;
    const auto v = equation.values(rho, t);
    SCOPED_TRACE(kind + " at T = " + std::to_string(t) + " K, rho = " + std::to_string(rho));
    EXPECT_NEAR(v.pressure / (peer.number(row, "p") * 1e-6), 1.0, 1e-12);
    if (kind == "state") {
      EXPECT_NEAR(v.isochoricHeatCapacity / peer.number(row, "cvmolar"), 1.0, 1e-12);
      EXPECT_NEAR(v.isobaricHeatCapacity / peer.number(row, "cpmolar"), 1.0, 1e-12);
      EXPECT_NEAR(v.soundSpeed / peer.number(row, "speed_sound"), 1.0, 1e-12);
    }
    if (!haveFirst) {
      haveFirst = true;
      firstH = v.enthalpy, firstS = v.entropy;
      firstPeerH = peer.number(row, "hmolar"), firstPeerS = peer.number(row, "smolar");
    }
    EXPECT_NEAR(v.enthalpy - firstH, peer.number(row, "hmolar") - firstPeerH, 1e-8);
    EXPECT_NEAR(v.entropy - firstS, peer.number(row, "smolar") - firstPeerS, 1e-8);
    ++compared;
  }
  EXPECT_EQ(compared, 8);
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The reference states (T and rho exact to 10 digits, the rest rounded to 10 digits), from the
// fit and check copies of the table, which hold all its rows between them. The tolerance is the
// rounding of the value and what the rounding of rho moves it by. h and s are compared after
// the shift to the table's zero (the liquid at the normal boiling point), the median difference.
TEST(ReferenceEquationValues, ReproduceTheReferenceStatesToTheirRounding) {
  const CsvTable states = readCsvTables(
      {referenceDataFolder / "reference-states-fit.csv",
       std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "check" / "reference-states-check.csv"});
  ASSERT_EQ(states.rows.size(), 7921u);
  const ReferenceEquation plain;
  std::vector<double> enthalpyShift, entropyShift;
  for (std::size_t row = 0; row < states.rows.size(); ++row) {
    const auto v = plain.values(states.number(row, "rho_mol_per_L"), states.number(row, "T_K"));
    enthalpyShift.push_back(states.number(row, "h_J_per_mol") - v.enthalpy);
    entropyShift.push_back(states.number(row, "s_J_per_mol_K") - v.entropy);
  }
  const ReferenceEquation equation(median(enthalpyShift), median(entropyShift));

  constexpr double rounding = 6e-10;
  const struct {
    const char* column;
    double StateValues::*field;
  } columns[] = {{"p_MPa", &StateValues::pressure},
                 {"h_J_per_mol", &StateValues::enthalpy},
                 {"s_J_per_mol_K", &StateValues::entropy},
                 {"cv_J_per_mol_K", &StateValues::isochoricHeatCapacity},
                 {"cp_J_per_mol_K", &StateValues::isobaricHeatCapacity},
                 {"w_m_per_s", &StateValues::soundSpeed}};
  std::vector<double> worst(std::size(columns), 0.0);
  for (std::size_t row = 0; row < states.rows.size(); ++row) {
    const double t = states.number(row, "T_K"), rho = states.number(row, "rho_mol_per_L");
    const auto v = equation.values(rho, t);
    const double step = 1e-6 * rho;
    const auto up = equation.values(rho + step, t), down = equation.values(rho - step, t);
    for (std::size_t c = 0; c < std::size(columns); ++c) {
      const double expected = states.number(row, columns[c].column);
      const double byDensity = (up.*columns[c].field - down.*columns[c].field) / (2.0 * step);
      const double scale = std::abs(expected) + rho * std::abs(byDensity);
      const double error = std::abs(v.*columns[c].field - expected) / scale;
      worst[c] = std::max(worst[c], error);
      EXPECT_LE(error, rounding) << columns[c].column << " at T = " << t << " K, rho = " << rho;
    }
  }
  for (std::size_t c = 0; c < std::size(columns); ++c) {
    RecordProperty(std::string("worst_") + columns[c].column, std::to_string(worst[c]));
  }
}

struct Probe {
  double density;      // mol/L
  double temperature;  // K
};
// Dilute and saturated vapour, cold liquid, the critical region, dense and hot fluid.
constexpr Probe probes[] = {{0.01, 2.0}, {0.3, 2.5},   {36.0, 2.5}, {30.0, 4.5},  {17.4, 5.2},
                            {10.0, 5.3}, {40.0, 20.0}, {5.0, 60.0}, {1.0, 300.0}, {30.0, 1500.0}};

// The density at which the equation's pressure reaches `pressure` (MPa) at `temperature`, by
// bisection between a thousandth of the ideal gas's density and 80 mol/L.
double densityAtPressure(const ReferenceEquation& equation, double pressure, double temperature) {
  double low = pressure / (1e-3 * reference::gasConstant * temperature) * 1e-3, high = 80.0;
  for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
    const double middle = 0.5 * (low + high);
    (equation.values(middle, temperature, Need::pressure).pressure < pressure ? low : high) =
        middle;
  }
  return high;
}

// Every field against the textbook sum over terms (plain_reference_evaluation.hpp), on seeded
// states over the whole range (2-1500 K, densities of 1e-6 to 100 MPa), by the critical point
// and in the dense liquid, stable or not. Each field may differ by 1e-14 of the magnitude of its
// parts, which is its own size except where the parts cancel: p and dp/drho about the spinodals
// and p = 0, u, h and s where they cross zero, du/drho and dh/drho where they change sign in
// the dilute gas (near 175 and 45 K), cv and its kin by 4.8 K where the steep Gaussian term's
// tau parts cancel. The largest difference seen is 5e-15 of the magnitude.
TEST(ReferenceEquationValues, AgreeWithTheTextbookSumOverTerms) {
  const ReferenceEquation equation;
  std::mt19937_64 rng(20250115);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double low, double high) {
    return low * std::pow(high / low, unit(rng));
  };
  std::vector<Probe> states;
  for (int i = 0; i < 2000; ++i) {
    const double t = logUniform(2.0, 1500.0);
    states.push_back(
        {logUniform(densityAtPressure(equation, 1e-6, t), densityAtPressure(equation, 100.0, t)),
         t});
  }
  for (int i = 0; i < 300; ++i) {
    states.push_back({10.0 + 15.0 * unit(rng), 5.0 + 0.4 * unit(rng)});
    const double t = 2.0 + 3.0 * unit(rng);
    states.push_back({30.0 + (densityAtPressure(equation, 100.0, t) - 30.0) * unit(rng), t});
  }

  using F = double StateValues::*;
  const struct {
    const char* name;
    F field;
    bool pressureOnly;  // also filled by Need::pressure
  } fields[] = {
      {"p", &StateValues::pressure, true},
      {"dp/drho", &StateValues::pressureByDensity, true},
      {"dp/dT", &StateValues::pressureByTemperature, true},
      {"d2p/drho2", &StateValues::pressureByDensity2, true},
      {"u", &StateValues::internalEnergy, false},
      {"h", &StateValues::enthalpy, false},
      {"s", &StateValues::entropy, false},
      {"du/drho", &StateValues::internalEnergyByDensity, false},
      {"du/dT", &StateValues::internalEnergyByTemperature, false},
      {"dh/drho", &StateValues::enthalpyByDensity, false},
      {"dh/dT", &StateValues::enthalpyByTemperature, false},
      {"ds/drho", &StateValues::entropyByDensity, false},
      {"ds/dT", &StateValues::entropyByTemperature, false},
      {"cv", &StateValues::isochoricHeatCapacity, false},
      {"cp", &StateValues::isobaricHeatCapacity, false},
      {"w", &StateValues::soundSpeed, false},
  };
  int unrealSoundSpeeds = 0;
  for (const auto& [rho, t] : states) {
    const auto plain = testing::plainReferenceValues(rho, t);
    const auto all = equation.values(rho, t);
    const auto pressure = equation.values(rho, t, Need::pressure);
    for (const auto& f : fields) {
      const double expected = plain.values.*f.field;
      SCOPED_TRACE(std::string(f.name) + " at rho = " + std::to_string(rho) +
                   " mol/L, T = " + std::to_string(t) + " K");
      if (std::isnan(expected)) {  // w where it is not real
        EXPECT_TRUE(std::isnan(all.*f.field));
        ++unrealSoundSpeeds;
        continue;
      }
      const double tolerance = 1e-14 * (plain.magnitudes.*f.field);
      ASSERT_TRUE(std::isfinite(tolerance) && tolerance > 0.0);
      EXPECT_NEAR(all.*f.field, expected, tolerance);
      if (f.pressureOnly) {
        EXPECT_NEAR(pressure.*f.field, expected, tolerance);
      }
    }
  }
  // The sample reaches into the unstable states, where w is not real.
  EXPECT_GT(unrealSoundSpeeds, 0);
}

// Each analytic slope against the central difference of its own field, over 1e-6 of the
// variable (the largest difference seen is 3e-9 of the field's scale, at the steep cv by 5.2 K).
TEST(ReferenceEquationSlopes, MatchCentralDifferencesOfTheirFields) {
  const ReferenceEquation equation;
  using F = double StateValues::*;
  const struct {
    const char* name;
    F slope;
    F field;
    bool byDensity;
  } slopes[] = {
      {"dp/drho", &StateValues::pressureByDensity, &StateValues::pressure, true},
      {"dp/dT", &StateValues::pressureByTemperature, &StateValues::pressure, false},
      {"d2p/drho2", &StateValues::pressureByDensity2, &StateValues::pressureByDensity, true},
      {"du/drho", &StateValues::internalEnergyByDensity, &StateValues::internalEnergy, true},
      {"du/dT", &StateValues::internalEnergyByTemperature, &StateValues::internalEnergy, false},
      {"dh/drho", &StateValues::enthalpyByDensity, &StateValues::enthalpy, true},
      {"dh/dT", &StateValues::enthalpyByTemperature, &StateValues::enthalpy, false},
      {"ds/drho", &StateValues::entropyByDensity, &StateValues::entropy, true},
      {"ds/dT", &StateValues::entropyByTemperature, &StateValues::entropy, false},
      {"cv = du/dT", &StateValues::isochoricHeatCapacity, &StateValues::internalEnergy, false},
  };
  for (const auto& probe : probes) {
    const auto v = equation.values(probe.density, probe.temperature);
    for (const auto& s : slopes) {
      const double x = s.byDensity ? probe.density : probe.temperature;
      const double h = 1e-6 * x;
      const auto at = [&](double shifted) {
        return s.byDensity ? equation.values(shifted, probe.temperature)
                           : equation.values(probe.density, shifted);
      };
      const double difference = (at(x + h).*s.field - at(x - h).*s.field) / (2.0 * h);
      // The field's own scale per unit of the variable, for slopes that pass through zero.
      const double scale = std::abs(v.*s.slope) + std::abs(v.*s.field) / x +
                           (s.field == &StateValues::pressureByDensity ? v.pressure / x / x : 0.0);
      EXPECT_NEAR(v.*s.slope, difference, 1e-8 * scale)
          << s.name << " at rho = " << probe.density << " mol/L, T = " << probe.temperature << " K";
    }
  }
}

// The potential's own relations between the caloric and the pressure fields, each side from
// different fields: (ds/drho)_T = -(dp/dT)_rho / rho^2, (du/drho)_T = (p - T (dp/dT)_rho) / rho^2,
// T (ds/dT)_rho = (du/dT)_rho, the entropy sides as differences of s itself; and h = u + p/rho.
TEST(ReferenceEquationSlopes, SatisfyMaxwellRelations) {
  const ReferenceEquation equation;
  constexpr double joulePerMegapascalLitre = 1e3;
  for (const auto& [rho, t] : probes) {
    SCOPED_TRACE("rho = " + std::to_string(rho) + " mol/L, T = " + std::to_string(t) + " K");
    const auto v = equation.values(rho, t);
    const double hRho = 1e-5 * rho, hT = 1e-5 * t;
    const double sByDensity =
        (equation.values(rho + hRho, t).entropy - equation.values(rho - hRho, t).entropy) /
        (2.0 * hRho);
    const double uByDensity = (equation.values(rho + hRho, t).internalEnergy -
                               equation.values(rho - hRho, t).internalEnergy) /
                              (2.0 * hRho);
    const double sByTemperature =
        (equation.values(rho, t + hT).entropy - equation.values(rho, t - hT).entropy) / (2.0 * hT);
    const double uByTemperature = (equation.values(rho, t + hT).internalEnergy -
                                   equation.values(rho, t - hT).internalEnergy) /
                                  (2.0 * hT);
    const double sScale = std::abs(v.entropy) / rho + v.isochoricHeatCapacity / rho;
    EXPECT_NEAR(sByDensity, -joulePerMegapascalLitre * v.pressureByTemperature / (rho * rho),
                1e-8 * sScale);
    const double uScale = joulePerMegapascalLitre *
                          (t * std::abs(v.pressureByTemperature) + v.pressure) / (rho * rho);
    EXPECT_NEAR(uByDensity,
                joulePerMegapascalLitre * (v.pressure - t * v.pressureByTemperature) / (rho * rho),
                1e-8 * uScale);
    EXPECT_NEAR(t * sByTemperature, uByTemperature, 1e-8 * v.isochoricHeatCapacity);
    EXPECT_NEAR(v.enthalpy, v.internalEnergy + joulePerMegapascalLitre * v.pressure / rho,
                1e-12 * (std::abs(v.enthalpy) + joulePerMegapascalLitre * v.pressure / rho));
  }
}

// The offsets move u and h by the enthalpy offset and s by the entropy offset, and nothing else;
// the pressure-only evaluation fills the pressure fields as the full one does.
TEST(ReferenceEquationValues, OffsetsAndThePressureOnlyEvaluation) {
  const ReferenceEquation plain, shifted(1234.5, -67.25);
  for (const auto& [rho, t] : probes) {
    const auto a = plain.values(rho, t), b = shifted.values(rho, t);
    const auto p = shifted.values(rho, t, Need::pressure);
    SCOPED_TRACE("rho = " + std::to_string(rho) + " mol/L, T = " + std::to_string(t) + " K");
    EXPECT_NEAR(b.internalEnergy - a.internalEnergy, 1234.5, 1e-9);
    EXPECT_NEAR(b.enthalpy - a.enthalpy, 1234.5, 1e-9);
    EXPECT_NEAR(b.entropy - a.entropy, -67.25, 1e-12);
    for (const auto field : {&StateValues::pressure, &StateValues::pressureByDensity,
                             &StateValues::pressureByTemperature, &StateValues::pressureByDensity2,
                             &StateValues::isochoricHeatCapacity,
                             &StateValues::isobaricHeatCapacity, &StateValues::soundSpeed,
                             &StateValues::enthalpyByDensity, &StateValues::entropyByTemperature}) {
      EXPECT_EQ(a.*field, b.*field);
    }
    for (const auto field :
         {&StateValues::pressure, &StateValues::pressureByDensity,
          &StateValues::pressureByTemperature, &StateValues::pressureByDensity2}) {
      EXPECT_DOUBLE_EQ(p.*field, b.*field);
    }
  }
}

}  // namespace
}  // namespace helium::eos
