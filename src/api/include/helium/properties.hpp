#pragma once
// Properties of helium-4 as values: load a coefficient file into a Model, then ask it for
// states. Nothing here prints, exits or keeps global state; a Model is immutable once
// loaded, so one Model may serve several threads and several Models may be used side by side.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "helium/phases.hpp"
#include "helium/result.hpp"
#include "helium/units.hpp"

namespace helium {

// The phase of a state and a saturated side (helium/phases.hpp): by the program's critical point
// (5.2014 K, 2.2449 atm) for the coefficient file, by its own for the reference model.
// "liquid", "vapour", "supercritical", "saturated liquid", "saturated vapour", "gas", "mixture",
// "superfluid", "saturated superfluid".
const char* phaseName(Phase phase);

// Every column of the property report, in SI-based units, and the quantities derived from
// the same equation.
//
// A mixture (Phase::mixture) is a liquid-vapour state at the saturation temperature and the
// saturation pressure itself: its density (by specific volume), internal energy, enthalpy and
// entropy are the lever rule's, (1 - x) of the saturated liquid and x of the saturated vapour
// that saturatedAtTemperature gives. The columns a mixture has no single value for here, cv,
// cp, sound speed, viscosity, thermal conductivity, dielectric constant and the derivatives
// below except Z, are NaN: not given for a mixture. That is the one NaN a state holds apart
// from quality and latentHeat, which are NaN (not given) for single-phase states, and the
// superfluid columns below.
//
// The reference model's saturated liquid below the lambda point (Phase::saturatedSuperfluid) is
// superfluid helium (He II) from its observed properties at the saturated vapour pressure
// (Donnelly and Barenghi, J. Phys. Chem. Ref. Data 27, 1217 (1998)), joined to the reference
// equation's saturated liquid at 2.1768 K: density, h, s, u, the first sound as its speed of
// sound, the normal fluid's viscosity, the surface tension, Z, and the superfluid columns. What
// He II has no value for in the sense of a normal fluid is NaN: cv, cp, the thermal conductivity
// (heat flows by internal convection, not by conduction), the dielectric constant's companions JT,
// KT, BETA, ALPHA and PR. The coefficient file's model reports its equation's values there, as
// the console does, and names the phase.
struct State {
  double pressureMPa = 0.0;
  double temperatureK = 0.0;
  double densityMolPerL = 0.0;
  double internalEnergyJPerMol = 0.0;
  double enthalpyJPerMol = 0.0;
  double entropyJPerMolK = 0.0;
  double isochoricHeatCapacityJPerMolK = 0.0;
  double isobaricHeatCapacityJPerMolK = 0.0;
  double soundSpeedMPerS = 0.0;
  double viscosityPaS = 0.0;
  double thermalConductivityWPerMK = 0.0;
  double dielectricConstant = 0.0;
  Phase phase = Phase::supercritical;
  // Vapour mass fraction: 0 for a saturated liquid, 1 for a saturated vapour, between for a
  // mixture; NaN for a single-phase state.
  double quality = std::numeric_limits<double>::quiet_NaN();
  // Z = p / (rho R T).
  double compressibilityFactor = 0.0;
  // (dT/dp)_h, K/MPa.
  double jouleThomsonKPerMPa = 0.0;
  // -(1/v) (dv/dp)_T, 1/MPa.
  double isothermalCompressibilityPerMPa = 0.0;
  // (1/v) (dv/dT)_p, 1/K.
  double volumeExpansivityPerK = 0.0;
  // k / (rho cp), m^2/s.
  double thermalDiffusivityM2PerS = 0.0;
  // cp mu / k.
  double prandtlNumber = 0.0;
  // h_V - h_L at the state's saturation temperature, J/mol, for saturated states and mixtures;
  // NaN for single-phase states.
  double latentHeatJPerMol = std::numeric_limits<double>::quiet_NaN();
  // The saturated liquid's surface tension at the state's temperature, N/m, for saturated states
  // and mixtures (0 at the model's critical temperature); NaN for single-phase states.
  double surfaceTensionNPerM = std::numeric_limits<double>::quiet_NaN();
  // Superfluid helium's own columns, for the reference model's saturated He II (from observed
  // properties); NaN for every other state: the superfluid fraction rho_s / rho, the speed of
  // second sound, m/s (0 at the lambda point), and the heat capacity along the saturation curve,
  // J/(mol K).
  double superfluidFraction = std::numeric_limits<double>::quiet_NaN();
  double secondSoundMPerS = std::numeric_limits<double>::quiet_NaN();
  double saturationHeatCapacityJPerMolK = std::numeric_limits<double>::quiet_NaN();
};

// A fixed point of the fluid as the program takes it.
struct FixedPoint {
  double temperatureK = 0.0;
  double pressureMPa = 0.0;
  double densityMolPerL = 0.0;
};

// The range constants of a coefficient file.
struct FluidLimits {
  double highestTemperatureK = 0.0;
  double lowestTemperatureK = 0.0;
  double highestPressureMPa = 0.0;
  double highestSaturationTemperatureK = 0.0;
  double lowestSaturationPressureMPa = 0.0;
  double highestSaturationPressureMPa = 0.0;
  // The lowest saturation temperature: the lowest temperature for the coefficient file's model,
  // 1.25 K (the saturated superfluid's) for the reference model.
  double lowestSaturationTemperatureK = 0.0;
};

// The coefficient file that the installed CMake package found beside itself when the program
// including this header was configured: find_package(helium) gives helium::helium the compile
// definition HELIUM_PACKAGE_COF, and in helium's own build tree it names the source tree's
// data/HELIUM.COF. Empty without the definition. It is compiled into the program, not into the
// library, so the path follows the installation to wherever the program's build found it.
inline std::filesystem::path packageCoefficientFile() {
#ifdef HELIUM_PACKAGE_COF
  return HELIUM_PACKAGE_COF;
#else
  return {};
#endif
}

// The equation a model computes with: the coefficient file's (the console program's own numbers)
// or the reference equation of helium-4.
enum class ModelKind { file, reference };

// One coefficient table with its fluid constants. Copies share the loaded, immutable data.
class Model {
 public:
  static Result<Model> fromFile(const std::filesystem::path& path);
  // The coefficient file installed with the library: the first candidate of
  // standardCoefficientFileCandidates(packageFile) that exists. A HELIUM_COF that does not
  // load, or a found file that does not load, is that error; none found is an error that
  // names every path tried. Reads the environment, so it must not race with setenv.
  static Result<Model> standard(
      const std::filesystem::path& packageFile = packageCoefficientFile());

