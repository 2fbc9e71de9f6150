#pragma once
// What the segment, two-edge and two-axis modes share. Input: one finger (or the primary
// pointer, which counts as finger 0) holds the drag from the frame it begins until it is
// released; other fingers are ignored for their whole life. While a dialog page is open
// (MainController::savewindowIsOpen) nothing starts or moves, but a release still frees the
// drag. Also the opening animation's step and the pixels-to-units conversion.
#include "ruler/fixed_number_text.h"
#include "ruler/mode_controller_base.h"
#include <string>
#include <string_view>

#include "platform/drawing/widgets.h"
#include "platform/runtime/object.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {
class StateWriter;
}

namespace ruler::modes {

class MainController;

class MeasuringMode : public scale::ModeController {
public:
    // Scene wiring: the source of savewindowIsOpen (MainController::Current() when unset).
    platform::Ref<MainController> mainController;
    // The container of the white copies inside the shaded panel; it spans the screen.
    platform::Ref<platform::Node> panelMaskContain;

    // Finger that holds the drag; -1 when none does, which is also how a run starts.
    int dragFingerId = -1;
    // The grabbing pointer's position now and at the previous grab or move, in the mode's
    // own coordinates.
    platform::Vec2 pointerPos, pointerPosPrev;

    // One step of an opening animation that approaches its target at 8 per second. A frame
    // longer than 1/8 s lands on the target instead of overshooting it.
    static float Approach(float value, float target, float dt);
    static platform::Vec2 Approach(platform::Vec2 value, platform::Vec2 target, float dt);
    // A length in pixels in the displayed unit (centimetres or inches), calibration included.
    static float PixelsToUnits(float pixels);

protected:
    // This frame's pointer steps, then each touch's, calling DragStart and Drag.
    void HandleDragInput();
    // This frame's arrow-key nudge of the dragged edge in screen pixels (y up): one pixel a
    // press, ten with Shift; none while a dialog page is open.
    platform::Vec2 KeyNudge() const;
    // Keeps the white copies' container as large as the screen (which a window may resize),
    // so copies anchored in it sit where the dark ones do, and the white strips it holds
    // back on their dark copies after a resize.
    void FitContainerToScreen();
    virtual void DragStart(platform::Vec2 position) = 0;
    virtual void Drag(platform::Vec2 position) = 0;

    void DumpDragState(platform::StateWriter& w) const;
    // Hands the shown value with its unit (and a second one, in the two-axis mode) to a
    // screen reader; called where the value labels change.
    void SpeakMeasurement(std::string_view value, const platform::Label* unit, std::string_view value2 = {},
                          const platform::Label* unit2 = nullptr);

    // Formats the value labels (each mode keeps its own buffer).
    scale::FixedNumberText numberText;

private:
    std::string spoken_;  // reused: the value changes on every frame of a drag
};


// A vector as a two-element array, the way the dump writes positions.
void WriteVec2(platform::StateWriter& w, const char* name, platform::Vec2 v);

}  // namespace ruler::modes
