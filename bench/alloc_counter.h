#pragma once
// Counts heap allocations made by the benchmarked code (operator new is replaced).
#include <cstddef>

namespace bench {
std::size_t AllocationCount();
}
