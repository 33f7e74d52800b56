#pragma once
// Design rows of the fit. For fixed gammas every quantity code of the composed equation of
// state is affine in the coefficients a_i, so a quantity is its value with the free
// coefficients zero plus one column per free coefficient: the model with that coefficient set
// to one minus the model with it zero. The model is always the project's own eos code.

#include <array>
#include <vector>

#include "coefficients/coefficients.hpp"
#include "fit_data.hpp"

namespace helium::fit {

// Coefficient a_j (j = 1..26) of set k (1..3).
struct FreeCoefficient {
  int j = 1;
  int k = 1;
};
std::vector<FreeCoefficient> coefficientsOfSets(const std::vector<int>& sets);

struct AffineValue {
  double base = 0.0;
  std::vector<double> column;  // one per free coefficient
  double valueAt(const std::vector<double>& a) const;
};

// Codes 1, 2, 3 and 6 (pressure, dP/drho, dP/dT, cv) at one state.
inline constexpr int designCodeCount = 4;
using PointDesign = std::array<AffineValue, designCodeCount>;

enum class Model {
  Composed,  // equationOfState: the region scheme over the three sets
  SetThree,  // evaluateSet of set 3 alone (the set-3 fit from 10 K up)
};

// `base` holds the gammas and the fixed coefficients; the free ones must be zero in it.
PointDesign pointDesign(const coefficients::CoeffTable& base,
                        const std::vector<FreeCoefficient>& free, double density,
                        double temperature, Model model);

// The difference the row asks to vanish (see AgreementRow).
AffineValue agreementDesign(const coefficients::CoeffTable& base,
                            const std::vector<FreeCoefficient>& free, const AgreementRow& row);

// The two slopes a stability row holds up: the central difference of the composed pressure in
// density and quantity code 2.
using StabilityDesign = std::array<AffineValue, 2>;
StabilityDesign stabilityDesign(const coefficients::CoeffTable& base,
                                const std::vector<FreeCoefficient>& free, const StabilityRow& row);

// The table `base` with the free coefficients set to `a`.
coefficients::CoeffTable withCoefficients(const coefficients::CoeffTable& base,
                                          const std::vector<FreeCoefficient>& free,
                                          const std::vector<double>& a);

}  // namespace helium::fit
