#pragma once
// The ways of giving a state as data: what each input is, and which entry of
// helium/properties.hpp takes which of them. Front ends, tools and benchmarks read this table
// instead of naming the entries, so that an entry added to the interface is one row here.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "helium/columns.hpp"
#include "helium/properties.hpp"

namespace helium {

// A number a state entry takes.
enum class Input { pressure, density, temperature, internalEnergy, enthalpy, entropy, quality };

struct InputQuantity {
  Input input;
  const char* symbol;     // "rho": its short name
  const char* name;       // "density"
  Quantity quantity;      // its unit is libraryUnit(quantity)
  double State::*member;  // the State's number of the same quantity
};
// Indexed by Input.
inline constexpr std::array inputQuantities{
    InputQuantity{Input::pressure, "p", "pressure", Quantity::pressure, &State::pressureMPa},
    InputQuantity{Input::density, "rho", "density", Quantity::density, &State::densityMolPerL},
    InputQuantity{Input::temperature, "T", "temperature", Quantity::temperature,
                  &State::temperatureK},
    InputQuantity{Input::internalEnergy, "e", "internal energy", Quantity::molarEnergy,
                  &State::internalEnergyJPerMol},
    InputQuantity{Input::enthalpy, "h", "enthalpy", Quantity::molarEnergy, &State::enthalpyJPerMol},
    InputQuantity{Input::entropy, "s", "entropy", Quantity::molarEntropy, &State::entropyJPerMolK},
    InputQuantity{Input::quality, "x", "quality", Quantity::dimensionless, &State::quality},
};
inline constexpr std::size_t inputCount = inputQuantities.size();
static_assert(inputQuantities.back().input == Input::quality && inputCount == 7,
              "inputQuantities is indexed by Input");

constexpr const InputQuantity& inputQuantityOf(Input input) {
  return inputQuantities[static_cast<std::size_t>(input)];
}

// One entry of the interface: two inputs, or (a saturation entry) one input and a side.
struct Pair {
  const char* id;     // "pT", "satT": its short name
  const char* label;  // "pressure, temperature": for people
  Input first;
  std::optional<Input> second;  // none for a saturation entry
  // The entry itself, inputs in the library's units: `second` is read by the two-input
  // entries only, `side` by the saturation entries only.
  Result<State> (*entry)(const Model& model, double first, double second, Saturated side);
  bool saturation() const { return !second.has_value(); }
};

// Every state entry of helium/properties.hpp: (p, T), (p, rho), (rho, T), (p, h), (p, s),
// (p, e), (rho, e), (T, h), (T, s), (rho, h), (rho, s), (h, s), (p, x), (T, x), then the saturation
// entries at T and at p.
extern const std::span<const Pair> pairs;
// The pair of an id, without regard to case; nullptr for none.
const Pair* pairNamed(std::string_view id);
// The two-input pair of these inputs, in either order; nullptr for none.
const Pair* pairOf(Input a, Input b);

}  // namespace helium
