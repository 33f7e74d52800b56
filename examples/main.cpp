// Helium at 0.1 MPa and 300 K from the installed library and its own coefficient file, or
// from the coefficient file given as the first argument.
#include <cstdio>

#include "helium/properties.hpp"

int main(int argc, char** argv) {
  const auto model = argc > 1 ? helium::Model::fromFile(argv[1]) : helium::Model::standard();
  if (!model) return std::fprintf(stderr, "%s\n", model.error().message.c_str()), 2;
  const auto state = helium::fromPressureTemperature(*model, 0.1, 300.0);
  if (!state) return std::fprintf(stderr, "%s\n", state.error().message.c_str()), 1;
  std::printf("%.6g mol/L, %.6g J/(mol K), %.6g m/s (%s)\n", state->densityMolPerL,
              state->isobaricHeatCapacityJPerMolK, state->soundSpeedMPerS,
              helium::phaseName(state->phase));
}
