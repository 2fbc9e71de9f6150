#include "platform/runtime/input.h"

#include <strings.h>

namespace ruler::platform {

PointerState Input::Pointer() {
    if (!simulateMouseWithTouches_ || touches_.empty() || mouse_.held || mouse_.up) return mouse_;
    // Emulation: the first touch acts as the primary button.
    const Touch& t = touches_.front();
    PointerState p;
    p.position = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    p.up = !p.held;
    return p;
}

bool Input::GetKeyDown(std::string_view name, int mods) {
    for (const KeyPress& k : keys_)
        if (k.mods == mods && k.name.size() == name.size() &&
            strncasecmp(k.name.data(), name.data(), name.size()) == 0)
            return true;
    return false;
}

}  // namespace ruler::platform
