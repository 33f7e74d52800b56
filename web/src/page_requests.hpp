#pragma once
// What the page's bindings compute, apart from embind: its requests by entry name in its
// units, its columns and CSV rows, and its reading of typed numbers. Plain C++ over the public
// interface, so that the native fuzz targets run the page's very code.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "helium/properties.hpp"

namespace helium::web {

inline constexpr std::size_t pageColumnCount = 12;
using PageColumns = std::array<double, pageColumnCount>;

enum class PageUnits { metric, engineering };

// "engineering" or else metric.
PageUnits pageUnitsOf(std::string_view name);

// P, T, DEN, E, H, S, CV, CP, SOUND, VISC, COND, DIEL: MPa, K, mol/L, J/mol, J/(mol K), m/s,
// uPa s, mW/(m K); or psia, F, lb/ft3, BTU/lb, BTU/(lb F), ft/s, 1e-5 lb/(ft s), BTU/(ft hr F).
PageColumns pageColumnsOf(const State& state, PageUnits units);

// "liquid" or "vapour"; nullopt for anything else.
std::optional<Saturated> saturatedOf(std::string_view side);

// entry: "pT", "pd", "dT", "ph", "ps", "pe", "de", "hs", "px", "Tx", "satT", "satp" (any other
// name is "pT"); a and b in the page's units (for satT and satp only a; a quality has none),
// side "liquid" or "vapour" for the saturation entries (liquid otherwise).
Result<State> pageState(const Model& model, std::string_view entry, double a, double b,
                        std::string_view side, PageUnits units);

// A table, kind "isobar" (fixed = pressure) or "saturation" (side), from t0 to t1 in steps of
// dt (temperatures), or "isotherm" (fixed = temperature) from the pressure t0 to t1 in steps
// of dt; every value in the page's units.
Result<Table> pageTable(const Model& model, std::string_view kind, double fixed, double t0,
                        double t1, double dt, std::string_view side, PageUnits units);

// One CSV row as helium-props --format csv writes the twelve columns, phase and error.
std::string pageCsvRow(const PageColumns& values, std::string_view phase, std::string_view error);

// A number as the page reads a typed field: helium-props' strict reading, nothing else.
std::optional<double> pageNumber(std::string_view text);

}  // namespace helium::web
