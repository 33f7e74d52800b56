/*
 * Evaluates the saturated liquid's properties from stored fits and converts them to the library's
 * units. Most go through observedAt, which reads a spline and undoes a stored log10; density and
 * its slope use closed forms, and the latent heat local cubics on a table. A NaN from a range test
 * passes through the conversions and ratios, so saturatedLiquidAt can gather properties whose
 * ranges end at different temperatures.
 */
#include "superfluid/saturated_liquid.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "helium/units.hpp"
#include "superfluid/observed_tables.hpp"

namespace helium::superfluid {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The observations' molar mass, the atom's (their g and g/cm3 per mol).
constexpr double molarMass = units::atomicMolarMass;  // g/mol
double molarFromMassDensity(double gramsPerCubicCentimetre) {
  return 1000.0 * gramsPerCubicCentimetre / molarMass;
}
// The liquid's surface tension is the fit that reaches highest, to the observations' critical
// temperature; the second sound and the superfluid fraction are 0 up to there.
constexpr double highestTemperature = surfaceTensionSpline.spline.highestArgument();

// The functions below branch at lambdaTemperatureK and then read fits that end or change form
// there, so these temperatures must be exactly equal, or a sliver of t would reach the wrong fit.
static_assert(densityFit.lambdaTemperature == lambdaTemperatureK);
static_assert(superfluidDensitySpline.spline.highestArgument() == lambdaTemperatureK);
static_assert(secondSoundSpline.spline.highestArgument() == lambdaTemperatureK);

bool inRange(double t, double highest) {
  return t >= lowestTemperatureK && t <= highest;
}

// Tests only the lower end; a higher t goes to the spline as it is. The negated comparison also
// turns a NaN t into nan.
double observedAt(const ObservedSpline& observed, double t) {
  if (!(t >= lowestTemperatureK)) return nan;
  const double value = observed.spline.valueAt(t);
  return observed.value == SplineValue::log10OfProperty ? std::pow(10.0, value) : value;
}

const DensityNearLambda& densityPieceAt(double t) {
  return t < lambdaTemperatureK ? densityFit.heII : densityFit.heI;
}

double densityGramsPerCm3(double t) {
  if (!inRange(t, densityFit.highestTemperature)) return nan;
  if (t < densityFit.crossoverTemperature) {
    // power starts at t and is multiplied before use, so the sum is rho0 + m[0] t^2 + m[1] t^3 and
    // so on, with no linear term.
    double sum = densityFit.rho0, power = t;
    for (const double m : densityFit.m) {
      power *= t;
      sum += m * power;
    }
    return sum;
  }
  const double x = t - lambdaTemperatureK;
  // ln|x| is -infinity here and its product with x = 0 would be NaN, so the limit rhoLambda is
  // returned directly.
  if (x == 0.0) return densityFit.rhoLambda;
  const DensityNearLambda& piece = densityPieceAt(t);
  const double log = std::log(std::abs(x));
  double sum = 1.0, power = 1.0;
  for (std::size_t i = 0; i < piece.b.size(); ++i) {
    power *= x;
    if (i < piece.a.size()) sum += piece.a[i] * power * log;
    sum += piece.b[i] * power;
  }
  return densityFit.rhoLambda * sum;
}

double densitySlopeGramsPerCm3K(double t) {
  if (!inRange(t, densityFit.highestTemperature)) return nan;
  if (t < densityFit.crossoverTemperature) {
    double sum = 0.0, power = 1.0;
    for (std::size_t i = 0; i < densityFit.m.size(); ++i) {
      power *= t;
      sum += static_cast<double>(i + 2) * densityFit.m[i] * power;
    }
    return sum;
  }
  const double x = t - lambdaTemperatureK;
  // a_1 ln|t| dominates next to the lambda point, and a_1 < 0 on both sides.
  if (x == 0.0) return std::numeric_limits<double>::infinity();
  const DensityNearLambda& piece = densityPieceAt(t);
  const double log = std::log(std::abs(x));
  double sum = 0.0, power = 1.0;  // power = x^(i-1) for term i
  for (std::size_t i = 0; i < piece.b.size(); ++i) {
    const auto order = static_cast<double>(i + 1);
    // With n = i + 1, the derivative of a x^n ln|x| is a x^(n-1) (n ln|x| + 1), so power is raised
    // only after use, unlike in the density.
    if (i < piece.a.size()) sum += piece.a[i] * power * (order * log + 1.0);
    sum += order * piece.b[i] * power;
    power *= x;
  }
  return densityFit.rhoLambda * sum;
}

// One cubic through four rows of the latent-heat table on the same side of the lambda point,
// the interval's two and one beyond each end where the side has them.
double latentHeatAt(double t) {
  const auto& rows = recommendedLatentHeat;
  const std::size_t last = rows.size() - 1;
  const auto above =
      std::upper_bound(rows.begin(), rows.end(), t,
                       [](double x, const LatentHeatRow& row) { return x < row.temperature; });
  // upper_bound finds the first row above t, so one less is the row at or below it; t must not lie
  // under the first row. At the last row's temperature it returns the end, and the min keeps the
  // final interval.
  const std::size_t i = std::min(static_cast<std::size_t>(above - rows.begin()) - 1, last - 1);
  const std::size_t sideFirst = i < latentHeatLambdaRow ? 0 : latentHeatLambdaRow;
  const std::size_t sideLast = i < latentHeatLambdaRow ? latentHeatLambdaRow : last;
  // Shifts the four rows inward at a side's ends. On a side of rows 0 to 10, i = 5 takes rows 4 to
  // 7, i = 0 rows 0 to 3 and i = 9 rows 7 to 10. Each side needs at least four rows, or the
  // clamp's bounds cross.
  const std::size_t first = std::clamp(i, sideFirst + 1, sideLast - 2) - 1;
  double sum = 0.0;
  for (std::size_t j = first; j < first + 4; ++j) {
    double weight = 1.0;
    for (std::size_t m = first; m < first + 4; ++m) {
      if (m != j) {
        weight *= (t - rows[m].temperature) / (rows[j].temperature - rows[m].temperature);
      }
    }
    sum += weight * rows[j].latentHeat;
  }
  return sum;
}

}  // namespace