  // The modern reference equation of state of helium-4 (Ortiz Vega, Hall, Holste, Harvey and
  // Lemmon, 2023; ITS-90 temperatures) behind every entry, with its own saturation and critical
  // point (5.1953 K, 0.228323 MPa) naming the phases and the published transport correlations
  // that go with it. The range and the melting curve are the coefficient file's (the standard
  // one when `coefficientFile` is empty); h and s equal the file's in the dilute gas at 300 K and
  // 0.101325 MPa. Below the lambda point (2.1768 K) the equation is not used for the liquid: its
  // saturated liquid from 1.25 K is superfluid helium from observations (see State), on the
  // ITS-90 vapour pressure, and a liquid below the lambda line away from saturation is refused
  // (ErrorKind::superfluid).
  static Result<Model> reference(const std::filesystem::path& coefficientFile = {});
  // The model of a kind over a coefficient file (empty: standard()'s file).
  static Result<Model> ofKind(ModelKind kind, const std::filesystem::path& coefficientFile = {});
  ModelKind kind() const;
  // Whether the model is the reference equation's: kind() == ModelKind::reference.
  bool isReference() const;

  FluidLimits limits() const;
  // The molar mass of every per-mass column and conversion of the model, g/mol: the program's
  // 4.0026 for the coefficient file, the reference equation's 4.002602.
  double molarMassGPerMol() const;
  // The critical point the phase names go by: 5.2014 K, 2.2449 atm, 17.399 mol/L for the
  // coefficient file, the reference equation's own for the reference model.
  FixedPoint criticalPoint() const;
  // The lambda point on the saturation curve, the saturation pressure there and the saturated
  // liquid's density as saturatedAtTemperature gives it: for the coefficient file 2.17735 K,
  // where its vapour-pressure equation changes its coefficient set (2.172 K on the equation's
  // offset scale); for the reference model the ITS-90 lambda point, 2.1768 K.
  FixedPoint lambdaPoint() const;

