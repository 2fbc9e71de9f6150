#pragma once
// Deactivates its own node (bound to a control or the end of an animation).
#include "platform/component.h"
#include "platform/node.h"

namespace ruler::ui {

class SetActiveScript : public platform::Component {
public:
    const char* ClassName() const override { return "SetActiveScript"; }
    void __SetActiveFalse() { GetNode()->SetActive(false); }  // NOLINT: the name is the binding's
};

}  // namespace ruler::ui
