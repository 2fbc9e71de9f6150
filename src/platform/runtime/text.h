#pragma once
// Locale-aware text: numbers written with patterns like "0.00" and culture-aware upper and
// title case, all through ICU in the running system's locale. Main thread only; the lazy
// set-up itself is thread-safe.
#include <cstddef>
#include <string>
#include <string_view>

namespace ruler::platform {

class Text {
public:
    // The system locale is read once, at first use, the POSIX way: LC_ALL, then LC_NUMERIC
    // (numbers) or LC_CTYPE (case mapping), then LANG. "C", "POSIX" and unset mean
    // en_US_POSIX ('.' decimal, Latin digits). Tests pin one ICU locale for both, e.g.
    // "de_DE", "ar_EG", "tr_TR".
    static void SetLocaleForTests(std::string_view icuLocale);
    // ICU id of the locale numbers are formatted in, e.g. "de_DE" or "en_US_POSIX".
    static std::string LocaleName();

    // Formats like the pattern "0", "0.00", "0.0000": zeros before the point are the minimum
    // integer digits, zeros after it the fixed decimals ("0.00##" allows up to two more).
    // Rounds half away from zero on the shortest decimal form of the value (so 2.675 gives
    // "2.68"), no grouping, no minus sign on a value that rounds to zero. Locale decimal
    // separator, digits and signs; NaN and infinities come out as the locale's text.
    // A malformed pattern gives "" and one log line.
    static std::string FormatNumber(double value, std::string_view pattern);
    // Same text, written into out with a terminating NUL; returns its length without the
    // NUL, or 0 when it does not fit or the pattern is malformed. The formatters for the
    // last few patterns are kept, so per-frame labels cost no heap allocation.
    static size_t FormatNumberTo(double value, std::string_view pattern, char* out, size_t outSize);

    // Culture-aware upper case (tr_TR: "i" -> "İ", de: "ß" -> "SS").
    static std::string ToUpper(std::string_view utf8);
    // Title case word by word (ICU word boundaries; spaces and punctuation kept). A word
    // written wholly in capitals ("USB", "GPS") stays as it is; any other word gets its
    // first letter upper and the rest lower, the locale's way ("istanbul" -> "İstanbul" in tr).
    static std::string ToTitle(std::string_view utf8);
    // Both case functions read invalid UTF-8 as U+FFFD per bad sequence.

    // The ICU locale id the environment values resolve to for one category (null or ""
    // counts as unset): "de_DE.UTF-8" -> "de_DE", "sr_RS@latin" -> "sr_Latn_RS",
    // "C" -> "en_US_POSIX". Used at first use; public so the rules can be checked directly.
    static std::string LocaleIdFromEnvironment(const char* lcAll, const char* lcCategory, const char* lang);
};

}  // namespace ruler::platform
