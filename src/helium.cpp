/*
 * Returns the text of the HELIUM_VERSION macro, fixed at compile time.
 */
#include "helium.hpp"

namespace helium {

const char* versionString() {
  return HELIUM_VERSION;
}

}  // namespace helium