 private:
  struct Loaded;              // the loaded coefficient file, read only inside the library
  friend struct ModelAccess;  // the library's own way to it
  explicit Model(std::shared_ptr<const Loaded> loaded);
  std::shared_ptr<const Loaded> loaded_;
};

// The path of the coefficient file fixed when the library was configured: the configured
// prefix's share/helium/HELIUM.COF. Right only for an installation that was not moved.
std::filesystem::path installedCoefficientFile();

// Where Model::standard() looks for the coefficient file, in this order.
enum class CoefficientFileSource {
  environment,  // the environment variable HELIUM_COF, when set and not empty
  package,      // the path the CMake package gave the program when it was configured
  executable,   // <directory of the running program>/../share/helium/HELIUM.COF
  configured,   // installedCoefficientFile()
};
// "HELIUM_COF", "CMake package", "beside the program", "configured".
const char* coefficientFileSourceName(CoefficientFileSource source);

struct CoefficientFileCandidate {
  CoefficientFileSource source = CoefficientFileSource::configured;
  std::filesystem::path path;
};

// The candidates in the order Model::standard() tries them. The HELIUM_COF entry is there only
// when the variable is set and not empty, the package entry only for a non-empty packageFile,
// the executable entry only where the running program can be found (/proc/self/exe).
std::vector<CoefficientFileCandidate> standardCoefficientFileCandidates(
    const std::filesystem::path& packageFile = packageCoefficientFile());

// Single states. Pressure in MPa, density in mol/L, temperature in K.
Result<State> fromPressureTemperature(const Model& model, double pressureMPa, double temperatureK);
Result<State> fromPressureDensity(const Model& model, double pressureMPa, double densityMolPerL);
Result<State> fromDensityTemperature(const Model& model, double densityMolPerL,
                                     double temperatureK);
Result<State> saturatedAtTemperature(const Model& model, double temperatureK, Saturated phase);
Result<State> saturatedAtPressure(const Model& model, double pressureMPa, Saturated phase);

// States from a caloric quantity and another input. Enthalpy and internal energy in J/mol,
// entropy in J/(mol K). A single-phase state is the (p, T) state whose quantity is the one
// given; an input between the saturated liquid and vapour is a mixture. The quantity must lie
// between its values at the lowest state of the range (2 K, or the melting temperature at that
// pressure) and at 1500 K.
Result<State> fromPressureEnthalpy(const Model& model, double pressureMPa, double enthalpyJPerMol);
Result<State> fromPressureEntropy(const Model& model, double pressureMPa, double entropyJPerMolK);
Result<State> fromPressureInternalEnergy(const Model& model, double pressureMPa,
                                         double internalEnergyJPerMol);
Result<State> fromDensityInternalEnergy(const Model& model, double densityMolPerL,
                                        double internalEnergyJPerMol);
Result<State> fromEnthalpyEntropy(const Model& model, double enthalpyJPerMol,
                                  double entropyJPerMolK);
// States from a temperature or a density and an enthalpy or entropy. On an isotherm below the
// inversion temperature (about 40 K) the enthalpy falls with the pressure and rises again, and
// below the critical temperature a compressed liquid may share it with the vapour or a mixture;
// where two or more states have the value the least dense one is returned (the first met from
// the dilute gas). On an isotherm the entropy falls with the pressure except in the liquid at
// 2-2.2 K (negative expansivity), where the same rule holds. On an isochore the entropy rises
// with T (cv > 0); where the enthalpy is not monotonic there (the liquid near 2 K) the coldest
// state is returned. A value outside the line's states in range is an out-of-range error whose
// limits are the lowest and highest value of the line.
Result<State> fromTemperatureEnthalpy(const Model& model, double temperatureK,
                                      double enthalpyJPerMol);
Result<State> fromTemperatureEntropy(const Model& model, double temperatureK,
                                     double entropyJPerMolK);
Result<State> fromDensityEnthalpy(const Model& model, double densityMolPerL,
                                  double enthalpyJPerMol);
Result<State> fromDensityEntropy(const Model& model, double densityMolPerL, double entropyJPerMolK);
// Mixtures of quality (vapour mass fraction) 0..1 over the saturated entries' range: from the
// saturation pressure and temperature of the lowest saturation temperature (2 K for the
// coefficient file, 1.25 K for the reference model) up to the highest saturation pressure and
// temperature. Quality 0 and 1 are the saturated liquid and vapour, equal
// in every column to saturatedAtPressure / saturatedAtTemperature except the pressure, which
// is the saturation pressure itself.
Result<State> fromPressureQuality(const Model& model, double pressureMPa, double quality);
Result<State> fromTemperatureQuality(const Model& model, double temperatureK, double quality);

// The saturation pressure at a temperature of the saturated entries' range, MPa.
Result<double> saturationPressure(const Model& model, double temperatureK);
// The saturation temperature of a pressure of the saturated entries' range (from the saturation
// pressure at the lowest temperature up to the highest saturation pressure), K.
Result<double> saturationTemperature(const Model& model, double pressureMPa);

// Both saturated states at once: the same states saturatedAtTemperature / saturatedAtPressure
// give for each side, at the same temperature; an error where either side has none.
struct SaturatedStates {
  State liquid;
  State vapour;
};
Result<SaturatedStates> saturationAtTemperature(const Model& model, double temperatureK);
Result<SaturatedStates> saturationAtPressure(const Model& model, double pressureMPa);

// Tables from T0 in steps of dT while the accumulated temperature does not exceed T1 (by more
// than a part in 1e9, the rounding of the sum); the first row is always there. (The console's
// tables run on to T1 + 0.01 K, as the program does.) A row whose state cannot be found, or that
// lies outside the range (a temperature outside it, a solid state, a saturation temperature beyond
// the saturation range), is an Error in its place and the other rows are computed: a table with
// one end outside the range gives the rows that exist. A table is refused whole only for an
// increment that is not finite and positive, more than maxTableRows rows, or (an isobar) a
// pressure that is not positive or is too low.
// Where an isobar or an isotherm crosses the saturation curve (its saturation temperature or
// pressure lies strictly between its first and last row, within the saturated entries' range
// and below the critical temperature), the two saturated states are inserted at the crossing in
// the table's order: on an isobar the liquid (boiling) then the vapour (dew), as
// saturatedAtPressure gives them; on an isotherm the vapour then the liquid, as
// saturatedAtTemperature gives them, where both are states. Such a table has two rows more
// than its steps, and only those two of its rows are of a saturated phase.
inline constexpr std::size_t maxTableRows = 1'000'000;
using Table = std::vector<Result<State>>;
Result<Table> isobar(const Model& model, double pressureMPa, double startTemperatureK,
                     double finalTemperatureK, double temperatureIncrementK);
// An isotherm from p0 in steps of dp while the accumulated pressure does not exceed
// p1 (1 + 1e-9); the first row is always there. Pressures in MPa.
Result<Table> isotherm(const Model& model, double temperatureK, double startPressureMPa,
                       double finalPressureMPa, double pressureIncrementMPa);
Result<Table> saturationTable(const Model& model, double startTemperatureK,
                              double finalTemperatureK, double temperatureIncrementK,
                              Saturated phase);

// Where the enthalpy and entropy are zero. The internal energy moves with the enthalpy (e = h - p
// v); differences of them (the latent heat, cv, cp) do not move.
enum class CaloricZero {
  // The model's own: the coefficient file's equation's, which the reference model takes over in
  // the dilute gas at 300 K and 0.101325 MPa (so a change of model does not move them).
  model,
  // h = 0 and s = 0 for the model's saturated liquid at 0.101325 MPa (saturatedAtPressure).
  normalBoilingPoint,
  // The published reference equation's own constants, which follow the normal-boiling-point
  // convention common in property libraries only roughly (the saturated liquid at 0.101325 MPa
  // has h = 0.39 J/mol and s = 0.12 J/(mol K) in the reference model, 0.84 and 0.24 in the
  // file's), carried to either model at the state above.
  published,
};
inline constexpr CaloricZero caloricZeros[]{CaloricZero::model, CaloricZero::normalBoilingPoint,
                                            CaloricZero::published};
// "model", "nbp", "published".
const char* caloricZeroName(CaloricZero zero);
// What is added to the model's h (and e) and s to give them from that zero: J/mol, J/(mol K).
struct CaloricShift {
  double enthalpyJPerMol = 0.0;
  double entropyJPerMolK = 0.0;
};
Result<CaloricShift> caloricShift(const Model& model, CaloricZero zero);
// A state's h, e and s from the shifted zero (an input from that zero is the model's own once the
// shift is taken off it).
State shiftedState(State state, const CaloricShift& shift);

// The ITS-90 helium-4 vapour-pressure scale, which defines the temperature from 1.25 to 5.0 K:
// T90 of a vapour pressure (MPa) and the vapour pressure of T90 (the two equations of the scale,
// below and above the lambda point).
Result<double> its90Temperature(double pressureMPa);
Result<double> its90Pressure(double temperatureK);

// The lambda line of a model, K: from its own lambda point on its saturation curve
// (lambdaPoint()) up to the melting curve at 3.0119 MPa and 1.762 K. Between them the shape of an
// old fit (on the 1958 scale) joined to both end points; its uncertainty is a few mK.
Result<double> lambdaTemperature(const Model& model, double pressureMPa);
// The lambda line's end on the melting curve (1.762 K, 3.0119 MPa; no density).
FixedPoint lambdaLineMeltingEnd();

// The version of the library, "major.minor.patch".
const char* versionString();

}  // namespace helium
