/*
 * Turns locale names, numbers and environment values into integer language codes, and codes back
 * into tags. The text and environment functions pass what they are given to
 * LanguageCodeFromPosixLocale, which cuts the name apart and looks the language up in kLanguages,
 * or leaves Chinese to ChineseCode. kSystemLanguages serves the way back, from code to tag and
 * name. Both tables are constant and no function keeps state, so calls need no order.
 */
#include "platform/world/system_language.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace ruler::platform {
namespace {

// Several names may share a code ("he" and "iw" both give 17), so this table only leads from name
// to code.
struct LanguageEntry {
    std::string_view iso;  // ISO 639-1, or a legacy / ISO 639-2 alias glibc still knows
    int code;
};

// Norwegian covers Bokmal and Nynorsk; Serbo-Croatian covers its standard variants.
constexpr std::array kLanguages{
    LanguageEntry{"af", 0},  LanguageEntry{"ar", 1},  LanguageEntry{"eu", 2},  LanguageEntry{"be", 3},
    LanguageEntry{"bg", 4},  LanguageEntry{"ca", 5},  LanguageEntry{"cs", 7},  LanguageEntry{"da", 8},
    LanguageEntry{"nl", 9},  LanguageEntry{"en", 10}, LanguageEntry{"et", 11}, LanguageEntry{"fo", 12},
    LanguageEntry{"fi", 13}, LanguageEntry{"fr", 14}, LanguageEntry{"de", 15}, LanguageEntry{"el", 16},
    LanguageEntry{"he", 17}, LanguageEntry{"iw", 17}, LanguageEntry{"hu", 18}, LanguageEntry{"is", 19},
    LanguageEntry{"id", 20}, LanguageEntry{"in", 20}, LanguageEntry{"it", 21}, LanguageEntry{"ja", 22},
    LanguageEntry{"ko", 23}, LanguageEntry{"lv", 24}, LanguageEntry{"lt", 25}, LanguageEntry{"no", 26},
    LanguageEntry{"nb", 26}, LanguageEntry{"nn", 26}, LanguageEntry{"pl", 27}, LanguageEntry{"pt", 28},
    LanguageEntry{"ro", 29}, LanguageEntry{"mo", 29}, LanguageEntry{"ru", 30}, LanguageEntry{"sh", 31},
    LanguageEntry{"sr", 31}, LanguageEntry{"hr", 31}, LanguageEntry{"bs", 31}, LanguageEntry{"sk", 32},
    LanguageEntry{"sl", 33}, LanguageEntry{"es", 34}, LanguageEntry{"sv", 35}, LanguageEntry{"th", 36},
    LanguageEntry{"tr", 37}, LanguageEntry{"uk", 38}, LanguageEntry{"vi", 39},
};

// Changes A to Z alone and leaves other bytes as they are, so the result does not depend on the
// process's locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Picks the script: 41 for traditional, 40 for simplified. A script named in the tags or the
// modifier wins over the territory, so "_Hans_TW" gives 40 although "_TW" alone gives 41.
int ChineseCode(std::string_view rest, std::string_view modifier) {
    // `rest` is what follows the language: "_TW", "_Hant_TW", "-Hans", "" ...
    const std::string tags = Lower(rest);
    const std::string mod = Lower(modifier);
    auto has = [](const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; };
    if (has(tags, "hant") || has(mod, "hant")) return 41;
    if (has(tags, "hans") || has(mod, "hans")) return 40;
    // The territory is taken as the part after the last separator: "_tw" gives "tw". An empty rest
    // has no separator and leaves the region empty.
    const std::size_t last = tags.find_last_of("_-");
    const std::string region = last == std::string::npos ? std::string{} : tags.substr(last + 1);
    if (region == "tw" || region == "hk" || region == "mo") return 41;
    // Plain "zh" and every other territory: the simplified script, the usual default.
    return 40;
}

// Each row must stand at the position equal to its code, since LanguageTagOfCode uses the code as
// the index. Codes 6 and 42 have an empty tag.
constexpr std::array<SystemLanguage, kLanguageCount> kSystemLanguages{{
    {0, "af", "Afrikaans"}, {1, "ar", "Arabic"}, {2, "eu", "Basque"}, {3, "be", "Belarusian"},
    {4, "bg", "Bulgarian"}, {5, "ca", "Catalan"}, {6, "", "Chinese"}, {7, "cs", "Czech"},
    {8, "da", "Danish"}, {9, "nl", "Dutch"}, {10, "en", "English"}, {11, "et", "Estonian"},
    {12, "fo", "Faroese"}, {13, "fi", "Finnish"}, {14, "fr", "French"}, {15, "de", "German"},
    {16, "el", "Greek"}, {17, "he", "Hebrew"}, {18, "hu", "Hungarian"}, {19, "is", "Icelandic"},
    {20, "id", "Indonesian"}, {21, "it", "Italian"}, {22, "ja", "Japanese"}, {23, "ko", "Korean"},
    {24, "lv", "Latvian"}, {25, "lt", "Lithuanian"}, {26, "no", "Norwegian"}, {27, "pl", "Polish"},
    {28, "pt", "Portuguese"}, {29, "ro", "Romanian"}, {30, "ru", "Russian"}, {31, "sh", "Serbo-Croatian"},
    {32, "sk", "Slovak"}, {33, "sl", "Slovenian"}, {34, "es", "Spanish"}, {35, "sv", "Swedish"},
    {36, "th", "Thai"}, {37, "tr", "Turkish"}, {38, "uk", "Ukrainian"}, {39, "vi", "Vietnamese"},
    {40, "zh-Hans", "Chinese (Simplified)"}, {41, "zh-Hant", "Chinese (Traditional)"},
    {42, "", "not determined"},
}};

}  // namespace

