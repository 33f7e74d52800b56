#pragma once
// The coefficient file's equation of state behind the library's equation interface: the
// pressure, enthalpy, entropy and cv of the region scheme exactly as the property functions give
// them, with the slopes of the composed functions themselves (the blend weight's and the dense
// correction's anchor's motion with T included, which quantity codes 2 and 3 leave out).

#include "coefficients/coefficients.hpp"
#include "constants/constants.hpp"
#include "eos/equation.hpp"
#include "helium/units.hpp"

namespace helium::eos {

// The program's own conversions of its pressure to MPa and of L atm to joules in the internal
// energy of a report line.
inline constexpr double megapascalPerAtmOfReports = units::megapascalPerAtmSingle;
inline constexpr double joulesPerLiterAtmOfReports = units::joulesPerLiterAtm;

class CoefficientFileEquation final : public Equation {
 public:
  explicit CoefficientFileEquation(const coefficients::CoeffTable& table) : table_(table) {}

  void prepare(double temperature, PreparedTemperature& prepared) const override;
  StateValues valuesAt(const PreparedTemperature& prepared, double density,
                       Need need = Need::all) const override;

  const coefficients::CoeffTable& table() const { return table_; }

 private:
  coefficients::CoeffTable table_;
};

}  // namespace helium::eos
