#pragma once
// A solve's outcome as the interface returns it: the State with every column (transport and
// derived quantities included), a mixture's lever-rule columns, or the error that says why.

#include "drivers/drivers.hpp"
#include "helium/properties.hpp"
#include "messages.hpp"
#include "model_access.hpp"

namespace helium::assembly {

// A solved state or mixture, or the error of its refusal.
Result<State> resultOf(const ModelAccess::Loaded& fluid, const drivers::Solution& s,
                       const messages::Refused& context = {});

// Both saturated states of a mixture's ends, each at its entry's own pressure, with their
// qualities and the latent heat; each refused alone where it is unstable.
struct SaturatedPair {
  Result<State> liquid;
  Result<State> vapour;
};
SaturatedPair saturatedPair(const ModelAccess::Loaded& fluid, const drivers::Solution& mixture);

// A saturated state of a side at a saturation temperature, at its entry's own pressure.
Result<State> saturatedState(const ModelAccess::Loaded& fluid, double temperature, Saturated side);

}  // namespace helium::assembly
