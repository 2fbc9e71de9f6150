/*
 * Moves two edges, panelXFrom and panelXTo, by animation, drag or arrow keys, and keeps the left
 * one from passing the right. DragStart picks the edge by the span's midpoint and records it in
 * dragSide, which Drag and the key nudge both follow. LateUpdate eases first, then applies input,
 * then calls UpdateSpan, so the span is updated from the edges as this frame's input left them.
 */
#include "modes/mode3_controller.h"

#include <cmath>
#include <utility>

#include "platform/world/display.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"
#include "platform/harness/script_surface.h"

namespace ruler::modes {

using platform::Display;
using platform::Vec2;

void Mode3Controller::ModeStarted() {
    StartSpan();
    const int w = Display::Width();
    isStartAnimTo = true;
    isStartAnimFrom = true;
    panelXFrom = 0;
    panelXFromTarget = static_cast<float>(w) / 10;
    panelXTo = static_cast<float>(w);
    panelXToTarget = static_cast<float>(w) / 3 * 2;
}

// Both animations stop, even though only one edge is taken; otherwise the other would go on
// sliding during the drag and shift the measured length.
void Mode3Controller::DragStart(Vec2 position) {
    pointerPos = position;
    isStartAnimTo = false;
    isStartAnimFrom = false;
    pointerPosPrev = position;
    const float middle = (panelXTo + panelXFrom) * 0.5f;
    // A touch exactly on the midpoint takes the right edge: with edges at 100 and 700, x = 400
    // gives side 1 and x = 399 gives side 0.
    dragSide = middle <= position.x ? 1 : 0;
}

void Mode3Controller::Drag(Vec2 position) {
    pointerPos = position;
    const Vec2 delta = position - pointerPosPrev;
    pointerPosPrev = position;
    if (dragSide == 1)
        panelXTo += delta.x;
    else
        panelXFrom += delta.x;
    // Crossing: the finger keeps the edge under it, which is now the span's other end.
    if (panelXFrom > panelXTo) {
        // With edges at 290 and 300 and the left one held, a move of 20 gives 310 and 300; the
        // swap makes them 300 and 310 and the held side 1, so the next move still acts on the edge
        // at 310.
        std::swap(panelXFrom, panelXTo);
        dragSide = 1 - dragSide;
    }
}

void Mode3Controller::LateUpdate() {
    FitContainerToScreen();
    const float dt = platform::Time::UnscaledDeltaTime();
    // Each edge has its own flag because their distances differ: at a width of 1000 the right edge
    // travels about 333 pixels and the left one 100, so they can settle in different frames.
    if (isStartAnimTo) {
        panelXTo = Approach(panelXTo, panelXToTarget, dt);
        if (std::fabs(panelXTo - panelXToTarget) < 0.5f) {
            panelXTo = panelXToTarget;
            isStartAnimTo = false;
        }
    }
    if (isStartAnimFrom) {
        panelXFrom = Approach(panelXFrom, panelXFromTarget, dt);
        if (std::fabs(panelXFrom - panelXFromTarget) < 0.5f) {
            panelXFrom = panelXFromTarget;
            isStartAnimFrom = false;
        }
    }
    HandleDragInput();
    if (const float nudge = KeyNudge().x; nudge != 0) {
        // The keys move the edge last held, which is the left one before any touch. Both flags
        // must drop here, or the next frame's easing would undo part of the nudge.
        isStartAnimTo = isStartAnimFrom = false;
        (dragSide == 1 ? panelXTo : panelXFrom) += nudge;
        if (panelXFrom > panelXTo) {
            std::swap(panelXFrom, panelXTo);
            dragSide = 1 - dragSide;
        }
    }
    UpdateSpan(false);
}

void Mode3Controller::DumpState(platform::StateWriter& w) const {
    w.Field("currentValue", currentValue);
    w.Field("currentValueString", std::string_view(currentValueString));
    w.Field("panelXFrom", panelXFrom);
    w.Field("panelXTo", panelXTo);
    w.Field("panelXFromTarget", panelXFromTarget);
    w.Field("panelXToTarget", panelXToTarget);
    w.Field("isStartAnimFrom", isStartAnimFrom);
    w.Field("isStartAnimTo", isStartAnimTo);
    w.Field("dragSide", dragSide);
    DumpDragState(w);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMode3ControllerSurface = platform::ScriptSurface("Mode3Controller")
    .Op("ModeStarted", &Mode3Controller::ModeStarted);
}  // namespace

}  // namespace ruler::modes
