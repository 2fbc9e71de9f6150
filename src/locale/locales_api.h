#pragma once
// The locale tables: one keys file and one values file per locale, the first values file
// being the default that fills every gap. Holds the current locale, answers lookups by key
// or id, and raises OnLocaled after every load so localised labels refresh themselves.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/callback_list.h"

namespace ruler::locale {

class LocalesAPI {
public:
    // Locale index forced on the first run; -1 chooses from the system language.
    static inline int TEST_firstRunLocale = -1;
    // Text of the keys file; absent when it could not be read.
    static inline std::optional<std::string> localesKeysAsset;
    // Texts of the values files; index 0 is the default locale.
    static inline std::vector<std::string> localesAssets;
    // Index into localesAssets of the locale in use.
    static inline int currentLocale = 0;
    // The tables are loaded; false until the first Setlocale finishes.
    static inline bool isLocaled = false;
    // Raised after every load of a locale.
    static inline platform::CallbackList<> OnLocaled;

    // Chooses the locale (first run: from TEST_firstRunLocale or the system language, then
    // stored; later runs: the stored index), loads the keys and the locale.
    static void Initialize();
    // Makes `locale` current, reloads the values and raises OnLocaled. Not stored.
    static void Setlocale(int locale);
    // Step with wrap-around, then load.
    static void SetNextLocale();
    static void SetPrevLocale();

    // The key's id, or -1 (also before loading). A hash lookup.
    static int GetIdFromKey(std::string_view key);
    // The text for an id, or "*null*".
    static std::string GetValueFromId(int id);
    // The text for a key, or "*null*" for an absent key or before loading.
    static std::string GetValueFromKey(std::string_view key);
    // The same texts appended to `out`, without a temporary string (label refreshes).
    static void AppendValueFromId(std::string& out, int id);
    static void AppendValueFromKey(std::string& out, std::string_view key);

    // Lines of the keys file (the key's line number is its id), and the values of the
    // current locale by id.
    static const std::vector<std::string>& LocaleKeys();
    static const std::vector<std::string>& LocaleValues();
    static int LocaleCount() { return static_cast<int>(localesAssets.size()); }

    // The system language code a first run chooses from: the --lang override when set,
    // else the desktop's locale (LC_ALL, LC_MESSAGES, LANG). An override outside 0..42
    // counts as 42 ("not determined").
    static void SetSystemLanguageOverride(int code);
    static void ClearSystemLanguageOverride();
    static int SystemLanguage();

    // Hands over the files' texts; what LocalesCustom does at creation. Also the entry
    // point for feeding arbitrary bytes to the loader (then Initialize and look things up).
    static void SetAssets(std::optional<std::string> keysText, std::vector<std::string> valuesTexts);

    // Back to the state at process start: no files, not loaded, no callbacks, no override.
    static void ResetForTests();

private:
    static void LoadKeys();
    static void LoadDefaultLocale();
    static void LoadCurrentLocale();
    static int GetLocaleFromSystemLanguage();
    // Logs one line per file that breaks the tables' requirements (checked once per
    // Initialize, not on every switch).
    static void CheckTables();
};

}  // namespace ruler::locale
