#pragma once
// Every operator new of the benchmark binary is counted, so a benchmark can report how many
// allocations one iteration of its hot path makes (it should be none).

#include <cstdint>

namespace helium::bench {

std::uint64_t allocationCount();

}  // namespace helium::bench
