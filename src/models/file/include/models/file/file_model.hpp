#pragma once
// The coefficient file's model: the program's equation, its vapour-pressure curve and saturated
// entries a little off it, its density solves started from the console's roots.

#include <memory>

#include "coefficients/coefficients.hpp"
#include "models/model.hpp"

namespace helium::models {

std::unique_ptr<const FluidModel> coefficientFileModel(const coefficients::CoefficientFile& file);

// A single-phase state of the file's equation at (p, T) from the console's root, without making
// the model: the state another model matches its h and s to.
solvers::FluidPoint coefficientFileGasState(const coefficients::CoeffTable& table, double pressure,
                                            double temperature);

}  // namespace helium::models
