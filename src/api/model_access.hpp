#pragma once
// What a Model holds, for the library's own code and its tests; users see a Model only
// through the public header.

#include "coefficients/coefficients.hpp"
#include "eos/coefficient_equation.hpp"
#include "flash/saturation_curve.hpp"
#include "helium/properties.hpp"

namespace helium {

struct Model::Loaded {
  coefficients::CoefficientFile file;
  // The equation the library's solvers read, and its saturated states tabulated once.
  eos::CoefficientFileEquation equation;
  flash::SaturationCurve saturation;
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