// The span views a constant of static lifetime, so callers may keep it.
std::span<const SystemLanguage> SystemLanguages() { return kSystemLanguages; }

// Takes either a code in digits or a locale name. "6" gives 6, a code no locale name leads to.
std::optional<int> LanguageCodeFromText(std::string_view text) {
    int number = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Text that is a number to its last character is settled here: one out of range is refused and
    // not tried as a locale. "12x" stops early and goes on as a name.
    if (!text.empty() && ec == std::errc{} && end == text.data() + text.size())
        return number >= 0 && number < kLanguageCount ? std::optional<int>(number) : std::nullopt;
    const int code = LanguageCodeFromPosixLocale(text);
    return code == kLanguageUndetermined ? std::nullopt : std::optional<int>(code);
}

// A code outside the table gives an empty string, the same answer as a row without a tag.
std::string LanguageTagOfCode(int code) {
    return code >= 0 && code < kLanguageCount ? std::string(kSystemLanguages[static_cast<std::size_t>(code)].tag) : std::string();
}

// Reads language_TERRITORY.codeset@modifier. "sr_RS.UTF-8@latin" loses "@latin", then ".UTF-8",
// and its "sr" gives 31.
int LanguageCodeFromPosixLocale(std::string_view locale) {
    std::string_view modifier;
    // The modifier must come off before the codeset, as the cut at the dot would throw it away,
    // and ChineseCode needs it.
    if (const std::size_t at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    if (const std::size_t dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
    if (locale.empty() || locale == "C" || locale == "POSIX") return kLanguageUndetermined;

    const std::size_t sep = locale.find_first_of("_-");
    const std::string language = Lower(locale.substr(0, sep));
    // The rest keeps its leading separator, by which ChineseCode finds the territory.
    const std::string_view rest = sep == std::string_view::npos ? std::string_view{} : locale.substr(sep);
    // Chinese has to be caught here, because kLanguages has no "zh" entry.
    if (language == "zh") return ChineseCode(rest, modifier);
    for (const LanguageEntry& e : kLanguages)
        if (e.iso == language) return e.code;
    return kLanguageUndetermined;
}

// The first value that is neither null nor empty decides, even when it names no language: "C" in
// lcAll gives undetermined although lang is "fr_FR".
int LanguageCodeFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value != nullptr && *value != '\0') return LanguageCodeFromPosixLocale(value);
    return kLanguageUndetermined;
}

// Gives the codes in order of preference, without repeats. With language "nb:de:en" and lang
// "de_DE.UTF-8" the list gives 26, 15 and 10, and the locale's own 15 is dropped as a duplicate.
std::vector<int> LanguagePreferences(const char* language, const char* lcAll, const char* lcMessages,
                                     const char* lang) {
    std::string_view messages;
    for (const char* value : {lcAll, lcMessages, lang})
        if (value != nullptr && *value != '\0') {
            messages = value;
            break;
        }
    // Cut so that "C.UTF-8" counts as "C" in the test below, which then ignores the language list.
    const std::string_view bare = messages.substr(0, messages.find_first_of(".@"));
    std::vector<int> codes;
    auto add = [&](std::string_view entry) {
        const int code = LanguageCodeFromPosixLocale(entry);
        if (code != kLanguageUndetermined && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    };
    if (language != nullptr && !messages.empty() && bare != "C" && bare != "POSIX") {
        std::string_view list = language;
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            // An empty item, as between two colons, comes out undetermined and is skipped by add.
            add(list.substr(0, colon));
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    // The locale itself comes last, as the fallback behind the list.
    if (!messages.empty()) add(messages);
    // Callers can rely on at least one entry.
    if (codes.empty()) codes.push_back(kLanguageUndetermined);
    return codes;
}

}  // namespace ruler::platform
