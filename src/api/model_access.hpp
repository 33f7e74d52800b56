#pragma once
// What a Model holds, for the library's own code and its tests; users see a Model only
// through the public header.

#include <optional>
#include "coefficients/coefficients.hpp"

#include "eos/coefficient_equation.hpp"
#include "eos/reference_equation.hpp"
#include "flash/saturation_curve.hpp"
#include "helium/properties.hpp"

namespace helium {

struct Model::Loaded {
  // The range constants and the transport correlations' equation; the coefficient file's model
  // also takes its equation of state from it.
  coefficients::CoefficientFile file;
  eos::CoefficientFileEquation fileEquation;
  // The reference model's equation, which then replaces the file's in every state.
  std::optional<eos::ReferenceEquation> reference;
  // The saturated states of the model's equation, tabulated once.
  flash::SaturationCurve saturation;
  // The critical point the phases are named by (T K, p MPa, rho mol/L).
  double criticalTemperature = 0.0, criticalPressure = 0.0, criticalDensity = 0.0;

  const eos::Equation& equation() const {
    return reference ? static_cast<const eos::Equation&>(*reference) : fileEquation;
  }
  bool isReference() const { return reference.has_value(); }
};

struct ModelAccess {
  using Fluid = Model::Loaded;
  static const Model::Loaded& loaded(const Model& model) { return *model.loaded_; }
  static const coefficients::CoefficientFile& file(const Model& model) {
    return model.loaded_->file;
  }
};

// The coefficient file `model` was loaded from.
inline const coefficients::CoefficientFile& coefficientsOf(const Model& model) {
  return ModelAccess::file(model);
}

}  // namespace helium
