#include "platform/harness/stored_theme.h"

#include <string>

#include "platform/drawing/theme.h"
#include "platform/harness/script_surface.h"
#include "platform/world/setting.h"

namespace ruler::platform {

void ApplyStoredTheme() {
    if (!Theme::Set(kThemeChoice.Get())) Theme::Set("system");
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const ScriptSurface kThemeSurface = ScriptSurface("Theme")
    .Op("Set", +[](std::string choice) { return Theme::Set(choice); })
    .Op("Current", +[] { return std::string(Theme::NameOf(Theme::Current())); })
    .Op("FollowsSystem", &Theme::FollowsSystem);
}  // namespace

}  // namespace ruler::platform
