/*
 * Turns model quantities into linear rows for the fit by probing the model itself: once with the
 * free coefficients at zero, then once for each free coefficient set to one. Point, agreement and
 * stability rows share this probe and differ in the quantity they evaluate. The order of the free
 * list ties the parts together: column i, entry i of a solution vector and the coefficient written
 * back into a table all refer to free[i].
 */
#include "design.hpp"

#include "eos/eos.hpp"
#include "eos/parts.hpp"

namespace helium::fit {
namespace {

constexpr std::array<eos::EosQuantity, designCodeCount> designCodes = {
    eos::Pressure, eos::DensityDerivative, eos::TemperatureDerivative, eos::IsochoricHeatCapacity};

double modelValue(const coefficients::CoeffTable& table, double rho, double t, eos::EosQuantity q,
                  Model model) {
  return model == Model::Composed ? eos::equationOfState(table, rho, t, q)
                                  : eos::evaluateSet(table, 3, rho, t, q);
}

}  // namespace

std::vector<FreeCoefficient> coefficientsOfSets(const std::vector<int>& sets) {
  std::vector<FreeCoefficient> free;
  for (const int k : sets) {
    // Gamma, at j = termCount + 1, stays out because the affine form holds only while it is fixed.
    // Sets {1, 2} give 52 entries, those of set 1 first.
    for (int j = 1; j <= coefficients::termCount; ++j) free.push_back({j, k});
  }
  return free;
}

double AffineValue::valueAt(const std::vector<double>& a) const {
  double v = base;
  for (std::size_t i = 0; i < column.size(); ++i) v += column[i] * a[i];
  return v;
}

PointDesign pointDesign(const coefficients::CoeffTable& base,
                        const std::vector<FreeCoefficient>& free, double density,
                        double temperature, Model model) {
  PointDesign design;
  coefficients::CoeffTable unit = base;
  for (int c = 0; c < designCodeCount; ++c) {
    design[c].base = modelValue(base, density, temperature, designCodes[c], model);
    design[c].column.resize(free.size());
  }
  for (std::size_t i = 0; i < free.size(); ++i) {
    // A quantity 2 + 3a gives 2 at a = 0 and 5 at a = 1, so its column is 3. The coefficient then
    // goes back to zero, not to its value in base, so a nonzero value there would leave later
    // columns measured from a different point than design.base.
    coefficients::setCoefficientAt(unit, free[i].j, free[i].k, 1.0);
    for (int c = 0; c < designCodeCount; ++c) {
      design[c].column[i] =
          modelValue(unit, density, temperature, designCodes[c], model) - design[c].base;
    }
    coefficients::setCoefficientAt(unit, free[i].j, free[i].k, 0.0);
  }
  return design;
}

namespace {

// A quantity of the table that is affine in the free coefficients, as its design.
template <typename Quantity>
AffineValue affineDesign(const coefficients::CoeffTable& base,
                         const std::vector<FreeCoefficient>& free, Quantity quantity) {
  // The quantity must itself be affine, such as a difference or fixed multiple of model values;
  // for another function the columns would not predict it.
  AffineValue value;
  value.base = quantity(base);
  value.column.resize(free.size());
  coefficients::CoeffTable unit = base;
  for (std::size_t i = 0; i < free.size(); ++i) {
    coefficients::setCoefficientAt(unit, free[i].j, free[i].k, 1.0);
    value.column[i] = quantity(unit) - value.base;
    coefficients::setCoefficientAt(unit, free[i].j, free[i].k, 0.0);
  }
  return value;
}

}  // namespace

AffineValue agreementDesign(const coefficients::CoeffTable& base,
                            const std::vector<FreeCoefficient>& free, const AgreementRow& row) {
  return affineDesign(base, free, [&row](const coefficients::CoeffTable& table) {
    if (row.kind == Agreement::BlendPressure) {
      return eos::lowTemperatureValue(table, row.density, row.temperature, eos::Pressure) -
             eos::evaluateSet(table, 3, row.density, row.temperature, eos::Pressure);
    }
    return eos::evaluateSet(table, 1, row.density, row.temperature, eos::DensityDerivative) -
           eos::evaluateSet(table, 2, row.density, row.temperature, eos::DensityDerivative);
  });
}

StabilityDesign stabilityDesign(const coefficients::CoeffTable& base,
                                const std::vector<FreeCoefficient>& free, const StabilityRow& row) {
  const double rho = row.density, t = row.temperature, h = row.halfStep;
  // The first element spans a finite density step: with rho = 10 and h = 0.5 it is P(10.5) -
  // P(9.5) over 1. It therefore also feels a pressure jump inside the step, which the derivative
  // at rho need not show.
  return {affineDesign(base, free,
                       [=](const coefficients::CoeffTable& table) {
                         return (eos::equationOfState(table, rho + h, t, eos::Pressure) -
                                 eos::equationOfState(table, rho - h, t, eos::Pressure)) /
                                (2.0 * h);
                       }),
          affineDesign(base, free, [=](const coefficients::CoeffTable& table) {
            return eos::equationOfState(table, rho, t, eos::DensityDerivative);
          })};
}

coefficients::CoeffTable withCoefficients(const coefficients::CoeffTable& base,
                                          const std::vector<FreeCoefficient>& free,
                                          const std::vector<double>& a) {
  coefficients::CoeffTable table = base;
  for (std::size_t i = 0; i < free.size(); ++i) {
    // Overwrites rather than adds, so a holds full values, one for each free entry; gammas and
    // fixed coefficients come from base.
    coefficients::setCoefficientAt(table, free[i].j, free[i].k, a[i]);
  }
  return table;
}

}  // namespace helium::fit
