#pragma once
// What the desktop or the browser prefers for the app's look: dark, high contrast or neither.
// A window run asks once its first frame is on screen, so start-up waits for nothing, and
// again whenever the window takes the focus back. The desktop asks its settings portal over
// the session bus through `gdbus` or `busctl`, else the GTK theme from `gsettings` or
// settings.ini; the browser its colour-scheme and contrast media queries, which it then
// follows. Headless runs never ask. Answers reach the theme on the main thread at the next
// frame's start.
#include <optional>
#include <string_view>

#include "platform/drawing/theme.h"

namespace ruler::platform {

class SystemLook {
public:
    // Main thread, window runs only; a question still under way is not asked again.
    // StopReading waits for it.
    static void StartReading();
    static void StopReading();
    // From any thread: what the system prefers now.
    static void Report(Look look);
    // What the system prefers where it can be read at no cost before the first frame (the
    // browser's media queries); nothing on a desktop, where it is asked after the first frame.
    static std::optional<Look> Immediate();

    // What the answers mean (desktop). The settings portal's reply to reading
    // `color-scheme` ("(<<uint32 1>>,)" from gdbus, "v u 1" from busctl: 1 prefers dark,
    // 2 light, 0 nothing) and `contrast` (1 higher); nothing when it did not answer.
    static std::optional<unsigned> PortalNumber(std::string_view reply);
    // A GTK theme name ("'Adwaita-dark'", "Adwaita:dark") or gsettings' `color-scheme`
    // ("'prefer-dark'"): whether it asks for dark.
    static bool NamesDark(std::string_view value);
    // settings.ini's text: dark when gtk-application-prefer-dark-theme is on or the theme
    // name is a dark one.
    static bool SettingsIniPrefersDark(std::string_view text);

private:
    // StartReading's first step (main thread): from the next frame on, reports are taken.
    static void Listen();
};

}  // namespace ruler::platform
