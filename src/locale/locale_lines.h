#pragma once
// The line format of the locale files, shared by the loader and its tests: a file is split
// into lines after every '\r' is dropped, and line 0 of a values file carries its language
// code. Pure functions over text, so they can be fed arbitrary bytes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/world/system_language.h"

namespace ruler::locale {

// The code of "language not determined"; also what an unreadable language line means.
using platform::kLanguageUndetermined;

// Drops every '\r', then splits at every '\n'. Empty lines are kept, so "a\n" gives
// {"a", ""} and "" gives {""}.
std::vector<std::string> SplitLocaleLines(std::string_view text);

// A decimal integer with optional white space around it and an optional sign; nothing else
// may follow. Empty, malformed or outside the range of int gives no value.
std::optional<int> ParseLanguageCode(std::string_view text);

// The language code a values file declares: the text before its first '\n', parsed as
// above (a "\r" before the break counts as white space). No '\n' at all, or a line that
// does not parse, gives kLanguageUndetermined.
int LanguageCodeOfValuesFile(std::string_view fileText);

}  // namespace ruler::locale
