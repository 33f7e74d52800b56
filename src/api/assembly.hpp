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

// A saturated state of a side at a saturation temperature, at its entry's own pressure.
Result<State> saturatedState(const ModelAccess::Loaded& fluid, double temperature, Saturated side);

}  // namespace helium::assembly
