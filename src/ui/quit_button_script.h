#pragma once
// Quits the app; the store is saved first so nothing acknowledged is lost.
#include "platform/bridge.h"
#include "platform/component.h"
#include "platform/prefs.h"
#include "platform/script_surface.h"

namespace ruler::ui {

class QuitButtonScript : public platform::Component {
public:
    const char* ClassName() const override { return "QuitButtonScript"; }
    void QuitButtonPressed() {
        platform::Prefs::Save();
        platform::Bridge::Quit();
    }
};

// What scripts reach by name (see platform/script_surface.h); this class has no source
// file, so the declaration is inline here.
inline const platform::ScriptSurface kQuitButtonScriptSurface =
    platform::ScriptSurface("QuitButtonScript").Op("QuitButtonPressed", &QuitButtonScript::QuitButtonPressed);

}  // namespace ruler::ui
