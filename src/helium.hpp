#pragma once
// Umbrella header: every subsystem's public interface.

#include "coefficients/coefficients.hpp"
#include "constants.hpp"
#include "dialogue/dialogue.hpp"
#include "eos/eos.hpp"
#include "phase/melting.hpp"
#include "phase/saturation.hpp"
#include "phase/solvers.hpp"
#include "recordio/recordio.hpp"
#include "transport/transport.hpp"

namespace helium {

// The program's version, as "major.minor.patch".
const char* versionString();

}  // namespace helium
