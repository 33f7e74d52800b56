#pragma once
// What the page's bindings compute, apart from embind: its requests by pair and table name in
// its units, and its reading of typed numbers, all through the presentation layer. Plain C++
// over the public headers, so that the native fuzz targets run the page's very code.

#include <optional>
#include <string_view>

#include "helium/properties.hpp"
#include "present/present.hpp"

namespace helium::web {

// The model of the page's selector: "file" or "reference", without regard to case; any other
// name is the coefficient file's, the default.
present::ModelKind pageModelKind(std::string_view name);

// The zero of h, e and s a page request names ("model", "nbp", "published"); any other name is
// the model's own.
CaloricZero pageZero(std::string_view name);

// "liquid" or "vapour"; nullopt for anything else.
std::optional<Saturated> saturatedOf(std::string_view side);

// pair: an id of present::pairs ("pT", ..., "satT", "satp"; any other name is "pT"); a and b in
// `units` (b not read for a saturation entry), side "liquid" or "vapour" for the saturation
// entries (liquid otherwise).
const present::Pair& pagePair(std::string_view pair);
Result<State> pageState(const Model& model, std::string_view pair, double a, double b,
                        std::string_view side, const present::Units& units);

// A table, kind "isobar" (fixed = pressure), "saturation" (side) or "isotherm" (fixed =
// temperature; start, stop and step pressures); any other kind is an isobar. Values in `units`.
present::TableRequest pageTableRequest(std::string_view kind, double fixed, double start,
                                       double stop, double step, std::string_view side);

// A number as the page reads a typed field: helium-props' strict reading, nothing else.
std::optional<double> pageNumber(std::string_view text);

}  // namespace helium::web
