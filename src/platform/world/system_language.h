#pragma once
// The system's language as one of the 43 language codes the locale files are marked with
// (0 Afrikaans ... 40 Chinese (Simplified), 41 Chinese (Traditional), 42 not determined), read
// from the desktop's locale settings, and the codes' names for people.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform {

inline constexpr int kLanguageUndetermined = 42;
inline constexpr int kLanguageCount = 43;  // codes 0..42

struct SystemLanguage {
    int code;
    std::string_view tag;   // its ISO 639-1 code ("zh-Hans" for 40, "zh-Hant" for 41; none for 6 and 42)
    std::string_view name;  // in English
};
// Every code, in order.
std::span<const SystemLanguage> SystemLanguages();

// A code given as a person would give it: its number ("15") or a language tag or locale name
// ("de", "pt-BR", "zh_TW", "sr@latin"). Nothing for an unknown language or a number past 42.
std::optional<int> LanguageCodeFromText(std::string_view text);

// The BCP 47 tag of a language code ("ar" for 1, "zh-Hant" for 41); empty for 6, 42 and codes
// outside the table.
std::string LanguageTagOfCode(int code);

// Maps a POSIX locale name, language[_territory][.codeset][@modifier] ("de_DE.UTF-8",
// "pt_BR", "sr_RS@latin"), to its code. Chinese picks its script from the territory or a
// script subtag (TW, HK, MO, Hant -> 41; anything else -> 40). "C", "POSIX", empty or an
// unknown language -> 42.
int LanguageCodeFromPosixLocale(std::string_view locale);

// The locale that governs messages, the POSIX way: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG (null counts as unset), mapped as above.
int LanguageCodeFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

// The BCP 47 tag of a language code ("ar" for 1, "zh-Hant" for 41); empty for 42 and for codes
// outside the table.
std::string LanguageTagOfCode(int code);

// The languages the desktop asks for, most wanted first, as desktop programs read them:
// GNU LANGUAGE, a colon-separated list ("de_AT:de:en"), unless the messages locale above is
// "C" or "POSIX" (then LANGUAGE is ignored); then the messages locale itself. Entries that
// map to no language are skipped; nothing known gives the one code 42.
std::vector<int> LanguagePreferences(const char* language, const char* lcAll, const char* lcMessages,
                                     const char* lang);

}  // namespace ruler::platform
