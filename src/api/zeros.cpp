// The zeros of the enthalpy and entropy a front end may show them from: shifts of h (with e) and
// s found once per model, applied to states and taken off inputs.

#include "eos/reference_equation.hpp"
#include "helium/properties.hpp"
#include "helium/units.hpp"
#include "messages.hpp"
#include "model_access.hpp"
#include "models/reference/reference_model.hpp"
#include "solvers/single_phase.hpp"

namespace helium {

namespace {

// The published reference equation (its own ideal-gas constants, no offsets) less the model, in
// the dilute gas where the reference model is matched to the coefficient file: the same shift
// for either model to within what the equations differ in there.
Result<CaloricShift> publishedShift(const Model& model) {
  const Result<State> ours =
      fromPressureTemperature(model, models::matchingPressure, models::matchingTemperature);
  if (!ours) return ours.error();
  const eos::ReferenceEquation published(0.0, 0.0);
  const solvers::FluidPoint theirs =
      solvers::densityOnBranch(published, models::matchingPressure, models::matchingTemperature,
                               solvers::BranchStart{}, eos::reference::gasConstant / 1000.0);
  if (!theirs.found) {
    return messages::noDensityError(models::matchingPressure, models::matchingTemperature);
  }
  return CaloricShift{theirs.values.enthalpy - ours->enthalpyJPerMol,
                      theirs.values.entropy - ours->entropyJPerMolK};
}

}  // namespace

const char* caloricZeroName(CaloricZero zero) {
  switch (zero) {
    case CaloricZero::normalBoilingPoint:
      return "nbp";
    case CaloricZero::published:
      return "published";
    case CaloricZero::model:
      break;
  }
  return "model";
}

Result<CaloricShift> caloricShift(const Model& model, CaloricZero zero) {
  switch (zero) {
    case CaloricZero::model:
      return CaloricShift{};
    case CaloricZero::normalBoilingPoint: {
      const Result<State> liquid =
          saturatedAtPressure(model, units::megapascalPerAtm, Saturated::liquid);
      if (!liquid) return liquid.error();
      return CaloricShift{-liquid->enthalpyJPerMol, -liquid->entropyJPerMolK};
    }
    case CaloricZero::published:
      break;
  }
  return publishedShift(model);
}

State shiftedState(State state, const CaloricShift& shift) {
  state.enthalpyJPerMol += shift.enthalpyJPerMol;
  state.internalEnergyJPerMol += shift.enthalpyJPerMol;
  state.entropyJPerMolK += shift.entropyJPerMolK;
  return state;
}

}  // namespace helium
