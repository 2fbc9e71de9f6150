#pragma once
// Two-edge mode: a shaded span between two edges; a touch takes the edge on its side of the
// span's midpoint and moves it. The white copies sit in a container shifted against the
// span, so they stay on the dark ones whatever the span's left edge.
#include <string>

#include "modes/measuring_mode.h"
#include "platform/widgets.h"

namespace ruler::modes {

class Mode3Controller : public MeasuringMode {
public:
    Mode3Controller();
    const char* ClassName() const override { return "Mode3Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Resets the span to the full width; the edges ease to a tenth and two thirds of it.
    void ModeStarted() override;

    // Scene wiring.
    platform::Node* panelMask = nullptr;
    platform::Node* meterTextTr = nullptr;
    platform::Node* meterTextMaskTr = nullptr;
    platform::Label* meterText = nullptr;
    platform::Label* meterTextMask = nullptr;
    platform::Label* meterCmInch = nullptr;
    platform::Label* meterCmInchMask = nullptr;

    float currentValue = 0;
    std::string currentValueString;
    // The unit the value strings were computed in; a unit switch takes effect at the next move.
    bool currentValueIsInch = false;
    float panelXFrom = 0;
    float panelXTo = 0;
    float panelXFromPrev = 0;
    float panelXToPrev = 0;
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
