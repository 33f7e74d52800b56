#pragma once
// The reference equation of state for helium-4 of Ortiz Vega, Hall, Holste, Harvey and Lemmon
// (2023): a reduced Helmholtz energy alpha(delta, tau) = alpha0 + alphar with delta = rho /
// rho_red and tau = T_red / T, behind the solvers' Equation interface. ITS-90 temperatures.
// Below the lambda point (2.1768 K) it is an extrapolation into superfluid helium, which it
// does not represent. Units as in equation.hpp: MPa, mol/L, K, J/mol, J/(mol K), m/s.

#include <array>

#include "constants/constants.hpp"
#include "eos/equation.hpp"
#include "helium/units.hpp"

namespace helium::eos {

namespace reference {

inline constexpr double gasConstant = 8.3144598;                      // J/(mol K)
inline constexpr double molarMass = units::atomicMolarMass / 1000.0;  // kg/mol
inline constexpr double reducingTemperature = 5.1953;                 // K
inline constexpr double reducingDensity = 17.3837;                    // mol/L
// The lambda point on ITS-90, below which the equation extrapolates into superfluid helium.
inline constexpr double lambdaTemperature = constants::its90LambdaTemperature;  // K
// The values the ancillary equations are reduced by (the published critical point, rounded).
inline constexpr double ancillaryTemperature = 5.1953;  // K
inline constexpr double ancillaryPressure = 0.2276;     // MPa
inline constexpr double ancillaryDensity = 18.13;       // mol/L

// n delta^d tau^t exp(-delta^l); l = 0: no exponential.
struct PowerTerm {
  double n;
  int d;
  double t;
  int l;
};
// n delta^d tau^t exp(-eta (delta - epsilon)^2 - beta (tau - gamma)^2).
struct GaussianTerm {
  double n;
  int d;
  double t;
  double eta, beta, gamma, epsilon;
};

inline constexpr std::array<PowerTerm, 12> powerTerms{{
    {0.015559018, 4, 1.0, 0},
    {3.0638932, 1, 0.425, 0},
    {-4.2420844, 1, 0.63, 0},
    {0.054418088, 2, 0.69, 0},
    {-0.18971904, 2, 1.83, 0},
    {0.087856262, 3, 0.575, 0},
    {2.2833566, 1, 0.925, 1},
    {-0.53331595, 1, 1.585, 2},
    {-0.53296502, 3, 1.69, 2},
    {0.99444915, 2, 1.51, 1},
    {-0.30078896, 2, 2.9, 2},
    {-1.6432563, 1, 0.8, 1},
}};

inline constexpr std::array<GaussianTerm, 11> gaussianTerms{{
    {0.8029102, 2, 1.26, 1.5497, 0.2471, 3.15, 0.596},
    {0.026838669, 1, 3.51, 9.245, 0.0983, 2.54505, 0.3423},
    {0.04687678, 2, 2.785, 4.76323, 0.1556, 1.2513, 0.761},
    {-0.14832766, 1, 1.0, 6.3826, 2.6782, 1.9416, 0.9747},
    {0.03016211, 1, 4.22, 8.7023, 2.7077, 0.5984, 0.5868},
    {-0.019986041, 3, 0.83, 0.255, 0.6621, 2.2282, 0.5627},
    {0.14283514, 2, 1.575, 0.3523, 0.1775, 1.606, 2.5346},
    {0.007418269, 2, 3.447, 0.1492, 0.4821, 3.815, 3.6763},
    {-0.22989793, 3, 0.73, 0.05, 0.3069, 1.61958, 4.5245},
    {0.79224829, 2, 1.634, 0.1668, 0.1758, 0.6407, 5.039},
    {-0.049386338, 2, 6.13, 42.2358, 1357.6577, 1.076, 0.959},
}};

// The ideal-gas part: alpha0 = ln(delta) + lead0 + lead1 tau + logTau ln(tau) + offset0 +
// offset1 tau, the offset placing h and s near zero for the liquid at the normal boiling point.
struct IdealGasPart {
  double lead0, lead1, logTau, offset0, offset1;
};
inline constexpr IdealGasPart idealGasPart{0.1871304489697973, 0.4848903984696551, 1.5,
                                           -0.0278608575394308, -0.00835828466224539};

// The ancillary equations, for starting values. With theta = 1 - T / Ta, the vapour pressure
// is pa exp(Ta/T sum n theta^t), the liquid density rhoa (1 + sum n theta^t) and the vapour
// density rhoa exp(Ta/T sum n theta^t).
struct AncillaryTerm {
  double n, t;
};
using Ancillary = std::array<AncillaryTerm, 6>;
inline constexpr Ancillary vapourPressureTerms{{{2.1680719893011937, 0.896},
                                                {-5.75952731195631, 0.945},
                                                {1.295833335273841, 2.116},
                                                {0.42681936101289836, 2.72},
                                                {0.49626229940990035, 6.555},
                                                {-11.083693322102567, 14.771}}};
inline constexpr Ancillary liquidDensityTerms{{{1.8225767219916278, 0.402},
                                               {-0.5212838519553242, 0.491},
                                               {0.2130685389843537, 0.941},
                                               {-0.44861224586106435, 1.784},
                                               {5.329845315529739, 8.213},
                                               {-10.020970811883176, 9.042}}};
inline constexpr Ancillary vapourDensityTerms{{{-0.8412289332631507, 0.211},
                                               {-3.590072534944493, 0.693},
                                               {2.2788760536554777, 0.749},
                                               {-1.4459129841887175, 1.118},
                                               {2.0638632716793297, 1.846},
                                               {-14.547720153618606, 19.915}}};

// Ancillary saturation values at `temperature` (K) below ancillaryTemperature (NaN above).
double ancillaryVapourPressure(double temperature);          // MPa
double ancillarySaturatedLiquidDensity(double temperature);  // mol/L
double ancillarySaturatedVapourDensity(double temperature);  // mol/L

}  // namespace reference

class ReferenceEquation final : public Equation {
 public:
  // The offsets are added to u and h (J/mol) and to s (J/(mol K)); zero keeps the equation's
  // own reference state.
  explicit ReferenceEquation(double enthalpyOffset = 0.0, double entropyOffset = 0.0)
      : enthalpyOffset_(enthalpyOffset), entropyOffset_(entropyOffset) {}

  void prepare(double temperature, PreparedTemperature& prepared) const override;
  StateValues valuesAt(const PreparedTemperature& prepared, double density,
                       Need need = Need::all) const override;

 private:
  double enthalpyOffset_;
  double entropyOffset_;
};

}  // namespace helium::eos
