#pragma once
// The surface tension of the saturated liquid, N/m, from the observed values along the
// saturated vapour pressure (Donnelly and Barenghi, J. Phys. Chem. Ref. Data 27, 1217 (1998)).

namespace helium::transport {

// At `temperature` (K) of a model whose critical temperature is `criticalTemperature`: the
// observations at the same fraction of their own critical temperature, so that it falls to zero
// at the model's; 0 from the critical temperature up.
double surfaceTension(double temperature, double criticalTemperature);

}  // namespace helium::transport
