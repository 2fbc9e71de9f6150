/*
 * Drives a span whose left edge is set to 0 at the start and whose right edge, panelXTo, follows
 * an opening animation, a drag or the arrow keys. ModeStarted sets the start and target;
 * LateUpdate then eases, applies input and finally passes the result to UpdateSpan. A grab or a
 * nudge ends the animation for good, so it cannot pull the edge away from the user.
 */
#include "modes/mode2_controller.h"

#include <cmath>

#include "platform/world/display.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"
#include "platform/harness/script_surface.h"

namespace ruler::modes {

using platform::Display;
using platform::Vec2;

void Mode2Controller::ModeStarted() {
    StartSpan();
    const int w = Display::Width();
    isStartAnim = true;
    panelXFrom = 0;
    panelXTo = static_cast<float>(w);
    // On a 1080 pixel wide screen the edge goes from 1080 to 720; a first frame of 1/60 s brings
    // it to 1032.
    panelXToTarget = static_cast<float>(w) / 3 * 2;
}

void Mode2Controller::DragStart(Vec2 position) {
    pointerPos = position;
    isStartAnim = false;
    pointerPosPrev = position;
}

void Mode2Controller::Drag(Vec2 position) {
    pointerPos = position;
    const Vec2 delta = pointerPos - pointerPosPrev;
    pointerPosPrev = pointerPos;
    panelXTo += delta.x;
}

void Mode2Controller::LateUpdate() {
    FitContainerToScreen();
    if (isStartAnim) {
        panelXTo = Approach(panelXTo, panelXToTarget, platform::Time::UnscaledDeltaTime());
        // Each short step closes only part of the gap, so the last half pixel is snapped to end
        // the animation.
        if (std::fabs(panelXTo - panelXToTarget) < 0.5f) {
            panelXTo = panelXToTarget;
            isStartAnim = false;
        }
    }
    HandleDragInput();
    if (const float nudge = KeyNudge().x; nudge != 0) {
        isStartAnim = false;
        panelXTo += nudge;
    }
    UpdateSpan(true);
}

void Mode2Controller::DumpState(platform::StateWriter& w) const {
    w.Field("currentValue", currentValue);
    w.Field("currentValueString", std::string_view(currentValueString));
    w.Field("panelXFrom", panelXFrom);
    w.Field("panelXTo", panelXTo);
    w.Field("panelXToTarget", panelXToTarget);
    w.Field("isStartAnim", isStartAnim);
    DumpDragState(w);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMode2ControllerSurface = platform::ScriptSurface("Mode2Controller")
    .Op("ModeStarted", &Mode2Controller::ModeStarted);
}  // namespace

}  // namespace ruler::modes