double liquidDensityMolPerL(double t) {
  return molarFromMassDensity(densityGramsPerCm3(t));
}

double liquidEntropyJPerMolK(double t) {
  // The entropy spline is per gram, while the enthalpy spline is already per mol.
  return observedAt(entropySpline, t) * molarMass;
}

double liquidEnthalpyFromZeroJPerMol(double t) {
  return observedAt(enthalpySpline, t);
}

double heatCapacityAlongSaturationJPerMolK(double t) {
  if (t <= heatCapacityBelowLambdaSpline.spline.highestArgument()) {
    return observedAt(heatCapacityBelowLambdaSpline, t);
  }
  if (t >= heatCapacityAboveLambdaSpline.spline.lowestArgument()) {
    return observedAt(heatCapacityAboveLambdaSpline, t);
  }
  return nan;
}

double firstSoundMPerS(double t) {
  return observedAt(firstSoundSpline, t);
}

double secondSoundMPerS(double t) {
  if (t >= lambdaTemperatureK) return t <= highestTemperature ? 0.0 : nan;
  return observedAt(secondSoundSpline, t);
}

double superfluidFraction(double t) {
  if (t >= lambdaTemperatureK) return t <= highestTemperature ? 0.0 : nan;
  return observedAt(superfluidDensitySpline, t) / densityGramsPerCm3(t);
}

double normalViscosityPaS(double t) {
  return observedAt(normalViscositySpline, t);
}

double surfaceTensionNPerM(double t) {
  return observedAt(surfaceTensionSpline, t);
}

double recommendedLatentHeatJPerMol(double t) {
  if (!inRange(t, recommendedLatentHeat.back().temperature)) return nan;
  return latentHeatAt(t);
}

double liquidEntropySlopeJPerMolK2(double t) {
  if (!(t >= lowestTemperatureK)) return nan;
  // The spline's slope serves as dS/dT only while entropySpline stores the entropy itself and not
  // its log10.
  return entropySpline.spline.slopeAt(t) * molarMass;
}

double liquidDensitySlopeMolPerLK(double t) {
  return molarFromMassDensity(densitySlopeGramsPerCm3K(t));
}

SaturatedLiquid saturatedLiquidAt(double t) {
  if (!inRange(t, highestTemperature)) return {nan, nan, nan, nan, nan, nan, nan, nan, nan};
  return {liquidDensityMolPerL(t),
          liquidEntropyJPerMolK(t),
          liquidEnthalpyFromZeroJPerMol(t),
          heatCapacityAlongSaturationJPerMolK(t),
          firstSoundMPerS(t),
          secondSoundMPerS(t),
          superfluidFraction(t),
          normalViscosityPaS(t),
          surfaceTensionNPerM(t)};
}

}  // namespace helium::superfluid
