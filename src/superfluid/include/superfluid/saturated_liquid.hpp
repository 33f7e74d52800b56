#pragma once
// Saturated liquid helium-4 at its vapour pressure, He II and He I, from the observations'
// published fits (Donnelly and Barenghi, J. Phys. Chem. Ref. Data 27, 1217 (1998)). Functions
// of T90 = t in K, in the library's units; each is NaN outside its range (below), never
// extrapolated. Every range starts at lowestTemperatureK; each ends where its data end:
//   density, enthalpy 4.9 K; entropy 5.0 K; heat capacity 5.0614 K, none between 2.17679996
//   and 2.17680013 K (its two fits, below and above the lambda point, where it peaks);
//   first sound 4.248 K; normal viscosity 4.407 K; surface tension, and the second sound and
//   superfluid fraction (both 0 from T_lambda on), 5.195767 K; latent heat 5.15 K.

#include "constants/constants.hpp"

namespace helium::superfluid {

inline constexpr double lambdaTemperatureK =
    constants::its90LambdaTemperature;  // at the saturated vapour pressure, T90
// The lowest we give: where the ITS-90 vapour-pressure scale ends.
inline constexpr double lowestTemperatureK = constants::its90LowestTemperature;

// The saturated liquid at its vapour pressure, at T90 = t (K).
struct SaturatedLiquid {
  double densityMolPerL;           // from the density fit (g/cm3 -> mol/L with the molar mass)
  double entropyJPerMolK;          // S of the data (zero at 0 K), per mol
  double enthalpyJPerMolFromZero;  // H - H(0 K), J/mol
  double heatCapacityJPerMolK;     // C_s along saturation
  double firstSoundMPerS;
  double secondSoundMPerS;    // 0 at and above T_lambda, NaN where the data have none
  double superfluidFraction;  // rho_s/rho, 0 at and above T_lambda
  double normalViscosityPaS;  // viscosity of the normal fluid
  double surfaceTensionNPerM;
};
// All NaN outside [lowestTemperatureK, 5.195767 K], the highest of the data used.
SaturatedLiquid saturatedLiquidAt(double t);

double liquidDensityMolPerL(double t);
double liquidEntropyJPerMolK(double t);
double liquidEnthalpyFromZeroJPerMol(double t);
double heatCapacityAlongSaturationJPerMolK(double t);
double firstSoundMPerS(double t);
double secondSoundMPerS(double t);
double superfluidFraction(double t);
double normalViscosityPaS(double t);
double surfaceTensionNPerM(double t);
// The recommended latent heat of vaporisation (its table, interpolated by cubics that do not
// reach across the lambda point), J/mol: a check value.
double recommendedLatentHeatJPerMol(double t);
// dS/dT and d(rho)/dT of the saturated liquid (from the fits' derivatives), for consistency
// checks. dS/dT jumps at T_lambda, where it is the slope from above; d(rho)/dT diverges there
// (+infinity at T_lambda).
double liquidEntropySlopeJPerMolK2(double t);
double liquidDensitySlopeMolPerLK(double t);

}  // namespace helium::superfluid
