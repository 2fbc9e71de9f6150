#pragma once
// On the button that opens the level (a mode that reads the accelerometer): while a press on
// it is held, the input says the accelerometer is about to be wanted. A browser may ask the
// user for the motion sensor only inside the handler of a tap's own end, which runs before the
// app has seen that end and opened the level; knowing the press is on this button, the page
// asks right there.
#include "platform/runtime/component.h"

namespace ruler::modes {

class SensorModeButton : public platform::Component {
public:
    const char* ClassName() const override { return "SensorModeButton"; }

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace ruler::modes
