// The library's state entries as a property fuzzer: random entries, pairs and bit patterns,
// plausible values and the quantities of real (p, T) states (next to the saturation curve
// too), each success held to the properties of state_properties.hpp and each failure to the
// entry's documented error kinds.

#include "state_properties.hpp"

namespace {

const helium::Model& model() {
  static const helium::Model loaded =
      helium::Model::fromFile(HELIUM_SOURCE_DIR "/data/HELIUM.COF").value();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fuzz = helium::fuzz;
  const std::optional<fuzz::Request> request = fuzz::requestFrom(model(), data, size);
  if (!request) return 0;
  const helium::Result<helium::State> result = fuzz::stateOf(model(), *request);
  if (const auto finding = fuzz::brokenProperty(model(), *request, result)) {
    fuzz::report(*request, *finding, "", result ? &*result : nullptr);
  }
  return 0;
}
