// The page's bindings (web/src/page_requests.cpp, compiled natively) through the same property
// fuzzer as the library's entries: the page's pair names and units, its columns (the
// presentation layer's, as helium-props') showing the inputs given, and its CSV rows.
//
// Input: as fuzz_states (state_properties.hpp, requestFrom), then one byte for the page's
// unit system: the request's values are given to the page in those units.

#include <cmath>

#include "page_requests.hpp"
#include "present/present.hpp"
#include "state_properties.hpp"
#include "support/text_checks.hpp"

namespace {

namespace fuzz = helium::fuzz;
namespace web = helium::web;
namespace present = helium::present;
using helium::fuzz::require;

const helium::Model& model() {
  static const helium::Model loaded =
      helium::Model::fromFile(HELIUM_SOURCE_DIR "/data/HELIUM.COF").value();
  return loaded;
}

// The column of each quantity letter.
std::size_t columnOf(char quantity) {
  switch (quantity) {
    case 'p':
      return 0;
    case 'T':
      return 1;
    case 'd':
      return 2;
    case 'e':
      return 3;
    case 'h':
      return 4;
    case 's':
      return 5;
  }
  return 12;  // the quality
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<fuzz::Request> request = fuzz::requestFrom(model(), data, size);
  if (!request || size < 20) return 0;
  const bool engineering = data[19] % 2 == 1;
  const present::UnitSystem units =
      engineering ? present::UnitSystem::engineering : present::UnitSystem::metric;
  const char* context = engineering ? "page engineering " : "page metric ";

  // The request's values in the page's units: raw and plausible values as they are, the
  // quantities of a state as the page shows them.
  fuzz::Request given = *request;
  const std::string_view q = fuzz::quantitiesOf(request->entry);
  if (engineering && data[1] % 4 >= 2) {
    const auto shown = [&](char quantity, double x) {
      if (quantity == 'x') return x;
      helium::State one{};
      one.pressureMPa = one.temperatureK = one.densityMolPerL = one.enthalpyJPerMol =
          one.entropyJPerMolK = one.internalEnergyJPerMol = x;
      return present::valuesOf(one, units)[columnOf(quantity)];
    };
    given.a = shown(q[0], request->a);
    given.b = q.size() > 1 ? shown(q[1], request->b) : 0.0;
  }
  const char* side = request->side == helium::Saturated::liquid ? "liquid" : "vapour";
  const helium::Result<helium::State> result =
      web::pageState(model(), fuzz::entryName(request->entry), given.a, given.b, side, units);
  if (!result) {
    if (const auto finding = fuzz::brokenErrorProperty(request->entry, result.error())) {
      fuzz::report(given, *finding, context);
    }
    const std::string row =
        present::csvRow(present::failedRow(result.error(), present::noInputs(), units));
    require(helium::testing::isPrintable(row), "the page's error row is printable UTF-8");
    return 0;
  }
  const helium::State& s = *result;
  if (const auto finding = fuzz::brokenStateProperty(model(), given, s, false)) {
    fuzz::report(given, *finding, context, &s);
  }

  // The page's inputs come back in its columns (within the single-precision factors of the
  // engineering inputs).
  const present::Values page = present::valuesOf(s, units);
  const double inputTolerance = engineering ? 1e-6 : 1e-9;
  for (std::size_t k = 0; k < q.size(); ++k) {
    const std::size_t column = columnOf(q[k]);
    // A mixture's and a saturated state's pressure column is not their input (see
    // state_properties.hpp); the library fuzzer holds them to their inputs.
    const bool twoPhase = s.phase == helium::Phase::mixture || helium::isSaturated(s.phase);
    if (column == 12 || (twoPhase && q[k] == 'p')) continue;
    const double input = k == 0 ? given.a : given.b;
    const double scale = std::fmax(std::fabs(input), q[k] == 'T' && engineering ? 460.0 : 0.0) +
                         (q[k] == 'h' || q[k] == 'e' ? 10.0 : 0.0);
    if (!(std::fabs(page[column] - input) <= inputTolerance * scale + 1e-300)) {
      const char* property = "the page's columns show the inputs it was given";
      fuzz::report(given, {property}, context, &s);
    }
  }
  const std::string row = present::csvRow(present::stateRow(s, units));
  require(helium::testing::isPrintable(row), "the page's row is printable UTF-8");
  const auto fields = helium::testing::csvFields(row.substr(0, row.size() - 1));
  require(fields && fields->size() == present::columnCount + 2,
          "the page's row is a CSV record of 22 fields");
  return 0;
}
