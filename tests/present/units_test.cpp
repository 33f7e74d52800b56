// Units chosen on top of a unit system: their definitions, their round trips, the columns that
// follow them, and the text that names them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "present/present.hpp"

namespace helium::present {
namespace {

constexpr double ulp = std::numeric_limits<double>::epsilon();

Units unitsOf(const std::string& text, double molarMass = helium::units::molarMass) {
  std::string why;
  const auto units = unitsFromText(text, why, molarMass);
  EXPECT_TRUE(units) << text << ": " << why;
  return units.value_or(Units{UnitSystem::metric});
}

// Library values across each quantity's range (MPa, K, mol/L, J/mol, J/(mol K)).
std::vector<double> samplesOf(Quantity quantity) {
  switch (quantity) {
    case Quantity::pressure:
      return {1e-300, 1e-9, 0.001, 0.1, 0.101325, 1.0, 14.7, 100.0};
    case Quantity::temperature:
      return {2.0, 2.1768, 4.2, 5.1953, 77.0, 273.15, 300.0, 1500.0};
    case Quantity::density:
      return {1e-12, 0.04, 7.35, 32.4, 40.0};
    case Quantity::molarEnergy:
      return {-12.5, 0.0, 1e-3, 20.864, 6236.0, 31000.0};
    default:
      return {0.0, 1e-3, 4.2, 24.0278, 150.0};
  }
}

// Every chosen unit, in every system, with the program's and another molar mass: back to the
// library's number within a few rounding steps, of the number itself or, for a temperature
// scale whose zero is not 0 K, of that zero's size (the offset is added and taken away again).
TEST(ChosenUnits, EveryUnitRoundTripsThroughTheLibrarysUnits) {
  for (const Unit& unit : unitTable) {
    for (const UnitSystem system : unitSystems) {
      for (const double molarMass : {helium::units::molarMass, 4.002602}) {
        Units units{system, molarMass};
        units.chosen[static_cast<std::size_t>(unit.quantity)] = &unit;
        SCOPED_TRACE(unitsText(units) + " M=" + std::to_string(molarMass));
        const double zero = std::abs(toLibrary(unit.quantity, 0.0, units));
        for (const double x : samplesOf(unit.quantity)) {
          const double shown = fromLibrary(unit.quantity, x, units);
          const double back = toLibrary(unit.quantity, shown, units);
          EXPECT_NEAR(back, x, 4 * ulp * std::max(std::abs(x), zero)) << x << " -> " << shown;
          const double again = fromLibrary(unit.quantity, back, units);
          EXPECT_NEAR(again, shown, 4 * ulp * std::max(std::abs(shown), unit.offset)) << x;
        }
      }
    }
  }
}

// One known value per unit, from its definition, in the library's unit.
TEST(ChosenUnits, EachUnitMeetsItsDefinition) {
  struct Case {
    const char* units;
    Quantity quantity;
    double given;
    double library;
  };
  const Case cases[] = {
      {"metric,p=Pa", Quantity::pressure, 1e6, 1.0},
      {"metric,p=kPa", Quantity::pressure, 101.325, 0.101325},
      {"si,p=MPa", Quantity::pressure, 0.5, 0.5},
      {"metric,p=bar", Quantity::pressure, 1.0, 0.1},
      {"metric,p=mbar", Quantity::pressure, 1013.25, 0.101325},
      {"metric,p=atm", Quantity::pressure, 1.0, 0.101325},
      {"metric,p=psi", Quantity::pressure, 1.0, 6894.757293168e-6},
      {"engineering,p=psia", Quantity::pressure, 1.0, 6894.757293168e-6},
      {"engineering,T=K", Quantity::temperature, 4.2, 4.2},
      {"metric,T=degC", Quantity::temperature, 0.0, 273.15},
      {"metric,T=C", Quantity::temperature, -268.95, 4.2},
      {"metric,T=degF", Quantity::temperature, 32.0, 273.15},
      {"si,T=F", Quantity::temperature, -459.67, 0.0},
      {"metric,T=R", Quantity::temperature, 491.67, 273.15},
      {"metric,T=degF", Quantity::temperatureDifference, 1.8, 1.0},
      {"metric,T=degC", Quantity::temperatureDifference, 1.0, 1.0},
      {"engineering,d=mol/L", Quantity::density, 32.4, 32.4},
      {"metric,d=kg/m3", Quantity::density, 4.0026, 1.0},
      {"metric,rho=g/cm3", Quantity::density, 0.125, 0.125 * 1000.0 / 4.0026},
      {"si,h=J/mol", Quantity::molarEnergy, 20.0, 20.0},
      {"metric,h=J/g", Quantity::molarEnergy, 1.0, 4.0026},
      {"metric,e=kJ/kg", Quantity::molarEnergy, 2.5, 2.5 * 4.0026},
      {"metric,H=J/kg", Quantity::molarEnergy, 1000.0, 4.0026},
      {"engineering,s=J/(mol K)", Quantity::molarEntropy, 24.0, 24.0},
      {"metric,s=J/(g K)", Quantity::molarEntropy, 5.193, 5.193 * 4.0026},
      {"metric,S=kJ/(kg*K)", Quantity::molarEntropy, 1.0, 4.0026},
      {"metric,s=J/(kgK)", Quantity::molarEntropy, 5193.0, 5.193 * 4.0026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    const Units units = unitsOf(c.units);
    // A scale's zero (273.15 K for degC) is added, and sets the rounding steps' size.
    const double zero = std::abs(toLibrary(c.quantity, 0.0, units));
    EXPECT_NEAR(toLibrary(c.quantity, c.given, units), c.library,
                4 * ulp * std::max(std::abs(c.library), zero));
    EXPECT_NEAR(fromLibrary(c.quantity, c.library, units), c.given,
                4 * ulp * std::max(std::abs(c.given), 459.67));
  }
  // 1 psi in pascals, through the library's MPa; a per-mass unit with a model's molar mass.
  EXPECT_NEAR(
      fromLibrary(Quantity::pressure, toLibrary(Quantity::pressure, 1.0, unitsOf("metric,p=psi")),
                  unitsOf("metric,p=Pa")),
      6894.757293168, 4 * ulp * 6894.757293168);
  EXPECT_NEAR(toLibrary(Quantity::density, 4.002602, unitsOf("metric,d=kg/m3", 4.002602)), 1.0,
              2 * ulp);
}

// The columns of pressure and temperature differences follow the chosen units; the others keep
// the system's.
TEST(ChosenUnits, DerivedColumnsFollowThePressureAndTemperatureUnits) {
  const Units chosen = unitsOf("metric,p=bar,T=degF");
  EXPECT_STREQ(unitLabel(Quantity::temperaturePerPressure, chosen), "degF/bar");
  EXPECT_STREQ(unitLabel(Quantity::perPressure, chosen), "1/bar");
  EXPECT_STREQ(unitLabel(Quantity::perTemperature, chosen), "1/degF");
  EXPECT_STREQ(unitLabel(Quantity::viscosity, chosen), "uPa s");
  EXPECT_NEAR(fromLibrary(Quantity::temperaturePerPressure, 2.0, chosen), 2.0 * 1.8 / 10.0,
              4 * ulp);
  EXPECT_NEAR(fromLibrary(Quantity::perPressure, 2.0, chosen), 0.2, 4 * ulp);
  EXPECT_NEAR(fromLibrary(Quantity::perTemperature, 1.8, chosen), 1.0, 4 * ulp);
  // A chosen pressure over the engineering system's temperature difference (F).
  const Units engineering = unitsOf("engineering,p=Pa");
  EXPECT_STREQ(unitLabel(Quantity::temperaturePerPressure, engineering), "F/Pa");
  EXPECT_NEAR(fromLibrary(Quantity::temperaturePerPressure, 1.0, engineering), 1.8e-6, 4 * ulp);
  EXPECT_NEAR(toLibrary(Quantity::temperaturePerPressure, 1.8e-6, engineering), 1.0, 4 * ulp);
  // Nothing chosen: the system's own columns, labels and factors.
  const Units plain = unitsOf("engineering");
  EXPECT_TRUE(plain == UnitSystem::engineering);
  EXPECT_FALSE(engineering == UnitSystem::engineering);
  EXPECT_STREQ(unitLabel(Quantity::pressure, plain), "psia");
  EXPECT_EQ(fromLibrary(Quantity::pressure, 1.0, plain),
            fromLibrary(Quantity::pressure, 1.0, Units{UnitSystem::engineering}));
}

TEST(ChosenUnits, TextNamesTheUnitsAndItsErrorsTheChoices) {
  for (const char* text :
       {"metric", "engineering,p=bar", "si,p=psi,T=degC,d=g/cm3,h=kJ/kg,s=J/(g K)"}) {
    EXPECT_EQ(unitsText(unitsOf(text)), text);
  }
  EXPECT_EQ(unitsText(unitsOf("SI,RHO=KG/M3,t=c,P=PSIA")), "si,p=psi,T=degC,d=kg/m3");
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"imperial", "unknown unit system 'imperial' (metric, engineering or si"},
      {"", "unknown unit system ''"},
      {"metric,p",
       "invalid unit choice 'p' (KEY=UNIT with p: Pa, kPa, MPa, bar, mbar, atm, psi; T:"},
      {"metric,x=1", "invalid unit choice 'x=1'"},
      {"metric,cv=J/g", "invalid unit choice 'cv=J/g'"},
      {"metric,p=hPa", "unknown unit 'hPa' for p (Pa, kPa, MPa, bar, mbar, atm, psi)"},
      {"metric,T=Celsius", "unknown unit 'Celsius' for T (K, degC, degF, R)"},
      {"metric,d=J/g", "unknown unit 'J/g' for d (mol/L, kg/m3, g/cm3)"},
      {"metric,p=bar,p=atm", "the unit of p chosen twice"},
      {"metric,h=J/g,e=kJ/kg", "the unit of e chosen twice"},
      {"metric,", "invalid unit choice ''"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(unitsFromText(c.text, why)) << c.text;
    EXPECT_EQ(why.rfind(c.says, 0), 0u) << c.text << ": " << why;
  }
}

}  // namespace
}  // namespace helium::present
