#pragma once
// Between the set evaluation and the region scheme: the temperature-only part of
// prepareTemperature, which shares one table of powers of T among the sets it fills.

#include "eos/parts.hpp"

namespace helium::eos {

// Virial values and the chosen sets at `temperature`; no region logic, no anchor.
PreparedRegion prepareTemperatureSets(const CoeffTable& table, double temperature,
                                      QuantityMask quantities, bool lowSets, bool set3);

}  // namespace helium::eos
