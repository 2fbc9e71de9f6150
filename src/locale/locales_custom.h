#pragma once
// The scene component that ships the locale files: at creation it reads them from the asset
// folder and hands their texts to LocalesAPI; on start it initialises LocalesAPI. Anything
// that looks texts up at start (the reminder schedule, say) must start after it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/world/input_file.h"

namespace ruler::locale {

class LocalesCustom : public platform::Component {
public:
    LocalesCustom();
    const char* ClassName() const override { return "LocalesCustom"; }

    // Locale index forced on the first run; -1 chooses from the system language.
    int TEST_firstRunLocale = -1;
    // Where the files live (the assets folder's locales unless set).
    std::filesystem::path folder;
    // The keys file and the values files, by name inside `folder`; values index 0 is the
    // default locale. Defaults to the shipped set.
    std::string localesKeysAsset = "keys.txt";
    std::vector<std::string> localesAssets;

    // The values files that ship, in the order the settings page steps through them.
    static const std::vector<std::string>& ShippedLocaleFiles();
    static std::filesystem::path DefaultFolder();

    // Files larger than this are not locale tables; they are read as missing.
    static constexpr std::uintmax_t kMaxFileBytes = platform::kMaxInputFileBytes;

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace ruler::locale
