/*
 * Sums this frame's arrow presses into one vector, so opposite keys cancel out.
 */
#include "ruler/arrow_key_nudge.h"

#include "platform/runtime/input.h"

namespace ruler::scale {

using platform::Input;
using platform::Vec2;

Vec2 ArrowKeyNudge() {
    Vec2 nudge;
    for (const platform::KeyPress& k : Input::KeysDown()) {
        // Presses with any modifier other than plain Shift are skipped, leaving such combinations
        // without effect here.
        if (k.mods != platform::kModNone && k.mods != platform::kModShift) continue;
        const float step = k.mods == platform::kModShift ? 10.0f : 1.0f;
        if (k.name == "Right") nudge.x += step;
        else if (k.name == "Left") nudge.x -= step;
        else if (k.name == "Up") nudge.y += step;
        else if (k.name == "Down") nudge.y -= step;
    }
    return nudge;
}

}  // namespace ruler::scale
