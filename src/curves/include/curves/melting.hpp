#pragma once
// The melting curve. Units: temperature K, pressure atm.

namespace helium::curves {

// The pressure above which helium is solid at `temperature`.
double meltingPressure(double temperature);
// The temperature a state at `pressure` must exceed to be fluid.
double meltingTemperature(double pressure);

}  // namespace helium::curves
