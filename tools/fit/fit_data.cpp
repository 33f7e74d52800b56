/*
 * Turns tabulated reference states into the rows a least-squares fit works on, each carrying a
 * target and a scale, the inverse of its uncertainty. Every row has a temperature on the program's
 * scale, while the reference equation is evaluated at the matching reference temperature and its
 * pressures are converted to atm. Table states and saturated states come first, followed by rows
 * that constrain the model's shape: dense pressures, optional stability rows, anchor slopes and
 * blend pressures. The weights steer all of this, so any changes to them by name must be made
 * before the data is prepared.
 */
#include "fit_data.hpp"

#include <cmath>
#include <utility>

#include "constants/constants.hpp"
#include "eos/eos.hpp"

namespace helium::fit {
namespace {

// The critical region takes the freedom of the 26-term form unless it is given less weight:
// the factor multiplies the uncertainties of states near 5.2 K and 17.4 mol/L.
double criticalDeweighting(const FitWeights& w, double t, double rho) {
  // A Gaussian bump in temperature and density. With the default weights the result is 19.63 at
  // the centre, about 7.85 one temperature width away (6.236 K at 17.4 mol/L), and 1 far from it,
  // so distant states keep their plain uncertainties.
  const double x = (t - 5.2) / w.criticalWidthTemperature;
  const double y = (rho - 17.4) / w.criticalWidthDensity;
  return 1.0 + w.criticalDeweighting * std::exp(-x * x - y * y);
}

// A box with strict bounds, unlike the smooth bump above. The defaults span about 4.979 to 5.421 K
// and 12.94 to 21.86 mol/L.
bool inCriticalZone(const FitWeights& w, double t, double rho) {
  return std::abs(t - 5.2) < w.criticalZoneTemperature &&
         std::abs(rho - 17.4) < w.criticalZoneDensity;
}

// Reads the point's temperature, density and both slopes, so these must be filled in first. The
// added terms are five percent of the ideal-gas slopes, RT and R rho; they keep the scales finite
// where a reference slope passes through zero. A larger factor means a larger uncertainty and so a
// smaller scale.
void setDerivativeScales(const FitWeights& w, FitPoint& p, double factor) {
  const double slopeSigma = w.slopeSigma;
  p.densityDerivativeScale =
      1.0 / (slopeSigma * factor *
             (std::abs(p.densityDerivative) + 0.05 * constants::gasConstant * p.temperature));
  p.temperatureDerivativeScale =
      1.0 / (slopeSigma * factor *
             (std::abs(p.temperatureDerivative) + 0.05 * constants::gasConstant * p.density));
}

// The reference equation's pressure and its slopes at a reference temperature, in the fitter's
// atm.
struct ReferencePressure {
  double pressure;               // atm
  double densityDerivative;      // (dP/drho)_T, atm L/mol
  double temperatureDerivative;  // (dP/dT)_rho, atm/K
};
ReferencePressure referencePressure(const eos::Equation& reference, double density,
                                    double referenceTemperature) {
  // One evaluation yields the pressure and both slopes. All three take the same divisor, because
  // only the pressure unit changes.
  const auto v = reference.values(density, referenceTemperature, eos::Need::pressure);
  return {v.pressure / accuracy::megapascalPerAtm, v.pressureByDensity / accuracy::megapascalPerAtm,
          v.pressureByTemperature / accuracy::megapascalPerAtm};
}

}  // namespace

bool setFitWeight(FitWeights& weights, const std::string& name, double value) {
  // The table holds pointers into the caller's object, so a match writes straight through to it. A
  // new weight can be set by name only once it is listed here too.
  const std::pair<const char*, double*> fields[] = {
      {"densitySigma", &weights.densitySigma},
      {"slopeSigma", &weights.slopeSigma},
      {"caloricSigma", &weights.caloricSigma},
      {"soundSpeedSigma", &weights.soundSpeedSigma},
      {"densePressureSigma", &weights.densePressureSigma},
      {"denseSlopeMinimum", &weights.denseSlopeMinimum},
      {"anchorSlopeSigma", &weights.anchorSlopeSigma},
      {"criticalDeweighting", &weights.criticalDeweighting},
      {"criticalWidthTemperature", &weights.criticalWidthTemperature},
      {"criticalWidthDensity", &weights.criticalWidthDensity},
      {"criticalZoneTemperature", &weights.criticalZoneTemperature},
      {"criticalZoneDensity", &weights.criticalZoneDensity},
      {"extrapolatedFactor", &weights.extrapolatedFactor},
      {"beyondRangeFactor", &weights.beyondRangeFactor},
      {"hotDenseFactor", &weights.hotDenseFactor},
      {"saturatedLiquidFactor", &weights.saturatedLiquidFactor},
      {"saturatedVaporFactor", &weights.saturatedVaporFactor},
      {"blendPressureSigma", &weights.blendPressureSigma},
      {"lambdaSlopeMinimum", &weights.lambdaSlopeMinimum},
      {"highTemperatureCaloricFactor", &weights.highTemperatureCaloricFactor},
      {"coldLiquidSlopeFactor", &weights.coldLiquidSlopeFactor},
      {"coldLiquidSoundSpeedFactor", &weights.coldLiquidSoundSpeedFactor},
      {"nearCriticalCaloricFactor", &weights.nearCriticalCaloricFactor},
      {"nearCriticalVaporFactor", &weights.nearCriticalVaporFactor},
      {"nearCriticalLiquidFactor", &weights.nearCriticalLiquidFactor},
      {"nearCriticalLiquidSlopeFactor", &weights.nearCriticalLiquidSlopeFactor},
      {"hotCaloricFactor", &weights.hotCaloricFactor},
      {"stabilitySlopeShare", &weights.stabilitySlopeShare},
      {"stabilityShortfall", &weights.stabilityShortfall},
      {"stabilityLowestTemperature", &weights.stabilityLowestTemperature},
      {"saturatedTopTemperature", &weights.saturatedTopTemperature},
  };
  for (const auto& [fieldName, field] : fields) {
    if (name == fieldName) {
      *field = value;
      return true;
    }
  }
  return false;
}

FitData prepareFitData(const std::vector<accuracy::ReferenceState>& states,
                       const std::vector<accuracy::ReferenceSaturation>& saturation,
                       const accuracy::TemperatureMap& map, const eos::Equation& reference,
                       const FitWeights& w) {
  FitData data;
  for (const auto& s : states) {
    FitPoint p;
    p.kind = PointKind::State;
    p.referenceTemperature = s.temperature;
    // The region tests and weights below use this program temperature, whereas the reference
    // equation is read at the table's own temperature.
    p.temperature = accuracy::programTemperature(map, s.temperature);
    p.density = s.density;
    p.liquid = s.phase == "liquid";
    p.nearCritical = inCriticalZone(w, p.temperature, p.density);
    const auto r = referencePressure(reference, s.density, s.temperature);
    // The target pressure comes from the table; only the slopes come from the reference equation.
    p.pressure = s.pressure / accuracy::megapascalPerAtm;
    p.densityDerivative = r.densityDerivative;
    p.temperatureDerivative = r.temperatureDerivative;
    p.isochoricHeatCapacity = s.isochoricHeatCapacity;
    p.isobaricHeatCapacity = s.isobaricHeatCapacity;
    p.soundSpeed = s.soundSpeed;

    // The factors multiply, so a state in several regions collects all their widenings.
    double factor = criticalDeweighting(w, p.temperature, p.density);
    if (s.extrapolated) factor *= w.extrapolatedFactor;
    // These limits are in MPa, hence the table's pressure and not the converted one. The branches
    // exclude each other: a state at 120 MPa and 1200 K gets the beyond-range factor alone.
    if (s.pressure > 100.0 || p.temperature > 1500.0) {
      factor *= w.beyondRangeFactor;
    } else if (s.pressure >= 50.0 && p.temperature >= 1000.0) {
      factor *= w.hotDenseFactor;  // the largest density deviations gather at the corner
    }
    // A separate copy, so that the phase factors near the critical point widen the density
    // uncertainty without touching the slopes or caloric values.
    double densityFactor = factor;
    if (p.temperature >= 4.9 && p.temperature < 5.2) {
      if (s.phase == "vapor") densityFactor *= w.nearCriticalVaporFactor;
      if (p.liquid) densityFactor *= w.nearCriticalLiquidFactor;
    }
    // A relative density error e shifts the pressure by about e * rho * dP/drho, which turns the
    // density uncertainty into a pressure one. The two percent of pressure keeps the scale finite
    // where dP/drho nears zero at the critical point. For a nearly ideal gas the sum is about 1.02
    // p.
    p.pressureScale = 1.0 / (w.densitySigma * densityFactor *
                             (p.density * std::abs(r.densityDerivative) + 0.02 * p.pressure));
    setDerivativeScales(w, p, factor);
    // Dividing a scale by a factor above one loosens the row, and by one below tightens it. These
    // adjustments must follow the call that sets the slope scales.
    const bool coldLiquid = p.liquid && p.temperature < 4.0;
    if (coldLiquid) p.densityDerivativeScale /= w.coldLiquidSlopeFactor;
    if (p.liquid && p.temperature >= 4.5 && p.temperature < 5.2) {
      p.densityDerivativeScale /= w.nearCriticalLiquidSlopeFactor;
      p.temperatureDerivativeScale /= w.nearCriticalLiquidSlopeFactor;
    }
    // Factors below one tighten. With the defaults a state at 300 K takes both 0.1538 and 0.1596,
    // which brings the relative cv and cp uncertainty from 0.002 down to about 0.00005.
    double caloricFactor = factor;
    if (p.temperature >= 15.0) caloricFactor *= w.highTemperatureCaloricFactor;
    if (p.temperature >= 100.0) caloricFactor *= w.hotCaloricFactor;
    if (p.temperature >= 5.2 && p.temperature < 6.0) caloricFactor *= w.nearCriticalCaloricFactor;
    p.isochoricScale = 1.0 / (w.caloricSigma * caloricFactor * s.isochoricHeatCapacity);
    p.isobaricScale = 1.0 / (w.caloricSigma * caloricFactor * s.isobaricHeatCapacity);
    p.soundSpeedScale = 1.0 / (w.soundSpeedSigma * caloricFactor * s.soundSpeed);
    if (coldLiquid) p.soundSpeedScale /= w.coldLiquidSoundSpeedFactor;
    // Must come after the scales are computed, or they would overwrite the zeros. The dP/drho row
    // stays active beside the pressure.
    if (s.extrapolated) {
      // In He II the reference's expansion turns negative; only its densities are kept.
      p.temperatureDerivativeScale = 0.0;
      p.isochoricScale = p.isobaricScale = p.soundSpeedScale = 0.0;
    }
    if (p.liquid && p.temperature < 2.4) {
      p.minimumTemperatureDerivative = w.lambdaSlopeMinimum;
      // One unit of residual per one percent of the minimum: with 0.4 atm/K, a slope of 0.38 falls
      // 0.02 short and gives 5.
      p.temperatureHingeScale = 1.0 / (0.01 * w.lambdaSlopeMinimum);
    }
    data.points.push_back(p);
  }

  // Saturated states enter as densities at the saturation pressure (cv is not tabulated).
  for (const auto& s : saturation) {
    // Compared on the program's scale; skipping drops the liquid and the vapour point together.
    if (accuracy::programTemperature(map, s.temperature) > w.saturatedTopTemperature) continue;
    // Each saturation state gives two points at the same pressure. Their slope and cv scales stay
    // at 0, so those residuals are left out.
    for (const bool liquid : {true, false}) {
      FitPoint p;
      p.kind = liquid ? PointKind::SaturatedLiquid : PointKind::SaturatedVapor;
      p.referenceTemperature = s.temperature;
      p.temperature = accuracy::programTemperature(map, s.temperature);
      p.density = liquid ? s.liquidDensity : s.vapourDensity;
      p.liquid = liquid;
      const auto r = referencePressure(reference, p.density, s.temperature);
      p.pressure = s.pressure / accuracy::megapascalPerAtm;
      p.densityDerivative = r.densityDerivative;
      p.temperatureDerivative = r.temperatureDerivative;
      p.isobaricHeatCapacity = liquid ? s.liquidIsobaricHeatCapacity : s.vaporIsobaricHeatCapacity;
      p.soundSpeed = liquid ? s.liquidSoundSpeed : s.vaporSoundSpeed;
      // The fixed second virial coefficient limits the vapour: give it less weight.
      const double factor = liquid ? w.saturatedLiquidFactor : w.saturatedVaporFactor;
      p.pressureScale = 1.0 / (w.densitySigma * factor *
                               (p.density * std::abs(r.densityDerivative) + 0.02 * p.pressure));
      // Above 5.15 K a saturated state is flagged whatever its density, even outside the box.
      p.nearCritical = inCriticalZone(w, p.temperature, p.density) || p.temperature > 5.15;
      // The caloric uncertainties are doubled here: with the defaults cp gets 0.00176 for the
      // liquid and about 0.020 for the vapour.
      p.isobaricScale = 1.0 / (w.caloricSigma * 2.0 * factor * p.isobaricHeatCapacity);
      p.soundSpeedScale = 1.0 / (w.soundSpeedSigma * 2.0 * factor * p.soundSpeed);
      data.points.push_back(p);
    }
  }

  // Newton from the dense start can overshoot far above the physical densities near the
  // critical temperature; the pressure must keep rising out there, or a spurious root appears.
  // Finer near the critical temperature, where the anchor of the dense correction switches.
  std::vector<double> denseTemperatures;
  // 2.0 to 14.5 K in steps of 0.5, then 4.8 to 5.6 K in steps of 0.05. Both grids contain 5.0 and
  // 5.5 K, so those isotherms count twice.
  for (int i = 0; i < 26; ++i) denseTemperatures.push_back(2.0 + 0.5 * i);
  for (int i = 0; i < 17; ++i) denseTemperatures.push_back(4.8 + 0.05 * i);
  for (const double t : denseTemperatures) {
    for (const double rho : {50.0, 60.0, 75.0, 90.0, 110.0, 130.0, 160.0, 200.0, 250.0}) {
      FitPoint p;
      p.kind = PointKind::DensePressure;
      p.temperature = t;
      // The grid is laid out on the program's scale, so the conversion runs backwards here, from
      // program to reference temperature.
      p.referenceTemperature = t - accuracy::temperatureOffset(map, t);
      p.density = rho;
      const auto r = referencePressure(reference, rho, p.referenceTemperature);
      p.pressure = r.pressure;
      p.densityDerivative = r.densityDerivative;
      p.temperatureDerivative = r.temperatureDerivative;
      p.pressureScale = 1.0 / (w.densePressureSigma * r.pressure);
      p.minimumDensityDerivative = w.denseSlopeMinimum * r.densityDerivative;
      // One unit of residual is a shortfall of one percent of the reference slope. For a reference
      // slope of 100 atm L/mol the default minimum is 0.378, and a model slope of -0.622 gives a
      // residual of size one.
      p.hingeScale = 1.0 / (0.01 * r.densityDerivative);
      data.points.push_back(p);
    }
  }

  // Stability next to the critical point: 5.2-5.3 K every 2 mK, to 6 K every 40 mK, 12-24
  // mol/L every 0.1 mol/L (clear of the boundary density, so that no central difference
  // straddles it), and while the dense correction is anchored at the saturated-liquid density
  // (below 5.2014 K) the step across the boundary density every 0.2 mK.
  if (w.stabilitySlopeShare > 0.0) {
    const double lowest = w.stabilityLowestTemperature;
    // The scale divides by the minimum slope, which the positive share checked above keeps from
    // being zero. With a shortfall setting of 0.001, a slope at half the minimum costs 500 units.
    const auto addRow = [&](double t, double rho, double halfStep) {
      StabilityRow row;
      row.temperature = t;
      row.density = rho;
      row.halfStep = halfStep;
      row.minimumSlope = w.stabilitySlopeShare * constants::gasConstant * t;
      row.scale = 1.0 / (w.stabilityShortfall * row.minimumSlope);
      data.stabilityRows.push_back(row);
    };
    std::vector<double> temperatures;
    for (int i = 0; i <= 50; ++i) temperatures.push_back(lowest + 0.002 * i);
    // Starts at 5.34 K and ends at 5.98 K. This part is fixed, while the fine grid before it moves
    // with the lowest temperature.
    for (int i = 1; i <= 17; ++i) temperatures.push_back(5.3 + 0.04 * i);
    for (const double t : temperatures) {
      for (int i = 0; i <= 120; ++i) addRow(t, 12.0 + 0.1 * i, 1e-3);
    }
    // The wider half step reaches across the boundary density. No such rows arise when the lowest
    // temperature is at or above the critical one.
    for (int i = 0; lowest + 0.0002 * i < constants::criticalTemperature; ++i) {
      addRow(lowest + 0.0002 * i, eos::boundaryDensity, 0.005);
    }
  }

  // Integer steps give 2.00 to 14.95 K without accumulating rounding error. The row kind keeps its
  // default, AnchorSlope.
  for (int step = 200; step < 1500; step += 5) {
    AgreementRow row;
    row.temperature = step * 0.01;
    row.density = eos::anchorDensity(row.temperature);
    const double tRef = row.temperature - accuracy::temperatureOffset(map, row.temperature);
    const auto r = referencePressure(reference, row.density, tRef);
    row.scale = 1.0 / (w.anchorSlopeSigma * (std::abs(r.densityDerivative) +
                                             0.05 * constants::gasConstant * row.temperature));
    data.slopeRows.push_back(row);
  }

  // The blend band on a grid that reaches past the melting line: the temperature solve from
  // (p, rho) passes through those states on its way from its start at the critical point.
  if (w.blendPressureSigma > 0.0) {
    // Runs from 10.1 to 14.9 K, leaving out both ends of the band.
    for (int step = 1; step < 50; ++step) {
      const double t = 10.0 + 0.1 * step;
      const double tRef = t - accuracy::temperatureOffset(map, t);
      for (const double rho : {0.5,  1.0,  2.0,  4.0,  7.0,  10.0, 13.0, 16.0, 20.0, 25.0, 30.0,
                               35.0, 40.0, 45.0, 50.0, 55.0, 60.0, 65.0, 70.0, 75.0, 80.0}) {
        const auto r = referencePressure(reference, rho, tRef);
        AgreementRow row;
        row.kind = Agreement::BlendPressure;
        row.temperature = t;
        row.density = rho;
        row.scale = 1.0 / (w.blendPressureSigma *
                           (rho * std::abs(r.densityDerivative) + 0.02 * r.pressure));
        // Blend rows share the list with the anchor slopes, so a reader must check the kind before
        // interpreting the scale: per atm here, per atm L/mol there.
        data.slopeRows.push_back(row);
      }
    }
  }
  return data;
}

}  // namespace helium::fit
