#pragma once
// The interface's errors: each refusal of an input or of a solve as an Error whose message says
// why, with the limits it broke. Units: MPa, K, mol/L, J/mol, J/(mol K).

#include <limits>
#include <optional>
#include <string>

#include "coefficients/coefficients.hpp"
#include "drivers/drivers.hpp"
#include "helium/properties.hpp"
#include "limits/range.hpp"

namespace helium::messages {

Error makeError(ErrorKind kind, std::string message,
                double lower = std::numeric_limits<double>::quiet_NaN(),
                double upper = std::numeric_limits<double>::quiet_NaN());
std::string number(double x);

// What a caloric input is called, and its error kind.
struct CaloricInput {
  solvers::CaloricQuantity quantity;
  ErrorKind kind;
  const char* name;
  const char* unit;
};
inline constexpr CaloricInput enthalpyInput{solvers::CaloricQuantity::enthalpy,
                                            ErrorKind::enthalpyOutOfRange, "enthalpy", "J/mol"};
inline constexpr CaloricInput entropyInput{solvers::CaloricQuantity::entropy,
                                           ErrorKind::entropyOutOfRange, "entropy", "J/(mol K)"};
inline constexpr CaloricInput energyInput{solvers::CaloricQuantity::internalEnergy,
                                          ErrorKind::internalEnergyOutOfRange, "internal energy",
                                          "J/mol"};
// "enthalpy 12 J/mol".
std::string valueText(const CaloricInput& input, double value);

// A density input as its messages name it: "density X mol/L at Y K" (or MPa).
struct DensityInput {
  double density;
  double other;
  const char* unit;
  std::string text() const;
};

// --- Inputs ---------------------------------------------------------------------------------
Error rangeError(const limits::RangeCheck& check, double pressureMPa, double temperatureK);
Error positivePressureError(double pressureMPa, const coefficients::FluidConstants& limits);
Error positiveDensityError(double densityMolPerL);
Error nonFiniteDensityError(double densityMolPerL);
Error notFiniteError(const CaloricInput& input, double value);
// A pressure or density too small to solve back from (drivers::lowestComputable*).
std::optional<Error> tooDilute(double pressureMPa, double densityMolPerL,
                               const coefficients::FluidConstants& limits);
std::optional<Error> pressureInputError(double pressureMPa,
                                        const coefficients::FluidConstants& limits);
std::optional<Error> qualityInputError(double quality);
// A saturation temperature outside lowest..highest, K.
Error saturationTemperatureError(double temperature, double lowest, double highest);
// A liquid below the lambda line that a model gives only saturated: `state` says where ("0.1 MPa
// and 1.9 K"), the lambda line's temperature there.
Error superfluidError(const std::string& state, double lambdaTemperatureK);
Error saturationPressureError(double pressureMPa, double lowest, double highest);
Error noSaturationTemperatureError(double pressureMPa);
Error tableRowsError();
Error incrementError(const char* what, double increment, const char* unit);

// --- Solves ---------------------------------------------------------------------------------
// The error of a refused solve. `what` names a two-phase input for mixtureOutOfRange; `caloric`
// and `value` the input of a caloric pair's isobar, for its own outcomes.
struct Refused {
  const std::string* what = nullptr;
  const CaloricInput* caloric = nullptr;
  double value = 0.0;
};
// `lowestSaturationTemperature` starts the mixtures' range (K).
Error solveError(const drivers::Solution& s, const coefficients::FluidConstants& limits,
                 double lowestSaturationTemperature, ModelKind kind, const Refused& context = {});
Error noDensityError(double pressureMPa, double temperatureK);

}  // namespace helium::messages
