#pragma once
// Segment mode: a shaded span from the screen's left edge to an edge the user drags, with
// its length beside the edge (a dark label outside the span, a white copy inside it).
#include <string>

#include "modes/measuring_mode.h"
#include "platform/widgets.h"

namespace ruler::modes {

class Mode2Controller : public MeasuringMode {
public:
    Mode2Controller();
    const char* ClassName() const override { return "Mode2Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Resets the span to the full width and starts it easing to two thirds.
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
    float panelXToTarget = 0;
    bool isStartAnim = false;

protected:
    void LateUpdate() override;
    void DragStart(platform::Vec2 position) override;
    void Drag(platform::Vec2 position) override;
};

}  // namespace ruler::modes
