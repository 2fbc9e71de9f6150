#pragma once
// Deactivates its own node (bound to a control or the end of an animation).
#include "platform/runtime/component.h"
#include "platform/runtime/node.h"
#include "platform/harness/script_surface.h"

namespace ruler::ui {

class SetActiveScript : public platform::Component {
public:
    const char* ClassName() const override { return "SetActiveScript"; }
    void __SetActiveFalse() { GetNode()->SetActive(false); }  // NOLINT: the name is the binding's
};

// What scripts reach by name (see platform/harness/script_surface.h); this class has no source
// file, so the declaration is inline here.
inline const platform::ScriptSurface kSetActiveScriptSurface =
    platform::ScriptSurface("SetActiveScript").Op("__SetActiveFalse", &SetActiveScript::__SetActiveFalse);

}  // namespace ruler::ui
