#pragma once
// Why a request gave no value, and a value or the error that says why: what every entry of the
// library returns.

#include <limits>
#include <string>
#include <utility>
#include <variant>

namespace helium {

// Why a request gave no state.
enum class ErrorKind {
  pressureOutOfRange,     // limits: lowest and highest pressure, MPa (from 1e-300 MPa)
  temperatureOutOfRange,  // limits: lowest and highest temperature, K
  solid,                  // limits: lower = the melting temperature the state must exceed, K
  noConvergence,          // a solver found no state; limits as the request's range, if any
  nonPositiveDensity,     // a density of zero or below, or below 1e-305 mol/L, was given
  invalidTable,           // increment not finite and positive, or too many rows
  coefficientFile,        // the coefficient file could not be loaded
  // The equation gives a pressure that is not positive, or none that is finite, at the density
  // and temperature: no fluid state. Limits: 0 and the highest pressure, MPa.
  nonPositivePressure,
  // The density lies beyond the densest fluid state of the range at its temperature (at the
  // melting pressure, or the highest pressure where that is lower), on the equation's branch
  // past its fold. Limits: 0 and that densest fluid density, mol/L.
  densityBeyondFluid,
  // The equation of state is not stable at the state: (dP/drho)_T of its pressure, cv or cp is
  // not positive (or the sound speed is not real), so it is no single-phase state. Limits: none.
  mechanicallyUnstable,
  // An enthalpy, entropy or internal energy outside what the range holds at the other input:
  // below that of the lowest state (2 K, or the melting temperature at that pressure) or above
  // that of 1500 K, or not finite. Limits: those two values, in the input's unit (J/mol, or
  // J/(mol K) for the entropy).
  enthalpyOutOfRange,
  entropyOutOfRange,
  internalEnergyOutOfRange,
  // A quality outside 0..1, or not finite. Limits: 0 and 1.
  qualityOutOfRange,
  // A two-phase input where the saturated entries give no saturated states (above 5.19 K and
  // 0.2255 MPa, or where a saturated state cannot be solved): no mixture is given there, and
  // no single phase either. Limits: the lowest and highest temperature of a mixture, K.
  mixtureOutOfRange,
  // A liquid below the lambda line (superfluid helium, He II) away from saturation, which the
  // reference model does not give: only its saturated He II. Limits: lower = the lambda line's
  // temperature at the pressure, K.
  superfluid,
};

// "pressure out of range", "solid", ...: a short name of the kind.
const char* errorKindName(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::noConvergence;
  std::string message;  // one line, for people
  double lowerLimit = std::numeric_limits<double>::quiet_NaN();
  double upperLimit = std::numeric_limits<double>::quiet_NaN();
  // For coefficientFile: the loader's error class and code (0 when no file was found).
  int errorClass = 0;
  int errorCode = 0;
};

// A value or the Error that says why there is none.
template <typename T>
class Result {
 public:
  Result(T value) : content_(std::move(value)) {}
  Result(Error error) : content_(std::move(error)) {}

  bool ok() const { return content_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Precondition: ok() for value(), !ok() for error(); std::bad_variant_access otherwise.
  // On a temporary Result they return the value itself, so `for (auto& row : *isobar(...))`
  // does not outlive what it iterates.
  const T& value() const& { return std::get<0>(content_); }
  T value() && { return std::get<0>(std::move(content_)); }
  const T& operator*() const& { return value(); }
  T operator*() && { return std::move(*this).value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(content_); }

 private:
  std::variant<T, Error> content_;
};

}  // namespace helium
