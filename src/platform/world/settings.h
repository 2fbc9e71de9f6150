#pragma once
// Build flags and settings: assets/settings.json overlaid by --settings FILE. Typed reads
// take a default that is returned when the key is absent or of another type.
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform {

class Settings {
public:
    // Loads the defaults file and then the overlay (either may be empty). Returns false and
    // sets `error` when a file exists but is not a JSON object.
    static bool Load(const std::string& defaultsPath, const std::string& overlayPath, std::string& error);
    static void LoadFromText(std::string_view jsonText);  // for tests
    static bool GetBool(std::string_view key, bool fallback);
    static int GetInt(std::string_view key, int fallback);
    static double GetDouble(std::string_view key, double fallback);
    static std::string GetString(std::string_view key, std::string_view fallback);
    static std::vector<std::string> GetStringList(std::string_view key);
};

}  // namespace ruler::platform
