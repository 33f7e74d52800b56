#pragma once
// Unit factors and conversions: the bottom of the library, below every layer that converts
// (the dialogue, the programming interface, the presentation of the front ends); installed with
// the public header, so that the library's users convert with the same code. Several are taken in
// single precision (the nearest float to the decimal written, widened to double), as the program
// has always used them; the digits they change are part of its printed results. Self-contained: it
// installs alone.

namespace helium::units {

inline constexpr double molarMass = 4.0026;  // g/mol
// The helium-4 atom's molar mass (CIAAW), that of the reference equation and of the observed
// properties of liquid helium, g/mol.
inline constexpr double atomicMolarMass = 4.002602;
inline constexpr double megapascalPerAtm = 0.101325;
inline constexpr double psiaPerAtm = 14.695949;
inline constexpr double joulesPerLiterAtm = 101.325;

// MPa per atm as the dialogue, the range guard and the report convert with it.
inline constexpr double megapascalPerAtmSingle = static_cast<double>(0.101325f);
inline constexpr double molarMassSingle = static_cast<double>(4.0026f);  // g/mol
// psia per atm of the range guard's message.
inline constexpr double psiaPerAtmGuard = static_cast<double>(14.69595f);
// psia per atm of the saturation pressure message.
inline constexpr double psiaPerAtmSingle = static_cast<double>(14.695949f);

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
// A temperature difference (a table's step, a per-kelvin quantity) between the scales.
inline constexpr double kelvinDifferenceFromFahrenheit(double fahrenheit) {
  return fahrenheit / 1.8;
}
inline constexpr double fahrenheitDifferenceFromKelvin(double kelvin) {
  return kelvin * 1.8;
}
// The report's engineering temperature column.
inline constexpr double fahrenheitColumnFromKelvin(double kelvin) {
  return kelvin * 1.8 - 459.67;
}
// The single-point branch converts with the single-precision MPa factor, the table and
// saturation branches with the double one.
inline constexpr double megapascalFromPsiaSinglePoint(double psia) {
  return psia / psiaPerAtm * megapascalPerAtmSingle;
}
inline constexpr double megapascalFromPsia(double psia) {
  return psia / psiaPerAtm * megapascalPerAtm;
}

// Engineering entries of density and caloric quantities to working units (mol/L, J/mol,
// J/(mol K)): the inverses of the engineering report columns, with the same single-precision
// molar mass.
inline constexpr double molPerLiterFromPoundPerCubicFoot(double poundPerCubicFoot) {
  return poundPerCubicFoot * poundPerCubicFootInMolarUnits / molarMassSingle;
}
inline constexpr double joulePerMolFromBtuPerPound(double btuPerPound) {
  return btuPerPound * molarMassSingle * joulePerGramPerBtuPerPound;
}
inline constexpr double joulePerMolKelvinFromBtuPerPoundF(double btuPerPoundF) {
  return btuPerPoundF * molarMassSingle * joulePerGramKelvinPerBtuPerPoundF;
}

// The report's engineering density and caloric columns from working units.
inline constexpr double poundPerCubicFootFromMolPerLiter(double molPerLiter) {
  return molPerLiter * molarMassSingle / poundPerCubicFootInMolarUnits;
}
inline constexpr double btuPerPoundFromJoulePerMol(double joulePerMol) {
  return joulePerMol / (molarMassSingle * joulePerGramPerBtuPerPound);
}
inline constexpr double btuPerPoundFFromJoulePerMolKelvin(double joulePerMolKelvin) {
  return joulePerMolKelvin / (molarMassSingle * joulePerGramKelvinPerBtuPerPoundF);
}

// SI pressures.
inline constexpr double pascalsPerMegapascal = 1e6;
inline constexpr double megapascalFromPascal(double pascal) {
  return pascal / pascalsPerMegapascal;
}

// The working units of transport properties (micropoise, mW/(cm K)) and SI.
inline constexpr double pascalSecondsFromMicropoise(double micropoise) {
  return micropoise * 1e-7;
}
inline constexpr double micropoiseFromPascalSeconds(double pascalSeconds) {
  return pascalSeconds * 1e7;
}
inline constexpr double wattsPerMetreKelvinFromWorkingUnit(double milliwattsPerCentimetreKelvin) {
  return milliwattsPerCentimetreKelvin * 0.1;
}
inline constexpr double workingUnitFromWattsPerMetreKelvin(double wattsPerMetreKelvin) {
  return wattsPerMetreKelvin * 10.0;
}

// Surface tension: lbf/ft per N/m (1 lbf = 4.4482216152605 N, 1 ft = 0.3048 m).
inline constexpr double poundsForcePerFootPerNewtonPerMetre = 0.3048 / 4.4482216152605;

// The internal energy of a report line, from its enthalpy and its own pressure (atm).
inline constexpr double internalEnergy(double enthalpy, double pressureAtm, double density) {
  return enthalpy - joulesPerLiterAtm * pressureAtm / density;
}

}  // namespace helium::units
