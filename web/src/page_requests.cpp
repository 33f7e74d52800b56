/*
 * Turns the strings and numbers of a page request into presentation-layer values. Unknown names
 * fall back to a default rather than fail, so pageState and pageTableRequest always have a
 * complete request to pass on.
 */
#include "page_requests.hpp"

namespace helium::web {

present::ModelKind pageModelKind(std::string_view name) {
  return present::modelKindNamed(name).value_or(present::ModelKind::reference);
}

CaloricZero pageZero(std::string_view name) {
  return present::caloricZeroNamed(name).value_or(CaloricZero::model);
}

std::optional<Saturated> saturatedOf(std::string_view side) {
  // The match is exact: "Vapour" gives nullopt, which pageState and pageTableRequest then turn
  // into liquid.
  if (side == "liquid") return Saturated::liquid;
  if (side == "vapour") return Saturated::vapour;
  return std::nullopt;
}

const present::Pair& pagePair(std::string_view pair) {
  const present::Pair* named = present::pairNamed(pair);
  // The fallback is by position, so reordering present::pairs changes what an unknown name means.
  return named != nullptr ? *named : present::pairs.front();
}

Result<State> pageState(const Model& model, std::string_view pair, double a, double b,
                        std::string_view side, const present::Units& units) {
  return present::stateOf(model, pagePair(pair), a, b,
                          saturatedOf(side).value_or(Saturated::liquid), units);
}

present::TableRequest pageTableRequest(std::string_view kind, double fixed, double start,
                                       double stop, double step, std::string_view side) {
  // Positional initialisation: the order must follow TableRequest's fields, since swapped doubles
  // would still compile.
  return {present::tableKindNamed(kind).value_or(present::TableKind::isobar),
          fixed,
          start,
          stop,
          step,
          saturatedOf(side).value_or(Saturated::liquid)};
}

std::optional<double> pageNumber(std::string_view text) {
  return present::numberFromText(text);
}

}  // namespace helium::web
