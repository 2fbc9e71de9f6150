#pragma once
// The look the interface is drawn in: light, dark or high contrast. The user chooses one of
// them or "system" (the stored preference `theme`); "system" takes what the desktop or the
// browser prefers, as the platform reports it, and light until it does (headless runs never
// ask, so they stay light unless told otherwise). Drawers read their colours through the
// current palette at draw time, so a change shows on the next frame everywhere.
#include <optional>
#include <string_view>

#include "platform/drawing/palette.h"

namespace ruler::platform {

enum class Look { Light, Dark, Contrast };

class Theme {
public:
    static Look Current() { return current_; }
    static const Palette& Colors() { return PaletteOf(current_); }
    static const Palette& PaletteOf(Look look);

    // "light", "dark", "contrast"; and back (nothing for another text).
    static std::string_view NameOf(Look look);
    static std::optional<Look> LookNamed(std::string_view name);

    // The user's choice: a look's name or "system". An unknown text changes nothing and
    // gives false.
    static bool Set(std::string_view choice);
    static bool FollowsSystem() { return followsSystem_; }
    // What the system prefers, as the platform learns it; shown while the choice is "system".
    static void SetSystemLook(Look look);
    static Look SystemLook() { return systemLook_; }

    // Back to a fresh process's state (tests).
    static void Reset();

private:
    static void Show(Look look);

    static inline Look current_ = Look::Light;
    static inline Look systemLook_ = Look::Light;
    static inline bool followsSystem_ = true;
};

}  // namespace ruler::platform
