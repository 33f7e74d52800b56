// The State's columns from a solve, the single phase's from the equation and the transport
// correlations, a mixture's from the lever rule.

#include "assembly.hpp"

#include <limits>

#include "helium/columns.hpp"
#include "helium/units.hpp"
#include "solvers/single_phase.hpp"
#include "transport/reference_transport.hpp"
#include "transport/state_properties.hpp"
#include "transport/surface_tension.hpp"
#include "transport/transport_set.hpp"

namespace helium::assembly {

namespace {

// The one place where a model's kind chooses its transport correlations: the coefficient file's
// model keeps the program's (the console's numbers), the reference equation's model takes the
// published ones that go with it, from its own values at the state.
transport::TransportValues transportOf(const ModelAccess::Loaded& fluid, const eos::StateValues& v,
                                       double density, double temperature) {
  switch (fluid.kind) {
    case ModelKind::file:
      break;
    case ModelKind::reference:
      return transport::referenceTransport(v, density, temperature,
                                           fluid.model->conventions().molarMass);
  }
  return transport::programTransport(fluid.file.table, density, temperature,
                                     v.isobaricHeatCapacity);
}

// One line of the property report from the equation's values at the state: the same columns
// from the same arguments, reported at `pressureMPa`.
State reportedState(const ModelAccess::Loaded& fluid, double pressureMPa,
                    const solvers::FluidPoint& point, Phase phase) {
  const models::FluidModel& model = *fluid.model;
  const eos::StateValues& v = point.values;
  const double density = point.density, temperature = point.temperature;
  const transport::TransportValues t = transportOf(fluid, v, density, temperature);
  const double viscosity = t.viscosity, conductivity = t.thermalConductivity;
  State s;
  s.enthalpyJPerMol = v.enthalpy;
  s.internalEnergyJPerMol = model.internalEnergy(v, pressureMPa, density);
  s.entropyJPerMolK = v.entropy;
  s.soundSpeedMPerS = v.soundSpeed;
  s.isobaricHeatCapacityJPerMolK = v.isobaricHeatCapacity;
  s.isochoricHeatCapacityJPerMolK = v.isochoricHeatCapacity;
  s.viscosityPaS = units::pascalSecondsFromMicropoise(viscosity);
  s.thermalConductivityWPerMK = units::wattsPerMetreKelvinFromWorkingUnit(conductivity);
  s.dielectricConstant = t.dielectricConstant;
  s.pressureMPa = pressureMPa;
  s.temperatureK = temperature;
  s.densityMolPerL = density;
  s.phase = phase;
  // The slopes of the composed functions themselves, so that the derivatives agree with the
  // differences of the states the solvers give.
  const solvers::DerivedQuantities d =
      solvers::derivedQuantities(v, pressureMPa, density, temperature, model.gasConstant());
  s.compressibilityFactor = model.compressibilityFactor(pressureMPa, density, temperature);
  s.jouleThomsonKPerMPa = d.jouleThomson;
  s.isothermalCompressibilityPerMPa = d.isothermalCompressibility;
  s.volumeExpansivityPerK = d.volumeExpansivity;
  s.thermalDiffusivityM2PerS =
      transport::thermalDiffusivity(conductivity, density, s.isobaricHeatCapacityJPerMolK);
  s.prandtlNumber = transport::prandtlNumber(
      viscosity, conductivity, s.isobaricHeatCapacityJPerMolK, model.conventions().molarMass);
  if (isSaturated(phase)) {
    s.surfaceTensionNPerM = transport::surfaceTension(temperature, model.criticalTemperature());
  }
  return s;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A saturated liquid from observed properties (superfluid helium): their columns, and NaN where
// they hold none (see State).
State observedState(const ModelAccess::Loaded& fluid, const drivers::SaturatedEnd& end) {
  const models::ObservedLiquid& o = *end.observed;
  const double temperature = end.point.temperature;
  State s;
  for (const Column& column : columns) s.*column.member = nan;
  s.pressureMPa = end.pressure;
  s.temperatureK = temperature;
  s.densityMolPerL = o.density;
  s.enthalpyJPerMol = o.enthalpy;
  s.entropyJPerMolK = o.entropy;
  s.internalEnergyJPerMol = end.internalEnergy;
  s.soundSpeedMPerS = o.firstSound;
  s.viscosityPaS = o.normalViscosity;
  // Clausius-Mossotti at the observed density, as for the reference model's other states.
  s.dielectricConstant = transport::reference::dielectricConstant(o.density);
  s.phase = Phase::saturatedSuperfluid;
  s.compressibilityFactor =
      fluid.model->compressibilityFactor(end.pressure, o.density, temperature);
  s.surfaceTensionNPerM =
      transport::surfaceTension(temperature, fluid.model->criticalTemperature());
  s.superfluidFraction = o.superfluidFraction;
  s.secondSoundMPerS = o.secondSound;
  s.saturationHeatCapacityJPerMolK = o.heatCapacityAlongSaturation;
  return s;
}

Result<State> endState(const ModelAccess::Loaded& fluid, const drivers::SaturatedEnd& end,
                       Phase phase) {
  if (end.observed) return observedState(fluid, end);
  const solvers::Instability why = drivers::instabilityOf(end.point.values, true);
  if (why != solvers::Instability::none) {
    drivers::Solution refused;
    refused.outcome = drivers::Outcome::unstable;
    refused.point = end.point;
    refused.instability = why;
    return messages::solveError(refused, fluid.file.constants,
                                fluid.model->lowestSaturationTemperature(), fluid.kind);
  }
  return reportedState(fluid, end.pressure, end.point, phase);
}

// One side's saturated state of a mixture's ends, with the latent heat between them (the other
// end's state is not assembled: its enthalpy is its values').
Result<State> saturatedSide(const ModelAccess::Loaded& fluid, const drivers::Solution& mixture,
                            Saturated side) {
  // Below the model's lambda point its saturated liquid is superfluid.
  const Phase liquidPhase = mixture.point.temperature < fluid.model->conventions().lambdaTemperature
                                ? Phase::saturatedSuperfluid
                                : Phase::saturatedLiquid;
  const bool liquid = side == Saturated::liquid;
  Result<State> end = endState(fluid, liquid ? mixture.liquid : mixture.vapour,
                               liquid ? liquidPhase : Phase::saturatedVapour);
  if (!end) return end;
  State s = std::move(end).value();
  s.quality = liquid ? 0.0 : 1.0;
  s.latentHeatJPerMol = mixture.vapour.point.values.enthalpy - mixture.liquid.point.values.enthalpy;
  return s;
}

// A mixture at its pressure. At quality 0 and 1 the saturated state, with that pressure;
// between, the lever rule's columns alone (no transport or derived quantity is given there).
State mixtureState(const ModelAccess::Loaded& fluid, const drivers::Solution& mixture) {
  if (mixture.quality == 0.0 || mixture.quality == 1.0) {
    State s = *saturatedSide(fluid, mixture,
                             mixture.quality == 0.0 ? Saturated::liquid : Saturated::vapour);
    s.pressureMPa = mixture.pressure;
    return s;
  }
  const double temperature = mixture.point.temperature;
  const solvers::LeverColumns m = drivers::mixtureColumns(mixture);
  State s;
  // What a mixture has no single value for is not given (the column table says which).
  for (const Column& column : columns) {
    if (!column.givenForMixture) s.*column.member = nan;
  }
  s.pressureMPa = mixture.pressure;
  s.temperatureK = temperature;
  s.densityMolPerL = drivers::mixtureDensity(mixture, m);
  s.internalEnergyJPerMol = m.internalEnergy;
  s.enthalpyJPerMol = m.enthalpy;
  s.entropyJPerMolK = m.entropy;
  s.phase = Phase::mixture;
  s.quality = mixture.quality;
  s.compressibilityFactor =
      fluid.model->compressibilityFactor(mixture.pressure, m.density, temperature);
  s.latentHeatJPerMol = mixture.vapour.point.values.enthalpy - mixture.liquid.point.values.enthalpy;
  s.surfaceTensionNPerM =
      transport::surfaceTension(temperature, fluid.model->criticalTemperature());
  return s;
}

}  // namespace

Result<State> resultOf(const ModelAccess::Loaded& fluid, const drivers::Solution& s,
                       const messages::Refused& context) {
  switch (s.outcome) {
    case drivers::Outcome::state:
      return reportedState(fluid, s.pressure, s.point, s.phase);
    case drivers::Outcome::mixture:
      return mixtureState(fluid, s);
    default:
      break;
  }
  return messages::solveError(s, fluid.file.constants, fluid.model->lowestSaturationTemperature(),
                              fluid.kind, context);
}

Result<State> saturatedState(const ModelAccess::Loaded& fluid, double temperature, Saturated side) {
  const drivers::Solution ends = drivers::mixtureAt(*fluid.model, temperature, 0.0, 0.0);
  if (ends.outcome != drivers::Outcome::mixture) return resultOf(fluid, ends);
  return saturatedSide(fluid, ends, side);
}

}  // namespace helium::assembly
