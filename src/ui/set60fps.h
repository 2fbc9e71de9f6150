#pragma once
// Sets the target frame rate to 60 at start.
#include "platform/world/bridge.h"
#include "platform/runtime/component.h"

namespace ruler::ui {

class set60fps : public platform::Component {
public:
    const char* ClassName() const override { return "set60fps"; }

protected:
    void Start() override { platform::Bridge::SetTargetFrameRate(60); }
};

}  // namespace ruler::ui
