#pragma once
// Quits the app; the store is saved first so nothing acknowledged is lost.
#include "platform/world/bridge.h"
#include "platform/runtime/component.h"
#include "platform/world/prefs.h"
#include "platform/harness/script_surface.h"

namespace ruler::ui {

class QuitButtonScript : public platform::Component {
public:
    const char* ClassName() const override { return "QuitButtonScript"; }
    void QuitButtonPressed() {
        platform::Prefs::Save();
        platform::Bridge::Quit();
    }
};

// What scripts reach by name (see platform/harness/script_surface.h); this class has no source
// file, so the declaration is inline here.
inline const platform::ScriptSurface kQuitButtonScriptSurface =
    platform::ScriptSurface("QuitButtonScript").Op("QuitButtonPressed", &QuitButtonScript::QuitButtonPressed);

}  // namespace ruler::ui
