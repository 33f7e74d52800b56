#pragma once
// The ITS-90 helium-4 vapour-pressure scale, which defines the temperature from 1.25 to 5.0 K,
// and the lambda line of helium-4 from its saturated vapour pressure to the melting curve.
// Units: pressure Pa, temperature K (T90).

#include <array>

#include "constants/constants.hpp"

namespace helium::curves {

// T90 = A0 + sum A_i ((ln(p/Pa) - B) / C)^i on each range (Preston-Thomas, Metrologia 27, 3
// (1990), Table 3, as corrected in Metrologia 27, 107): below and above the lambda point.
struct Its90Range {
  double lowestTemperature, highestTemperature;  // K
  std::array<double, 10> a;
  double b, c;
};
inline constexpr std::array<Its90Range, 2> its90Ranges{{
    {constants::its90LowestTemperature,
     constants::its90LambdaTemperature,
     {1.392408, 0.527153, 0.166756, 0.050988, 0.026514, 0.001975, -0.017976, 0.005409, 0.013259,
      0.0},
     5.6,
     2.9},
    {constants::its90LambdaTemperature,
     5.0,
     {3.146631, 1.357655, 0.413923, 0.091159, 0.016349, 0.001826, -0.004325, -0.004973, 0.0, 0.0},
     10.3,
     1.9},
}};
inline constexpr double its90LowestTemperature = constants::its90LowestTemperature;  // K
inline constexpr double its90HighestTemperature = 5.0;                               // K

// T90 of a vapour pressure whose temperature lies in 1.25-5.0 K; the lower equation up to the
// lambda point's pressure, the upper above (the two meet there to 1e-5 K).
double its90Temperature(double pressure);
// The vapour pressure of T90 in 1.25-5.0 K: the equation of its range solved for p.
double its90Pressure(double temperature);

// The lambda line's end points: on the saturated vapour pressure (Donnelly and Barenghi, J.
// Phys. Chem. Ref. Data 27, 1217 (1998); ITS-90 gives this temperature at this pressure) and on
// the melting curve (Hoffer, Gardner, Waterfield and Phillips, J. Low Temp. Phys. 23, 63
// (1976)).
inline constexpr double lambdaPointTemperature = constants::its90LambdaTemperature;  // K
inline constexpr double lambdaPointPressure = 5041.8;                                // Pa
inline constexpr double upperLambdaTemperature = 1.762;                              // K
inline constexpr double upperLambdaPressure = 3.0119e6;                              // Pa

// T_lambda(p) from `lowerPressure` (where it is `lowerTemperature`, a model's own lambda point
// on its curve) to the upper end point: the shape of an old fit on the 1958 scale (a quadratic
// in p, after Swenson's data) joined to both end points by a term linear in p. Outside that
// range, NaN.
double lambdaTemperature(double pressure, double lowerPressure = lambdaPointPressure,
                         double lowerTemperature = lambdaPointTemperature);

}  // namespace helium::curves
