#pragma once
// Unit factors of the dialogue. Several are taken in single precision, as the program has
// always used them; the digits they change are part of its printed results.

#include "constants.hpp"

namespace helium::dialogue::units {

// MPa per atm as the dialogue, the range guard and the report convert with it.
inline constexpr double megapascalPerAtmSingle = singlePrecision(0.101325f);
inline constexpr double molarMassSingle = singlePrecision(4.0026f);  // g/mol
// psia per atm of the range guard's message.
inline constexpr double psiaPerAtmGuard = singlePrecision(14.69595f);
// psia per atm of the saturation pressure message.
inline constexpr double psiaPerAtmSingle = singlePrecision(14.695949f);

inline constexpr double poundPerCubicFootInMolarUnits = 16.01846371;  // (g/L) per (lb/ft3)
inline constexpr double joulePerGramPerBtuPerPound = 2.324445;
inline constexpr double joulePerGramKelvinPerBtuPerPoundF = 4.184001;
inline constexpr double feetPerMetre = 3.28084;
inline constexpr double viscosityMicropoiseToEngineering = 0.0067196897;  // lb/(ft s) x 1e5
inline constexpr double conductivityToEngineering = 0.000578176;  // mW/(m K) to BTU/(ft hr F)

// Engineering entries to working units.
inline constexpr double kelvinFromFahrenheit(double fahrenheit) {
  return (fahrenheit - 32.0) / 1.8 + 273.15;
}
inline constexpr double fahrenheitFromKelvin(double kelvin) {
  return (kelvin - 273.15) * 1.8 + 32.0;
}
// The single-point branch converts with the single-precision MPa factor, the table and
// saturation branches with the double one.
inline constexpr double megapascalFromPsiaSinglePoint(double psia) {
  return psia / psiaPerAtm * megapascalPerAtmSingle;
}
inline constexpr double megapascalFromPsia(double psia) {
  return psia / psiaPerAtm * megapascalPerAtm;
}

}  // namespace helium::dialogue::units
