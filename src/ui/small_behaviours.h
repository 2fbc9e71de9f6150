#pragma once
// One-line behaviours bound to controls or run at start.
#include "platform/bridge.h"
#include "platform/component.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/script_surface.h"

namespace ruler::ui {

// Sets the target frame rate to 60 at start.
class set60fps : public platform::Component {
public:
    const char* ClassName() const override { return "set60fps"; }

protected:
    void Start() override { platform::Bridge::SetTargetFrameRate(60); }
};

// Deactivates its own node (bound to a control or the end of an animation).
class SetActiveScript : public platform::Component {
public:
    const char* ClassName() const override { return "SetActiveScript"; }
    void __SetActiveFalse() { GetNode()->SetActive(false); }  // NOLINT: the name is the binding's
};

// Quits the app; the store is saved first so nothing acknowledged is lost.
class QuitButtonScript : public platform::Component {
public:
    const char* ClassName() const override { return "QuitButtonScript"; }
    void QuitButtonPressed() {
        platform::Prefs::Save();
        platform::Bridge::Quit();
    }
};

// What scripts reach by name (see platform/script_surface.h); these classes have no source
// file, so the declarations are inline here.
inline const platform::ScriptSurface kSetActiveScriptSurface =
    platform::ScriptSurface("SetActiveScript").Op("__SetActiveFalse", &SetActiveScript::__SetActiveFalse);
inline const platform::ScriptSurface kQuitButtonScriptSurface =
    platform::ScriptSurface("QuitButtonScript").Op("QuitButtonPressed", &QuitButtonScript::QuitButtonPressed);

}  // namespace ruler::ui
