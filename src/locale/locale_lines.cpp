#include "locale/locale_lines.h"

#include <limits>

namespace ruler::locale {
namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::vector<std::string> SplitLocaleLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        std::string& out = lines.emplace_back();
        if (line.find('\r') == std::string_view::npos) {
            out.assign(line);
        } else {
            out.reserve(line.size());
            for (char c : line)
                if (c != '\r') out.push_back(c);
        }
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

std::optional<int> ParseLanguageCode(std::string_view text) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && IsSpace(text[i])) ++i;
    while (end > i && IsSpace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) return std::nullopt;
    // Accumulate as a negative number so that INT_MIN itself fits.
    long long value = 0;
    constexpr long long kMin = std::numeric_limits<int>::min();
    for (; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 - (c - '0');
        if (value < kMin) return std::nullopt;
    }
    if (!negative) {
        if (-value > std::numeric_limits<int>::max()) return std::nullopt;
        value = -value;
    }
    return static_cast<int>(value);
}

int LanguageCodeOfValuesFile(std::string_view fileText) {
    const std::size_t nl = fileText.find('\n');
    if (nl == std::string_view::npos) return kLanguageUndetermined;
    return ParseLanguageCode(fileText.substr(0, nl)).value_or(kLanguageUndetermined);
}

}  // namespace ruler::locale
