#pragma once
// One setting as a value: its key, its type and its default, with the typed read (and, for
// stored preferences, the write) that goes with them. The declarations themselves are the
// app's table (config/settings_table.h); the platform only knows the shapes.
//
// A shipped setting is read from assets/settings.json overlaid by --settings FILE
// (platform::Settings); a stored preference lives in the preferences store
// (platform::Prefs). A missing value, or one of another type, reads as the default.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform {

// Shipped settings: read-only for the whole run.
struct ShippedBool {
    std::string_view key;
    bool fallback;
    bool Get() const;
};
struct ShippedText {
    std::string_view key;
    std::string_view fallback;
    std::string Get() const;
};
struct ShippedTextList {  // absent or not a list: empty; items that are not text are left out
    std::string_view key;
    std::vector<std::string> Get() const;
};

// Stored preferences. Set answers as Prefs does: false when the store refused the write.
struct StoredInt {
    std::string_view key;
    int fallback;
    int Get() const;
    bool Set(int value) const;
    bool IsStored() const;
};
struct StoredFloat {
    std::string_view key;
    float fallback;
    float Get() const;
    bool Set(float value) const;
    bool IsStored() const;
    bool Delete() const;
};
struct StoredText {
    std::string_view key;
    std::string_view fallback;
    std::string Get() const;
    bool Set(std::string_view value) const;
    bool IsStored() const;
};
// On or off, kept as the integer 1 or 0; any other stored number reads as off.
struct StoredBool {
    std::string_view key;
    bool fallback;
    bool Get() const;
    bool Set(bool value) const;
};
// One of a fixed list of words, kept as the word. A stored word not in the list (an older or
// newer build's, or a hand-edited store) reads as the default.
struct StoredChoice {
    std::string_view key;
    std::span<const std::string_view> choices;
    std::string_view fallback;
    std::string_view Get() const;
    // Refused (false, nothing written) for a word not in the list.
    bool Set(std::string_view value) const;
    // The position of Get() in the list.
    std::size_t Index() const;
};

}  // namespace ruler::platform

namespace ruler::platform {
// The settings the platform reads itself; the app's table lists them with the rest.
// The app's name, as the desktop's notifications give it.
inline constexpr ShippedText kDisplayName{"displayName", "Ruler"};
// The look the user chose on the settings page ("system": the desktop's or the browser's).
inline constexpr std::array<std::string_view, 4> kThemeChoices{"light", "dark", "contrast", "system"};
inline constexpr StoredChoice kThemeChoice{"theme", kThemeChoices, "system"};
}  // namespace ruler::platform
