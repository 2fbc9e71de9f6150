#include "locale/locales_custom.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include <unicode/ustring.h>

#include "locale/locales_api.h"
#include "platform/world/assets.h"
#include "platform/world/input_file.h"
#include "platform/runtime/log.h"

namespace ruler::locale {
namespace {

using platform::Log;

// Whether the bytes are UTF-8 text: well formed, and with no control characters but tab and
// line breaks. Anything else is a damaged or foreign file whose lines would show as garbage.
bool IsText(std::string_view text, std::string& why) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            why = "binary bytes, not text";
            return false;
        }
    }
    UErrorCode err = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<int32_t>(text.size()), &err);
    if (err == U_INVALID_CHAR_FOUND || err == U_ILLEGAL_CHAR_FOUND) {
        why = "not UTF-8 text";
        return false;
    }
    return true;
}

// The whole text of a file with a leading UTF-8 byte-order mark dropped, or the reason it
// could not be had (also when it is not text).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string& why) {
    std::optional<std::string> text = platform::ReadInputFile(path, why, true);
    if (!text) return std::nullopt;
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    if (!IsText(*text, why)) return std::nullopt;
    return text;
}

}  // namespace

LocalesCustom::LocalesCustom() : folder(DefaultFolder()), localesAssets(ShippedLocaleFiles()) {}

const std::vector<std::string>& LocalesCustom::ShippedLocaleFiles() {
    static const std::vector<std::string> files{
        "en.txt", "de.txt", "fr.txt", "es.txt", "it.txt", "pt-BR.txt", "pl.txt",
        "tr.txt", "ru.txt", "ar.txt", "ja.txt", "ko.txt", "zh-Hans.txt", "zh-Hant.txt",
    };
    return files;
}

std::filesystem::path LocalesCustom::DefaultFolder() { return platform::AssetDir() / "locales"; }

void LocalesCustom::Awake() {
    LocalesAPI::TEST_firstRunLocale = TEST_firstRunLocale;

    std::string why;
    std::optional<std::string> keys = ReadTextFile(folder / localesKeysAsset, why);
    std::string missing = keys ? std::string{} : (folder / localesKeysAsset).string() + " (" + why + ")";
    std::vector<std::string> values;
    values.reserve(localesAssets.size());
    for (std::size_t i = 0; i < localesAssets.size() && missing.empty(); ++i) {
        const std::filesystem::path path = folder / localesAssets[i];
        if (std::optional<std::string> text = ReadTextFile(path, why)) {
            values.push_back(std::move(*text));
        } else if (i == 0) {
            missing = path.string() + " (" + why + ")";
        } else {
            // Kept as an empty file so the indices of the later locales (and the one stored
            // on the first run) stay put; it shows the default texts.
            Log::Debug("[LocalesCustom] Locale file " + path.string() + " unreadable (" + why +
                       "); it falls back to the default locale");
            values.emplace_back();
        }
    }
    if (localesAssets.empty()) missing = folder.string() + " (no values files configured)";

    if (!missing.empty()) {
        const std::string message = "[LocalesCustom] Locale tables missing: " + missing +
                                    "; interface texts keep their built-in text (check the assets/locales folder)";
        Log::Debug(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        LocalesAPI::SetAssets(std::nullopt, {});
        return;
    }
    LocalesAPI::SetAssets(std::move(keys), std::move(values));
}

void LocalesCustom::Start() { LocalesAPI::Initialize(); }

}  // namespace ruler::locale
