#pragma once
// What the library's solvers read of an equation of state: at one density and temperature,
// the pressure with its slopes, the caloric quantities with their own slopes, and the heat
// capacities and sound speed its columns report, from one evaluation. The solvers see an
// equation only through this interface, so every equation plugs into the same solvers.
// Units: MPa, mol/L, K, J/mol, J/(mol K), m/s.

#include <cstddef>
#include <limits>

namespace helium::eos {

struct StateValues {
  static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
  double pressure = unset;               // MPa
  double pressureByDensity = unset;      // (dp/drho)_T, MPa L/mol
  double pressureByTemperature = unset;  // (dp/dT)_rho, MPa/K
  double pressureByDensity2 = unset;     // (d2p/drho2)_T, MPa L^2/mol^2
  double internalEnergy = unset;         // J/mol
  double enthalpy = unset;               // J/mol
  double entropy = unset;                // J/(mol K)
  // The slopes of the equation's own internal energy, enthalpy and entropy, which the solvers
  // step on and the stability tests read.
  double internalEnergyByDensity = unset;      // (du/drho)_T, J L/mol^2
  double internalEnergyByTemperature = unset;  // (du/dT)_rho, J/(mol K)
  double enthalpyByDensity = unset;            // (dh/drho)_T, J L/mol^2
  double enthalpyByTemperature = unset;        // (dh/dT)_rho, J/(mol K)
  double entropyByDensity = unset;             // (ds/drho)_T, J L/(mol^2 K)
  double entropyByTemperature = unset;         // (ds/dT)_rho, J/(mol K^2)
  // The columns as the equation reports them. For an equation whose caloric functions all come
  // from one thermodynamic potential, cv is T (ds/dT)_rho and cp and w follow from the slopes;
  // the coefficient file's equation reports its own formulas, which depart from them a little.
  double isochoricHeatCapacity = unset;  // J/(mol K)
  double isobaricHeatCapacity = unset;   // J/(mol K)
  double soundSpeed = unset;             // m/s; NaN where it is not real
};

// What a caller needs of an evaluation: the pressure and its slopes only, or everything.
enum class Need { pressure, all };

// The temperature-dependent work of an equation, done once for many densities. Opaque to the
// solvers: each equation lays out its own factors in `storage`, and may complete them at the
// first evaluation that needs them, so one prepared temperature serves one thread at a time.
struct PreparedTemperature {
  double temperature = 0.0;
  alignas(std::max_align_t) unsigned char storage[1536];
};

class Equation {
 public:
  virtual ~Equation() = default;
  // Fills `prepared` for `temperature`.
  virtual void prepare(double temperature, PreparedTemperature& prepared) const = 0;
  // The values at `density` and the prepared temperature; with Need::pressure only the four
  // pressure fields are filled (the others may hold anything).
  virtual StateValues valuesAt(const PreparedTemperature& prepared, double density,
                               Need need = Need::all) const = 0;

  StateValues values(double density, double temperature, Need need = Need::all) const {
    PreparedTemperature prepared;
    prepare(temperature, prepared);
    return valuesAt(prepared, density, need);
  }

 protected:
  Equation() = default;
  Equation(const Equation&) = default;
  Equation& operator=(const Equation&) = default;
};

}  // namespace helium::eos
