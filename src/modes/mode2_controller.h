#pragma once
// Segment mode: a shaded span from the screen's left edge to an edge the user drags, with
// its length beside the edge (a dark label outside the span, a white copy inside it).
#include "modes/span_mode.h"

namespace ruler::modes {

class Mode2Controller : public SpanMode {
public:
    const char* ClassName() const override { return "Mode2Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Resets the span to the full width and starts it easing to two thirds.
    void ModeStarted() override;

    float panelXToTarget = 0;
    bool isStartAnim = false;

protected:
    void LateUpdate() override;
    void DragStart(platform::Vec2 position) override;
    void Drag(platform::Vec2 position) override;
};

}  // namespace ruler::modes
