#include "ruler/fixed_number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/runtime/log.h"
#include "platform/runtime/text.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::scale {

using platform::Text;

namespace {

constexpr int kMaxDecimals = 8;
constexpr const char* kPatterns[kMaxDecimals + 1] = {"0",       "0.0",      "0.00",      "0.000",     "0.0000",
                                                     "0.00000", "0.000000", "0.0000000", "0.00000000"};

// The running locale's pieces of a number, as the shared formatting writes them.
struct Symbols {
    bool learned = false;
    bool exact = false;
    std::string locale;
    std::array<std::string, 10> digits;
    std::string separator;
    std::string minusPrefix, minusSuffix;
};

Symbols& Shared() {
    static Symbols symbols;
    return symbols;
}

// Appends `piece` at `at`; false when it would not fit.
bool Put(char* out, std::size_t size, std::size_t& at, std::string_view piece) {
    if (piece.size() >= size - at) return false;
    std::copy(piece.begin(), piece.end(), out + at);
    at += piece.size();
    return true;
}

// Writes `value` with `decimals` decimals from the learned symbols; the length, or 0 when
// the text does not fit. Rounds the shortest decimal form half away from zero.
std::size_t Compose(const Symbols& s, double value, int decimals, char* out, std::size_t size) {
    // Shortest round-trip form in fixed notation: at most 309 integer digits or 324 decimals.
    char shortest[400];
    const auto written =
        gaps::to_chars(shortest, shortest + sizeof shortest, std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc{}) return 0;
    const std::string_view text(shortest, static_cast<std::size_t>(written.ptr - shortest));
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string_view integer = text.substr(0, point);
    const std::string_view fraction = point < text.size() ? text.substr(point + 1) : std::string_view{};

    // The kept digits, one leading slot for a carry out of the integer part.
    char kept[sizeof shortest + kMaxDecimals + 2];
    std::size_t count = 0;
    kept[count++] = '0';
    for (char c : integer) kept[count++] = c;
    for (int i = 0; i < decimals; ++i)
        kept[count++] = static_cast<std::size_t>(i) < fraction.size() ? fraction[static_cast<std::size_t>(i)] : '0';
    if (static_cast<std::size_t>(decimals) < fraction.size() && fraction[static_cast<std::size_t>(decimals)] >= '5') {
        for (std::size_t i = count; i-- > 0;) {
            if (kept[i] != '9') {
                ++kept[i];
                break;
            }
            kept[i] = '0';
        }
    }
    const std::size_t integerEnd = count - static_cast<std::size_t>(decimals);
    std::size_t first = 0;
    while (first + 1 < integerEnd && kept[first] == '0') ++first;
    const bool zero = std::all_of(kept, kept + count, [](char c) { return c == '0'; });
    const bool negative = std::signbit(value) && !zero;

    std::size_t at = 0;
    if (negative && !Put(out, size, at, s.minusPrefix)) return 0;
    for (std::size_t i = first; i < count; ++i) {
        if (i == integerEnd && !Put(out, size, at, s.separator)) return 0;
        if (!Put(out, size, at, s.digits[static_cast<std::size_t>(kept[i] - '0')])) return 0;
    }
    if (negative && !Put(out, size, at, s.minusSuffix)) return 0;
    out[at] = '\0';
    return at;
}

// Takes the symbols apart from a few shared texts; false when they do not split as expected.
bool Split(Symbols& s) {
    for (int d = 0; d < 10; ++d) {
        s.digits[static_cast<std::size_t>(d)] = Text::FormatNumber(d, "0");
        if (s.digits[static_cast<std::size_t>(d)].empty()) return false;
    }
    const std::string half = Text::FormatNumber(0.5, "0.0");
    const std::string& zero = s.digits[0];
    const std::string& five = s.digits[5];
    if (half.size() <= zero.size() + five.size() || !half.starts_with(zero) || !half.ends_with(five)) return false;
    s.separator = half.substr(zero.size(), half.size() - zero.size() - five.size());
    const std::string minusOne = Text::FormatNumber(-1.0, "0");
    const std::size_t one = minusOne.find(s.digits[1]);
    if (one == std::string::npos) return false;
    s.minusPrefix = minusOne.substr(0, one);
    s.minusSuffix = minusOne.substr(one + s.digits[1].size());
    return !s.minusPrefix.empty() || !s.minusSuffix.empty();
}

// Values whose texts must match the shared formatting before the symbols are trusted:
// rounding at the half, carries, a negative zero and signs.
bool MatchesShared(const Symbols& s) {
    constexpr double kProbes[] = {0.0,   -0.0,    0.004,   -0.004,      0.005, 2.675,      -2.675,
                                  9.995, 0.99995, 12.3456, -1234.56789, 1.05f, 1234567.125};
    char mine[FixedNumberText::kCapacity];
    for (double v : kProbes)
        for (int decimals : {0, 2, 4}) {
            const std::size_t n = Compose(s, v, decimals, mine, sizeof mine);
            if (std::string_view(mine, n) != Text::FormatNumber(v, kPatterns[decimals])) return false;
        }
    return true;
}

}  // namespace

void FixedNumberText::Learn() {
    Symbols& s = Shared();
    std::string locale = Text::LocaleName();
    if (s.learned && s.locale == locale) return;
    s = Symbols{};
    s.learned = true;
    s.locale = std::move(locale);
    s.exact = Split(s) && MatchesShared(s);
    if (!s.exact)
        platform::Log::Debug("[FixedNumberText] numbers in " + s.locale + " go through the shared formatting");
}

bool FixedNumberText::IsExact() {
    if (!Shared().learned) Learn();
    return Shared().exact;
}

std::string_view FixedNumberText::Format(double value, int decimals) {
    const Symbols& s = Shared();
    if (!s.learned) Learn();
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (s.exact && std::isfinite(value)) {
        const std::size_t n = Compose(s, value, decimals, buffer_.data(), buffer_.size());
        return {buffer_.data(), n};
    }
    const std::size_t n = Text::FormatNumberTo(value, kPatterns[decimals], buffer_.data(), buffer_.size());
    return {buffer_.data(), n};
}

}  // namespace ruler::scale
