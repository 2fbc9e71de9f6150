#include "locale/locales_api.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "locale/locale_lines.h"
#include "platform/world/system_language.h"
#include "platform/drawing/accessibility.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::locale {
namespace {

using platform::Log;
using platform::Prefs;

const std::string kNull = "*null*";

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Derived tables: rebuilt from the files' texts, so kept out of the public statics.
struct Tables {
    std::vector<std::string> keys;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> idByKey;
    std::vector<std::string> values;
    bool keysLoaded = false;
};

Tables& State() {
    static Tables tables;
    return tables;
}

std::optional<int>& LanguageOverride() {
    static std::optional<int> code;
    return code;
}

std::size_t LineCount(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

bool HasTables() { return LocalesAPI::localesKeysAsset.has_value() && !LocalesAPI::localesAssets.empty(); }

int ClampLocale(int locale) { return std::clamp(locale, 0, LocalesAPI::LocaleCount() - 1); }

// The running language and the texts, for what names the controls to a screen reader.
void TellAssistiveTechnology() {
    const std::string& values = LocalesAPI::localesAssets[static_cast<std::size_t>(LocalesAPI::currentLocale)];
    const std::string tag = platform::LanguageTagOfCode(LanguageCodeOfValuesFile(values));
    platform::Accessibility::SetLanguage(tag.empty() ? "und" : tag);
    platform::Accessibility::lookUp = [](std::string_view key) {
        return LocalesAPI::GetIdFromKey(key) < 0 ? std::string() : LocalesAPI::GetValueFromKey(key);
    };
}

}  // namespace

void LocalesAPI::Initialize() {
    isLocaled = false;
    // Without files the tables stay unloaded; whoever hands the files over reports them
    // missing (LocalesCustom does, once), so labels simply keep their scene text.
    if (!HasTables()) return;
    if (config::stored::firstRun.Get()) {
        const int chosen = TEST_firstRunLocale >= 0 ? TEST_firstRunLocale : GetLocaleFromSystemLanguage();
        currentLocale = ClampLocale(chosen);
        config::stored::firstRun.Set(false);
        config::stored::currentLocale.Set(currentLocale);
    } else {
        const int stored = config::stored::currentLocale.Get();
        currentLocale = ClampLocale(stored);
        if (currentLocale != stored)
            Log::Debug("[LocalesAPI] Stored currentLocale " + std::to_string(stored) + " is outside the " +
                       std::to_string(LocaleCount()) + " locale files; using " + std::to_string(currentLocale));
    }
    LoadKeys();
    CheckTables();
    Setlocale(currentLocale);
}

void LocalesAPI::Setlocale(int locale) {
    if (!HasTables()) {
        Log::Debug("[LocalesAPI] Setlocale(" + std::to_string(locale) + ") ignored: no locale tables");
        return;
    }
    if (!State().keysLoaded) LoadKeys();
    const int clamped = ClampLocale(locale);
    if (clamped != locale)
        Log::Debug("[LocalesAPI] Setlocale(" + std::to_string(locale) + ") is outside the " +
                   std::to_string(LocaleCount()) + " locale files; using " + std::to_string(clamped));
    currentLocale = clamped;
    LoadDefaultLocale();
    LoadCurrentLocale();
    isLocaled = true;
    TellAssistiveTechnology();
    if (OnLocaled.Count() > 0) OnLocaled.Invoke();
}

void LocalesAPI::SetNextLocale() {
    int next = currentLocale + 1;
    if (next >= LocaleCount()) next = 0;
    Setlocale(next);
}

void LocalesAPI::SetPrevLocale() {
    int prev = currentLocale - 1;
    if (prev < 0) prev = std::max(LocaleCount() - 1, 0);
    Setlocale(prev);
}

int LocalesAPI::GetIdFromKey(std::string_view key) {
    if (!isLocaled) return -1;
    const auto& map = State().idByKey;
    const auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
}

void LocalesAPI::AppendValueFromId(std::string& out, int id) {
    const Tables& t = State();
    // Bounded by both tables: a short default file leaves its last keys without text.
    if (id >= 0 && isLocaled && static_cast<std::size_t>(id) < t.keys.size() &&
        static_cast<std::size_t>(id) < t.values.size())
        out += t.values[static_cast<std::size_t>(id)];
    else
        out += kNull;
}

void LocalesAPI::AppendValueFromKey(std::string& out, std::string_view key) {
    AppendValueFromId(out, GetIdFromKey(key));
}

std::string LocalesAPI::GetValueFromId(int id) {
    std::string out;
    AppendValueFromId(out, id);
    return out;
}

std::string LocalesAPI::GetValueFromKey(std::string_view key) {
    if (!isLocaled) return kNull;
    return GetValueFromId(GetIdFromKey(key));
}

const std::vector<std::string>& LocalesAPI::LocaleKeys() { return State().keys; }
const std::vector<std::string>& LocalesAPI::LocaleValues() { return State().values; }

void LocalesAPI::SetSystemLanguageOverride(int code) {
    if (code < 0 || code > kLanguageUndetermined) {
        Log::Debug("[LocalesAPI] System language " + std::to_string(code) + " is not a code 0..42; using 42");
        code = kLanguageUndetermined;
    }
    LanguageOverride() = code;
}

void LocalesAPI::ClearSystemLanguageOverride() { LanguageOverride().reset(); }

int LocalesAPI::SystemLanguage() {
    if (LanguageOverride()) return *LanguageOverride();
    const std::vector<int> wanted =
        platform::LanguagePreferences(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    // The most wanted language the app has a values file for, else the most wanted one.
    for (const int code : wanted)
        for (const std::string& values : localesAssets)
            if (LanguageCodeOfValuesFile(values) == code) return code;
    return wanted.front();
}

void LocalesAPI::SetAssets(std::optional<std::string> keysText, std::vector<std::string> valuesTexts) {
    localesKeysAsset = std::move(keysText);
    localesAssets = std::move(valuesTexts);
    // New files mean new ids: the keys are read again at the next load.
    State().keysLoaded = false;
}

void LocalesAPI::ResetForTests() {
    TEST_firstRunLocale = -1;
    localesKeysAsset.reset();
    localesAssets.clear();
    currentLocale = 0;
    isLocaled = false;
    OnLocaled.Clear();
    State() = Tables{};
    LanguageOverride().reset();
}

void LocalesAPI::LoadKeys() {
    Tables& t = State();
    t.keys = localesKeysAsset ? SplitLocaleLines(*localesKeysAsset) : std::vector<std::string>{};
    t.idByKey.clear();
    t.idByKey.reserve(t.keys.size());
    // try_emplace keeps the first line of a key that occurs twice.
    for (std::size_t i = 0; i < t.keys.size(); ++i) t.idByKey.try_emplace(t.keys[i], static_cast<int>(i));
    t.keysLoaded = true;
}

void LocalesAPI::LoadDefaultLocale() {
    Tables& t = State();
    t.values = SplitLocaleLines(localesAssets.front());
    // Lines past the last key have no id; dropping them keeps the overlay short.
    if (t.values.size() > t.keys.size()) t.values.resize(t.keys.size());
}

void LocalesAPI::LoadCurrentLocale() {
    if (currentLocale == 0) return;
    Tables& t = State();
    std::vector<std::string> lines = SplitLocaleLines(localesAssets[static_cast<std::size_t>(currentLocale)]);
    const std::size_t n = std::min(lines.size(), t.values.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!lines[i].empty()) t.values[i] = std::move(lines[i]);
}

int LocalesAPI::GetLocaleFromSystemLanguage() {
    const int system = SystemLanguage();
    if (system == kLanguageUndetermined) return 0;
    for (std::size_t i = 0; i < localesAssets.size(); ++i)
        if (LanguageCodeOfValuesFile(localesAssets[i]) == system) return static_cast<int>(i);
    return 0;
}

void LocalesAPI::CheckTables() {
    const std::size_t keyCount = State().keys.size();
    const std::size_t defaultLines = LineCount(localesAssets.front());
    if (defaultLines < keyCount)
        Log::Debug("[LocalesAPI] Values file 0 has " + std::to_string(defaultLines) + " lines for " +
                   std::to_string(keyCount) + " keys; the keys past its end show *null*");
    for (std::size_t i = 1; i < localesAssets.size(); ++i) {
        // An empty text stands for a file its reader already reported; a file without its
        // code line is most likely one whose lines all sit one id too early.
        const std::string& text = localesAssets[i];
        const std::size_t lineBreak = text.find('\n');
        if (!text.empty() &&
            (lineBreak == std::string::npos || !ParseLanguageCode(std::string_view(text).substr(0, lineBreak))))
            Log::Debug("[LocalesAPI] Values file " + std::to_string(i) +
                       " has no language code in line 0; the system language never chooses it");
        const std::size_t lines = LineCount(localesAssets[i]);
        if (lines > defaultLines)
            Log::Debug("[LocalesAPI] Values file " + std::to_string(i) + " has " + std::to_string(lines) +
                       " lines, more than the default's " + std::to_string(defaultLines) +
                       "; the extra lines are ignored");
    }
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kLocalesAPISurface = platform::ScriptSurface("LocalesAPI")
    .Op("Initialize", &LocalesAPI::Initialize)
    .Op("Setlocale", &LocalesAPI::Setlocale)
    .Op("SetNextLocale", &LocalesAPI::SetNextLocale)
    .Op("SetPrevLocale", &LocalesAPI::SetPrevLocale)
    .Op("GetIdFromKey", &LocalesAPI::GetIdFromKey)
    .Op("GetValueFromId", &LocalesAPI::GetValueFromId)
    .Op("GetValueFromKey", &LocalesAPI::GetValueFromKey)
    .Field("currentLocale", &LocalesAPI::currentLocale)
    .Field("isLocaled", &LocalesAPI::isLocaled);
}  // namespace

}  // namespace ruler::locale
