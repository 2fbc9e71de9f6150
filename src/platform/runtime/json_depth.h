#pragma once
// JSON nested deeper than any input of the app needs is refused before it is parsed: the
// parsed value would be walked (and freed) level by level, and a file of a few hundred
// thousand brackets would take the whole stack.
#include <string_view>

namespace ruler::platform {

// The deepest nesting any JSON input may have; objects and arrays count one level each.
inline constexpr int kMaxJsonDepth = 64;

// Whether `text` opens more than `limit` objects or arrays inside each other (brackets in
// strings do not count). Text that is not JSON is left to the parser to refuse.
bool JsonNestedDeeperThan(std::string_view text, int limit = kMaxJsonDepth);

// The words for the refusal, the same for every reader.
inline constexpr const char* kJsonTooDeep = "nested deeper than 64 levels";

}  // namespace ruler::platform
