#pragma once
// What a Model holds, for the library's own code and its tests; users see a Model only
// through the public header.

#include <memory>

#include "coefficients/coefficients.hpp"
#include "helium/properties.hpp"
#include "models/model.hpp"

namespace helium {

struct Model::Loaded {
  // The range constants and the transport correlations' equation; the coefficient file's model
  // also takes its equation of state from it.
  coefficients::CoefficientFile file;
  // The model's equation with its tabulated saturated states and critical point: the coefficient
  // file's, or the reference equation's.
  std::unique_ptr<const models::FluidModel> model;

  const solvers::SaturationCurve& saturation() const { return model->saturation(); }
  bool isReference() const { return kind == ModelKind::reference; }
  ModelKind kind = ModelKind::file;
};

struct ModelAccess {
  using Loaded = Model::Loaded;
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
