#pragma once
// Two-edge mode: a shaded span between two edges; a touch takes the edge on its side of the
// span's midpoint and moves it. The white copies sit in a container shifted against the
// span, so they stay on the dark ones whatever the span's left edge.
#include "modes/span_mode.h"

namespace ruler::modes {

class Mode3Controller : public SpanMode {
public:
    const char* ClassName() const override { return "Mode3Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Resets the span to the full width; the edges ease to a tenth and two thirds of it.
    void ModeStarted() override;

    float panelXFromTarget = 0;
    float panelXToTarget = 0;
    bool isStartAnimFrom = false;
    bool isStartAnimTo = false;
    // Edge the drag holds: 0 the left (panelXFrom), 1 the right (panelXTo).
    int dragSide = 0;

protected:
    void LateUpdate() override;
    void DragStart(platform::Vec2 position) override;
    void Drag(platform::Vec2 position) override;
};

}  // namespace ruler::modes
