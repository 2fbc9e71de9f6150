#include "platform/runtime/shortest_number.h"

#include <cmath>

#include "platform/runtime/std_gaps.h"

namespace ruler::platform {
namespace {
template <class T>
std::string ShortestText(T value) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";  // also -0: the sign carries no meaning in the dump
    char buf[64];
    const auto r = gaps::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string FormatFloat(float value) { return ShortestText(value); }
std::string FormatDouble(double value) { return ShortestText(value); }

}  // namespace ruler::platform
