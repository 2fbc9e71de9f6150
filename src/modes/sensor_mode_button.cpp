#include "modes/sensor_mode_button.h"

#include "platform/drawing/widgets.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/drawing/ui_events.h"

namespace ruler::modes {

using platform::Input;

void SensorModeButton::Update() {
    const platform::Button* button = GetNode() ? GetNode()->GetComponent<platform::Button>() : nullptr;
    Input::SetAccelerometerAboutToBeWanted(button && platform::UiEvents::IsHeld(*button));
}

// The home page goes (the level opened, or another page): no press on the button is held.
void SensorModeButton::OnDisable() { Input::SetAccelerometerAboutToBeWanted(false); }

}  // namespace ruler::modes
