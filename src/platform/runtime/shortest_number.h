#pragma once
// Numbers as the dump and the configuration values write them.
#include <string>

namespace ruler::platform {

// The shortest decimal text that reads back to the same value (1.05f -> "1.05", 1.0f -> "1";
// NaN and infinities, which JSON cannot hold, -> "null").
std::string FormatFloat(float value);
std::string FormatDouble(double value);

}  // namespace ruler::platform
