/*
 * Turns one finger's or pointer's movement into DragStart and Drag calls, and supplies the steps
 * that the measuring modes share around a drag. A derived mode runs HandleDragInput once per
 * frame, and its own overrides turn the positions into edge movement. The drag's owner in
 * dragFingerId carries over from frame to frame, so a grab, its moves and its release may fall in
 * different calls. An open save window suppresses grabs, moves and key nudges alike.
 */
#include "modes/measuring_mode.h"

#include <algorithm>

#include "modes/main_controller.h"
#include "platform/drawing/accessibility.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "ruler/arrow_key_nudge.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {

using platform::Input;
using platform::TouchPhase;
using platform::Vec2;
using scale::RulerCanvas;

namespace {
// 8 × dt reaches 1 at this frame time.
constexpr float kLongestAnimationFrame = 0.125f;
}  // namespace

// Closes 8 × dt of the gap per call: from 100 towards 0 with dt 0.025 the factor is -0.2 and the
// result 80. At the capped dt the factor is exactly -1, which gives the target.
float MeasuringMode::Approach(float value, float target, float dt) {
    return value + (value - target) * std::min(dt, kLongestAnimationFrame) * (-8.0f);
}

Vec2 MeasuringMode::Approach(Vec2 value, Vec2 target, float dt) {
    return value + (value - target) * std::min(dt, kLongestAnimationFrame) * (-8.0f);
}

// The sign of the length survives. With isInch set, dpi 160 and correction 1, 320 pixels give 2.
float MeasuringMode::PixelsToUnits(float pixels) {
    return pixels / (RulerCanvas::isInch ? RulerCanvas::dpi : RulerCanvas::dpc) / RulerCanvas::correction;
}

void MeasuringMode::HandleDragInput() {
    const MainController* main = mainController ? mainController.get() : MainController::Current();
    const bool blocked = main && main->savewindowIsOpen;

    const platform::PointerState pointer = Input::Pointer();
    // The grab comes before the move test, so a pointer that is down and held in the same frame
    // gets both calls. The modes set pointerPosPrev in DragStart, which makes that first Drag a
    // zero step.
    if (dragFingerId == -1 && !blocked && pointer.down) {
        dragFingerId = 0;
        DragStart(pointer.position);
    }
    if (dragFingerId == 0 && !blocked && pointer.held) Drag(pointer.position);
    if (dragFingerId == 0 && pointer.up) dragFingerId = -1;

    // The owner is tested anew for each touch, so once one touch ends the drag, a later one in the
    // list that has just begun can take it in the same frame.
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const platform::Touch& touch = Input::GetTouch(i);
        if (dragFingerId == -1 && !blocked && touch.phase == TouchPhase::Began) {
            dragFingerId = touch.fingerId;
            DragStart(touch.position);
        }
        const bool held = touch.fingerId == dragFingerId;
        if (held && !blocked && (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary))
            Drag(touch.position);
        if (held && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) dragFingerId = -1;
    }
}

Vec2 MeasuringMode::KeyNudge() const {
    const MainController* main = mainController ? mainController.get() : MainController::Current();
    if (main && main->savewindowIsOpen) return {};
    return scale::ArrowKeyNudge();
}

void MeasuringMode::FitContainerToScreen() {
    if (!panelMaskContain) return;
    const Vec2 screen{static_cast<float>(platform::Display::Width()), static_cast<float>(platform::Display::Height())};
    // The modes call this on every LateUpdate; the early return limits the strip realignment to
    // frames where the size really changed.
    if (panelMaskContain->SizeDelta() == screen) return;
    panelMaskContain->SetSizeDelta(screen);
    // The white strips inside moved with the container: put them back on their dark copies.
    if (RulerCanvas* ruler = RulerCanvas::Current()) ruler->AlignWhiteStrips();
}

void MeasuringMode::SpeakMeasurement(std::string_view value, const platform::Label* unit, std::string_view value2,
                                     const platform::Label* unit2) {
    spoken_.assign(value);
    if (unit) spoken_.append(" ").append(unit->GetText());
    if (!value2.empty()) {
        spoken_.append(", ").append(value2);
        if (unit2) spoken_.append(" ").append(unit2->GetText());
    }
    platform::Accessibility::SetMeasurement(spoken_);
}

void MeasuringMode::DumpDragState(platform::StateWriter& w) const {
    w.Field("dragFingerId", dragFingerId);
    WriteVec2(w, "pointerPos", pointerPos);
    WriteVec2(w, "pointerPosPrev", pointerPosPrev);
}

void WriteVec2(platform::StateWriter& w, const char* name, Vec2 v) {
    w.BeginArray(name);
    w.Field("", v.x);
    w.Field("", v.y);
    w.EndArray();
}

}  // namespace ruler::modes
