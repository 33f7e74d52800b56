/*
 * Compile-time data for properties of saturated liquid helium against temperature, in three forms:
 * cubic B-splines, the parameters of a closed-form density and a plain latent heat table. A
 * CubicBSpline views a knot array and its coefficient array without copying them, and an
 * ObservedSpline pairs it with a tag telling whether the result is the property or its log10. A
 * caller evaluates the spline, takes NaN to mean outside the fit, then undoes the logarithm where
 * the tag asks for it. Temperature ranges and units differ between properties, so both need
 * checking before values are combined.
 */
#pragma once
// The observed properties of the saturated liquid at its vapour pressure, as published: R. J.
// Donnelly and C. F. Barenghi, "The Observed Properties of Liquid Helium at the Saturated Vapor
// Pressure", J. Phys. Chem. Ref. Data 27, 1217 (1998), doi:10.1063/1.556028, all on T90 (K).
// Copied from data/superfluid (the tests read those files and compare).

#include <array>
#include <cstddef>

#include "superfluid/b_spline.hpp"

namespace helium::superfluid {

// How a spline's value gives the property.
enum class SplineValue { property, log10OfProperty };

// Holds only two spans and a tag, so a copy is cheap but the arrays behind it must outlive it. The
// constants below meet this because they view arrays at namespace scope.
struct ObservedSpline {
  CubicBSpline spline;
  // valueAt and slopeAt know nothing of this tag. For log10OfProperty, with s and s' the numbers
  // they return, the property is 10^s and its temperature derivative is ln(10) 10^s s'; s = 2
  // stands for 100.
  SplineValue value;
};

// The calorimetric entropy S, zero at 0 K, J/(g K) (entropy.json)
inline constexpr std::array<double, 29> entropyKnots{
    0.1,    0.1,     0.1,     0.1,     0.11123, 0.21625, 0.27672, 0.44817, 0.56369, 0.71969,
    0.8536, 1.00186, 1.40184, 1.72912, 1.99887, 2.07775, 2.15384, 2.1768,  2.1768,  2.1768,
    2.2116, 2.3482,  2.69075, 4.38277, 4.76361, 5.0,     5.0,     5.0,     5.0};
// There must be four fewer coefficients than knots, 25 against 29 here, since highestArgument()
// reads knots[25]. The knot 2.1768 occurs three times, which keeps the cubic continuous but lets
// its slope jump. The value there is the coefficient 1.58271, and the slope goes from 3 (1.58271 -
// 1.53613) / (2.1768 - 2.15384) = 6.09 just below to 3 (1.62419 - 1.58271) / (2.2116 - 2.1768) =
// 3.58 from the knot upwards.
inline constexpr std::array<double, 25> entropyCoefficients{
    6.6e-06, 7.6e-06, 1.6e-05, 4.61413e-05, 0.000184, 0.000468675, 0.00121, 0.00236, 0.00561,
    0.01978, 0.08337, 0.35824, 0.76882,     1.17803,  1.38629,     1.53613, 1.58271, 1.62419,
    1.72261, 1.91862, 2.53529, 3.16601,     4.10379,  4.44077,     4.6157};

// H - H(0 K), J/mol (enthalpy.json)
inline constexpr std::array<double, 26> enthalpyKnots{
    0.0,  0.0, 0.0,  0.0, 0.1,  0.2,     0.3,     0.37,   0.5, 0.61, 0.74395, 0.87, 1.02755,
    1.25, 1.5, 1.75, 2.0, 2.13, 2.19012, 2.23294, 2.8542, 4.0, 4.9,  4.9,     4.9,  4.9};
// Four equal end knots make the curve start at the first coefficient with slope 3 (c_1 - c_0) /
// (t_4 - t_1), so the two leading zeros make both value and slope zero at 0 K. No inner knot is
// repeated, so slope and curvature stay continuous through 2.1768 K. These are amounts per mole
// while the entropy is per gram; combining them takes the molar mass.
inline constexpr std::array<double, 22> enthalpyCoefficients{
    0.0,     0.0,     -1.65e-06, 1.801e-05, 0.0001185, 0.000410855, 0.0010332, 0.00271,
    0.00609, 0.01784, 0.0603274, 0.24005,   0.864372,  2.4454,      5.55436,   8.8,
    12.2013, 15.581,  20.04,     32.231,    47.0464,   58.4893};

// Log10 of C_s, He II, log10 of J/(mol K) (specific_heat_sat_below_lambda.json)
inline constexpr std::array<double, 26> heatCapacityBelowLambdaKnots{
    0.01,           0.01,           0.01,           0.01,           0.024973899074, 0.060764110599,
    0.063652865377, 0.154157179076, 0.249299135447, 0.634497077644, 0.904465380669, 1.17474564385,
    1.54255910867,  2.0649908872,   2.16070930746,  2.17157525125,  2.175906292,    2.176553159,
    2.176728499,    2.176787881,    2.176796632,    2.176799582,    2.17679996468,  2.17679996468,
    2.17679996468,  2.17679996468};
// The knots crowd together towards 2.1768 K to follow the steep rise there, and the last piece is
// only about 0.4 microkelvin long. Dropping digits from them would merge neighbouring knots. The
// curve ends on the last coefficient, 10^2.017442 = 104 J/(mol K).
inline constexpr std::array<double, 22> heatCapacityBelowLambdaCoefficients{
    -7.080029,  -6.461204, -5.407887, -4.971098, -4.092648, -3.43029, -2.300493, -1.865551,
    -0.6120157, 0.1800753, 0.8200057, 1.231093,  1.494099,  1.633977, 1.694854,  1.760367,
    1.813528,   1.849639,  1.900049,  1.93577,   1.974983,  2.017442};

// Log10 of C_s, He I, log10 of J/(mol K) (specific_heat_sat_above_lambda.json)
inline constexpr std::array<double, 20> heatCapacityAboveLambdaKnots{
    2.176800132,   2.176800132,   2.176800132,   2.176800132,   2.176801012,
    2.176803495,   2.176818018,   2.176924206,   2.177507556,   2.180863971,
    2.20374020794, 2.30368058865, 2.60849038128, 3.60335763894, 4.41358469422,
    4.81404577042, 5.06143581698, 5.06143581698, 5.06143581698, 5.06143581698};
// The curve starts on the first coefficient, 10^1.900539 = 79.5 J/(mol K), falls steeply away from
// the lambda point, and later climbs to 10^1.732672 = 54.0 J/(mol K) at the last knot.
inline constexpr std::array<double, 16> heatCapacityAboveLambdaCoefficients{
    1.900539, 1.862865,  1.822431,  1.759056, 1.679157, 1.584631, 1.464344, 1.274043,
    1.09505,  0.9546039, 0.9503531, 1.100724, 1.260996, 1.42136,  1.609738, 1.732672};

// The first sound u1, m/s (first_sound.json)
inline constexpr std::array<double, 29> firstSoundKnots{
    0.0,      0.0,      0.0,      0.0,      0.5016077, 0.7021246, 1.002777, 1.804065,
    2.004234, 2.154563, 2.169604, 2.1758,   2.1763,    2.17675,   2.176797, 2.176797,
    2.176797, 2.17681,  2.17683,  2.17695,  2.1773,    2.178,     2.184625, 2.224629,
    2.505156, 4.248035, 4.248035, 4.248035, 4.248035};
// The triple knot is at 2.176797 here, 3 microkelvin below the 2.1768 of the other tables. The
// speed there is the coefficient 217.3641, a sharp minimum: the slope is negative just below the
// knot and positive from it upwards.
inline constexpr std::array<double, 25> firstSoundCoefficients{238.20999999999998,
                                                               238.2041,
                                                               238.2203,
                                                               238.29579999999999,
                                                               237.5414,
                                                               236.402,
                                                               227.00330000000002,
                                                               222.14610000000002,
                                                               218.7201,
                                                               218.00099999999998,
                                                               217.6634,
                                                               217.5663,
                                                               217.43670000000003,
                                                               217.3641,
                                                               217.57119999999998,
                                                               217.6713,
                                                               217.8168,
                                                               217.97019999999998,
                                                               218.1464,
                                                               218.7212,
                                                               219.31060000000002,
                                                               221.6496,
                                                               223.82430000000002,
                                                               205.6185,
                                                               179.5017};

// The second sound u2, m/s (second_sound.json)
inline constexpr std::array<double, 30> secondSoundKnots{
    0.5517426, 0.5517426, 0.5517426, 0.5517426, 0.64197, 0.80623,  0.9297,   1.06964,
    1.2855,    1.7202,    1.94043,   2.06885,   2.12622, 2.153079, 2.164207, 2.169182,
    2.170551,  2.174832,  2.175738,  2.176319,  2.1766,  2.176735, 2.17678,  2.176787,
    2.176797,  2.1768,    2.1768,    2.1768,    2.1768,  2.1768};
// The knot 2.1768 occurs five times, once more than an end needs, so the piece between knots 25
// and 26 has zero length. At T = 2.1768 intervalOf therefore steps back from k = 25 to k = 24, and
// valueAt returns coefficient 24, 0.01059874. The final 0.0 belongs to a basis function of zero
// width and takes no part, but it must stay to keep the count at four fewer than the knots.
inline constexpr std::array<double, 26> secondSoundCoefficients{
    105.0,      92.87425,   49.73642,   27.12778,   19.31258, 17.95336, 19.23863,
    21.15625,   19.21708,   15.75245,   11.92157,   8.953338, 6.771458, 5.50638,
    4.456879,   3.840343,   2.542421,   1.957438,   1.427086, 1.001273, 0.06743104,
    0.04565972, 0.03519492, 0.02088277, 0.01059874, 0.0};

// The superfluid density rho_s, g/cm3 (superfluid_density.json)
inline constexpr std::array<double, 25> superfluidDensityKnots{
    0.0,      0.0,      0.0,        0.0,      0.443,    0.9012,   1.5419,   1.754,    1.918,
    2.111,    2.156991, 2.173218,   2.175647, 2.176358, 2.176568, 2.176692, 2.176766, 2.176791,
    2.176798, 2.176799, 2.17679999, 2.1768,   2.1768,   2.1768,   2.1768};
// The end knot occurs four times here, so the last coefficient does act and the density reaches
// exactly 0 at 2.1768 K. At 0 K the first coefficient, 0.14513, is nearly the whole liquid
// density, rho0 = 0.14514 in densityFit.
inline constexpr std::array<double, 21> superfluidDensityCoefficients{0.1451275432822459,
                                                                      0.1451334563362309,
                                                                      0.1449759191497576,
                                                                      0.1455008000684433,
                                                                      0.14075,
                                                                      0.1095,
                                                                      0.0815,
                                                                      0.053,
                                                                      0.021,
                                                                      0.008904576,
                                                                      0.003053214,
                                                                      0.001494043,
                                                                      0.0008342826,
                                                                      0.000510686,
                                                                      0.00028379,
                                                                      0.0001287426,
                                                                      5.202569e-05,
                                                                      2.15358e-05,
                                                                      8.564206e-06,
                                                                      3.567958e-06,
                                                                      0.0};

// The normal fluid's shear viscosity, Pa s (viscosity_normal_fluid.json)
inline constexpr std::array<double, 25> normalViscosityKnots{
    0.7913364, 0.7913364, 0.7913364, 0.7913364, 0.97051,  1.06473,  1.28593,  1.5821, 1.74701,
    2.02568,   2.05174,   2.146961,  2.1768,    2.1768,   2.1768,   2.212906, 2.2218, 2.618,
    3.2537,    3.7842,    4.0254,    4.406982,  4.406982, 4.406982, 4.406982};
// The triple knot at 2.1768 pins the viscosity there to the coefficient 2.514817e-06. The slope
// changes sign across it, since the coefficients on both sides, 2.296259e-06 and 2.487748e-06, are
// lower.
inline constexpr std::array<double, 21> normalViscosityCoefficients{
    1.730865e-05, 6.57781e-06,  4.956473e-06, 1.862435e-06, 1.452672e-06, 1.308345e-06,
    1.273173e-06, 1.338821e-06, 1.613257e-06, 1.956558e-06, 2.296259e-06, 2.514817e-06,
    2.487748e-06, 2.715638e-06, 3.125798e-06, 3.487019e-06, 3.564378e-06, 3.486451e-06,
    3.270547e-06, 3.226615e-06, 3.16e-06};

// The surface tension sigma, N/m (surface_tension.json)
inline constexpr std::array<double, 18> surfaceTensionKnots{
    0.0,      0.0,      0.0,      0.0,      0.0006482413, 2.004234, 2.1768,   2.1768,   2.178377,
    2.412388, 2.412896, 3.807062, 4.868895, 5.035567,     5.195767, 5.195767, 5.195767, 5.195767};
// 2.1768 is only a double knot here, so value and slope are both continuous and just the curvature
// may jump. The slope there is 3 (0.0002860852 - 0.0002921292) / (2.178377 - 2.004234) = -1.04e-4
// N/(m K). The last coefficient brings the tension practically to zero at 5.195767 K.
inline constexpr std::array<double, 14> surfaceTensionCoefficients{
    0.0003543998, 0.000354509,  0.0003524383, 0.0003366694, 0.0002921292,
    0.0002860852, 0.0002796835, 0.0002747804, 0.0002346234, 0.0001357632,
    5.361123e-05, 1.263761e-05, 3.795854e-06, 5.599775e-12};
// Knots come first, coefficients second. Both are spans of double, so swapped arrays, or arrays of
// two different properties, would still compile.
inline constexpr ObservedSpline entropySpline{{entropyKnots, entropyCoefficients},
                                              SplineValue::property};
inline constexpr ObservedSpline enthalpySpline{{enthalpyKnots, enthalpyCoefficients},
                                               SplineValue::property};
// Covers 0.01 K to 2.17679996468 K and gives NaN at 2.1768 K itself.
inline constexpr ObservedSpline heatCapacityBelowLambdaSpline{
    {heatCapacityBelowLambdaKnots, heatCapacityBelowLambdaCoefficients},
    SplineValue::log10OfProperty};
// Starts at 2.176800132 K. Between the end of the spline below lambda and this point, a gap of
// about 0.17 microkelvin that contains 2.1768 K, both heat capacity splines give NaN.
inline constexpr ObservedSpline heatCapacityAboveLambdaSpline{
    {heatCapacityAboveLambdaKnots, heatCapacityAboveLambdaCoefficients},
    SplineValue::log10OfProperty};
inline constexpr ObservedSpline firstSoundSpline{{firstSoundKnots, firstSoundCoefficients},
                                                 SplineValue::property};
// Valid from 0.5517426 K to 2.1768 K; there is no value for colder liquid.
inline constexpr ObservedSpline secondSoundSpline{{secondSoundKnots, secondSoundCoefficients},
                                                  SplineValue::property};
// Above 2.1768 K this gives NaN, not 0, so a caller that wants zero superfluid there has to supply
// it.
inline constexpr ObservedSpline superfluidDensitySpline{
    {superfluidDensityKnots, superfluidDensityCoefficients}, SplineValue::property};
// One spline serves both sides of the lambda point, from 0.7913364 K to 4.406982 K.
inline constexpr ObservedSpline normalViscositySpline{
    {normalViscosityKnots, normalViscosityCoefficients}, SplineValue::property};
inline constexpr ObservedSpline surfaceTensionSpline{
    {surfaceTensionKnots, surfaceTensionCoefficients}, SplineValue::property};

// The density, g/cm3, a closed form in two pieces (density.json): below the crossover
// rho_0 + sum_i=1..4 m_i T^(i+1); above it, in t = T - T_lambda on each side of the lambda point,
// rho_lambda (1 + sum_i=1..2 a_i t^i ln|t| + sum_i=1..7 b_i t^i), which is rho_lambda at t = 0.
struct DensityNearLambda {
  // a[0] multiplies t ln|t| and a[1] multiplies t^2 ln|t|. Both terms tend to 0 at t = 0, but in
  // floating point 0 times ln(0) is NaN, so t = 0 needs its own case. The slope of the first term
  // grows without bound there.
  std::array<double, 2> a;
  // b[0] multiplies t, so the index is one less than the power.
  std::array<double, 7> b;
};
struct DensityFit {
  double rho0, rhoLambda, lambdaTemperature;        // g/cm3, g/cm3, K
  double crossoverTemperature, highestTemperature;  // K
  // m[0] multiplies T^2 and m[3] multiplies T^5. There is no linear term, so the density is flat
  // at 0 K.
  std::array<double, 4> m;
  // heII is for t < 0 and heI for t > 0; the two share rhoLambda, which makes them meet at the
  // lambda point.
  DensityNearLambda heII, heI;
};
// Initialised by position, so the order of the fields matters. The pieces meet at 1.344 K: the
// power series gives 0.1451397 - 0.0000125 = 0.1451272, and the He II form with t = -0.8328 gives
// 0.1461087 (1 - 0.0067175) = 0.1451272. Changing a parameter of one piece alone would open a step
// there. He II uses three b terms, and zeros fill the rest of the shared layout.
inline constexpr DensityFit densityFit{
    0.1451397,
    0.1461087,
    2.1768,
    1.344,
    4.9,
    {-1.26935e-05, 7.12413e-05, -0.000167461, 8.75342e-05},
    {{-0.00757537, 0.00687483}, {0.00379937, 0.00186557, 0.00488345, 0.0, 0.0, 0.0, 0.0}},
    {{-0.00794605, 0.00507051},
     {-0.0303511, -0.0102326, -0.00300636, 0.00024072, -0.00245749, 0.00153454, -0.000308182}}};

// The recommended latent heat of vaporisation (latent_heat_recommended.csv), T90 K and J/mol.
// The ten rows the copy gives at T_lambda +- small offsets (rounded to 2.18 K, 90.73-90.75
// J/mol) are one row here, at T_lambda, with their middle value.
struct LatentHeatRow {
  double temperature, latentHeat;
};
// Temperatures rise strictly, and row i is at 0.05 i K except row 43, which holds 2.1768 in place
// of 2.15. The steps around that row are 0.0768 K and 0.0232 K, so interpolation has to use the
// stored temperatures rather than a fixed step.
inline constexpr std::array<LatentHeatRow, 104> recommendedLatentHeat{
    {{0, 59.83},   {0.05, 60.87},   {0.1, 61.91}, {0.15, 62.95}, {0.2, 64},    {0.25, 65.04},
     {0.3, 66.08}, {0.35, 67.13},   {0.4, 68.17}, {0.45, 69.21}, {0.5, 70.24}, {0.55, 71.28},
     {0.6, 72.31}, {0.65, 73.33},   {0.7, 74.35}, {0.75, 75.37}, {0.8, 76.38}, {0.85, 77.38},
     {0.9, 78.37}, {0.95, 79.36},   {1, 80.33},   {1.05, 81.3},  {1.1, 82.26}, {1.15, 83.21},
     {1.2, 84.14}, {1.25, 85.06},   {1.3, 85.97}, {1.35, 86.87}, {1.4, 87.73}, {1.45, 88.56},
     {1.5, 89.35}, {1.55, 90.09},   {1.6, 90.77}, {1.65, 91.38}, {1.7, 91.91}, {1.75, 92.36},
     {1.8, 92.72}, {1.85, 92.98},   {1.9, 93.13}, {1.95, 93.16}, {2, 93.07},   {2.05, 92.8},
     {2.1, 92.27}, {2.1768, 90.74}, {2.2, 90.87}, {2.25, 91.15}, {2.3, 91.43}, {2.35, 91.71},
     {2.4, 91.98}, {2.45, 92.24},   {2.5, 92.5},  {2.55, 92.74}, {2.6, 92.97}, {2.65, 93.18},
     {2.7, 93.38}, {2.75, 93.56},   {2.8, 93.71}, {2.85, 93.85}, {2.9, 93.96}, {2.95, 94.05},
     {3, 94.11},   {3.05, 94.14},   {3.1, 94.14}, {3.15, 94.11}, {3.2, 94.05}, {3.25, 93.94},
     {3.3, 93.8},  {3.35, 93.63},   {3.4, 93.41}, {3.45, 93.14}, {3.5, 92.84}, {3.55, 92.48},
     {3.6, 92.08}, {3.65, 91.63},   {3.7, 91.13}, {3.75, 90.58}, {3.8, 89.97}, {3.85, 89.31},
     {3.9, 88.59}, {3.95, 87.82},   {4, 87},      {4.05, 86.13}, {4.1, 85.2},  {4.15, 84.22},
     {4.2, 83.19}, {4.25, 82.11},   {4.3, 80.98}, {4.35, 79.8},  {4.4, 78.57}, {4.45, 77.27},
     {4.5, 75.86}, {4.55, 74.32},   {4.6, 72.59}, {4.65, 70.64}, {4.7, 68.44}, {4.75, 65.94},
     {4.8, 63.11}, {4.85, 59.9},    {4.9, 56.28}, {4.95, 52.22}, {5, 47.67},   {5.05, 42.59},
     {5.1, 36.95}, {5.15, 29.34}}};
// Index of the 2.1768 K row, where the latent heat stops falling (92.27 to 90.74) and begins to
// rise (90.87). Rows 0 to 43 and 43 to 103 form the two branches and share this row; interpolation
// across it would smooth out the kink. Adding or removing an earlier row means changing this
// number.
inline constexpr std::size_t latentHeatLambdaRow = 43;

}  // namespace helium::superfluid
