#pragma once
// The fitter's data: reference states moved to the program's temperature scale, with the
// reference pressure derivatives and the scale of every residual (residual = (model -
// reference) * scale), plus the rows that keep the composed equation solvable: loose pressure
// points far above the physical densities and the agreement of the set-1 and set-2 slopes at
// the anchor density.

#include <cmath>
#include <string>
#include <vector>

#include "eos/equation.hpp"
#include "phase/solvers.hpp"
#include "reference_data.hpp"

namespace helium::fit {

enum class PointKind { State, SaturatedLiquid, SaturatedVapor, DensePressure };

struct FitPoint {
  PointKind kind = PointKind::State;
  double temperature = 0.0;           // program scale, K
  double referenceTemperature = 0.0;  // K
  double density = 0.0;               // mol/L
  bool liquid = false;                // below the critical point on the liquid side
  bool nearCritical = false;          // caloric residuals are skipped here in the refinement
  // Reference values in the program's units (atm, atm L/mol, atm/K, J/(mol K), m/s); cv is 0
  // where the table has none.
  double pressure = 0.0;
  double densityDerivative = 0.0;
  double temperatureDerivative = 0.0;
  double isochoricHeatCapacity = 0.0;
  double isobaricHeatCapacity = 0.0;
  double soundSpeed = 0.0;
  // Residual scales; 0 leaves the residual out.
  double pressureScale = 0.0;
  double densityDerivativeScale = 0.0;
  double temperatureDerivativeScale = 0.0;
  double isochoricScale = 0.0;
  double isobaricScale = 0.0;
  double soundSpeedScale = 0.0;
  // Far above the physical densities: the refinement only asks that dP/drho stay above this
  // (residual hingeScale * (dP/drho - minimum) where negative).
  double minimumDensityDerivative = 0.0;
  double hingeScale = 0.0;
  // Liquid near and below the lambda point: dP/dT kept above this, so that the temperature
  // solve from (p, rho) has a slope to follow (residual temperatureHingeScale * shortfall).
  double minimumTemperatureDerivative = 0.0;
  double temperatureHingeScale = 0.0;
};

// Two parts of the composed equation that should give the same value (residual scale times
// their difference):
// - AnchorSlope, below 15 K: set 1's and set 2's dP/drho at the anchor density of the dense
//   correction, where the density solver's slope switches between them;
// - BlendPressure, 10 to 15 K: the low-temperature sets' pressure and set 3's. The blend's
//   dP/dT leaves out the change of the blend weight with T, which is right only where the two
//   pressures agree.
enum class Agreement { AnchorSlope, BlendPressure };
struct AgreementRow {
  Agreement kind = Agreement::AnchorSlope;
  double temperature = 0.0;
  double density = 0.0;  // the anchor density for AnchorSlope, mol/L
  double scale = 0.0;    // per atm L/mol (AnchorSlope) or per atm (BlendPressure)
};

// From the coexistence limit (5.2 K) up the program takes every state for one phase, so there
// the equation must be mechanically stable: the slope in density of the composed pressure
// itself (a central difference of the pressure; above the anchor density it is set 2's slope,
// not quantity code 2, which adds set 1's and takes set 2's slope at the anchor) and code 2,
// from which cp and w are formed, both at least `minimumSlope`. One-sided rows of the
// refinement: residual scale * shortfall. Up to 5.2014 K the dense correction is anchored at
// the saturated-liquid density, above the boundary density, and the composed pressure jumps at
// the boundary: rows there take their difference across it, which must not fall.
struct StabilityRow {
  double temperature = 0.0;   // K, program scale
  double density = 0.0;       // mol/L
  double halfStep = 0.0;      // mol/L, of the central difference
  double minimumSlope = 0.0;  // atm L/mol
  double scale = 0.0;         // per atm L/mol
};

struct FitData {
  std::vector<FitPoint> points;
  std::vector<AgreementRow> slopeRows;
  std::vector<StabilityRow> stabilityRows;
};

// Standard uncertainties the residuals are divided by, and the factors that widen them. The
// defaults come from a seeded search over these settings, scored by the accuracy bounds; the
// rows that keep the roots right (dense pressures, hinges, anchor slopes) came out loose, and
// the solver checks of the accuracy tool, not these rows, show that the roots stay right.
struct FitWeights {
  double densitySigma = 0.0001;             // relative density, as a pressure residual
  double slopeSigma = 0.001374;             // relative dP/drho and dP/dT
  double caloricSigma = 0.002;              // relative cv, cp
  double soundSpeedSigma = 0.00111;         // relative w
  double densePressureSigma = 1.089;        // relative pressure far above physical densities
  double denseSlopeMinimum = 0.00378;       // dP/drho there at least this share of the reference's
  double anchorSlopeSigma = 0.2812;         // set-1 against set-2 slope at the anchor, relative
  double criticalDeweighting = 18.63;       // peak widening factor at 5.2 K, 17.4 mol/L, minus one
  double criticalWidthTemperature = 1.036;  // K
  double criticalWidthDensity = 3.0;        // mol/L
  double criticalZoneTemperature = 0.2206;  // K, no caloric residuals within
  double criticalZoneDensity = 4.463;       // mol/L
  double extrapolatedFactor = 10.0;         // He II rows
  double beyondRangeFactor = 3.0;           // rows above 100 MPa or 1500 K
  double hotDenseFactor = 1.663;            // rows from 1000 K and 50 MPa up to the range's corner
  double saturatedLiquidFactor = 0.44;
  double saturatedVaporFactor = 5.04;            // the fixed second virial coefficient limits it
  double blendPressureSigma = 0.003046;          // relative, low sets against set 3 in 10-15 K
  double lambdaSlopeMinimum = 0.4;               // atm/K, liquid dP/dT below 2.4 K at least this
  double highTemperatureCaloricFactor = 0.1538;  // scales the cv, cp, w uncertainties from 15 K up
  // The cold liquid (below 4 K): a density error that ripples along an isotherm throws dP/drho,
  // and with it w, off by several percent.
  double coldLiquidSlopeFactor = 1.182;          // scales the dP/drho uncertainty there
  double coldLiquidSoundSpeedFactor = 0.914;     // scales the w uncertainty there
  double nearCriticalCaloricFactor = 1.51;       // scales the cv, cp, w uncertainties 5.2-6 K
  double nearCriticalVaporFactor = 1.001;        // scales the vapour density uncertainty from 4.9 K
  double nearCriticalLiquidFactor = 2.623;       // scales the liquid density uncertainty from 4.9 K
  double nearCriticalLiquidSlopeFactor = 2.034;  // scales the liquid dP/drho, dP/dT ones 4.5-5.2 K
  double hotCaloricFactor = 0.1596;  // further scales the caloric uncertainties from 100 K
  // Stability (StabilityRow) from stabilityLowestTemperature up: the least slope as a share of
  // R T (0: no stability rows), and the shortfall, as a share of that slope, that costs one
  // unit. Off by default: a fit that is stable from 5.2 K breaks other bounds (README,
  // Accuracy); --weight stabilitySlopeShare=2e-4 --weight stabilityShortfall=0.001 --weight
  // saturatedTopTemperature=5.19 gives one.
  double stabilitySlopeShare = 0.0;
  double stabilityShortfall = 0.001;
  double stabilityLowestTemperature = phase::CoexistenceTemperatureLimit;  // K
  // Saturated rows above this program temperature are left out (infinity: none): a stable
  // equation's two-phase dome must close below 5.2 K, narrower at its top than the
  // reference's, which closes at 5.2065 K on the program's scale.
  double saturatedTopTemperature = INFINITY;
};

// Sets the field `name` of `weights`; false when there is no such field.
bool setFitWeight(FitWeights& weights, const std::string& name, double value);

// `reference` is the library's reference equation (eos::ReferenceEquation), read at reference
// temperatures; its pressures enter in atm.
FitData prepareFitData(const std::vector<accuracy::ReferenceState>& states,
                       const std::vector<accuracy::ReferenceSaturation>& saturation,
                       const accuracy::TemperatureMap& map, const eos::Equation& reference,
                       const FitWeights& weights);

}  // namespace helium::fit
