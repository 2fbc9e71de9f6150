// Locale files: arbitrary bytes as the keys file and two values files, then lookups and
// stepping through the locales.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "locale/locales_api.h"
#include "platform/world/prefs.h"

using ruler::locale::LocalesAPI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool init = [] {
        ruler::platform::Prefs::OpenInMemory();
        return true;
    }();
    (void)init;
    // Three files separated by 0xFF bytes.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && parts.size() < 3) parts.emplace_back();
        else parts.back() += static_cast<char>(data[i]);
    }
    LocalesAPI::ResetForTests();
    ruler::platform::Prefs::DeleteAll();
    std::vector<std::string> values(parts.begin() + 1, parts.end());
    LocalesAPI::SetAssets(parts[0], values);
    LocalesAPI::Initialize();
    for (const auto& key : LocalesAPI::LocaleKeys()) (void)LocalesAPI::GetValueFromKey(key);
    (void)LocalesAPI::GetValueFromKey("ruler.resultSaved");
    LocalesAPI::SetNextLocale();
    LocalesAPI::SetPrevLocale();
    LocalesAPI::SetPrevLocale();
    (void)LocalesAPI::GetValueFromId(3);
    return 0;
}
