#pragma once
// Two-axis mode: a shaded rectangle whose width and height are measured at once. A touch
// takes, in each axis, the edge on its side of the rectangle's centre and moves that corner.
// The rectangle is kept in top-down coordinates (y from the top of the screen); the height
// shows to its right and the width below it.
#include <string>

#include "modes/measuring_mode.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/object.h"

namespace ruler::modes {

class Mode4Controller : public MeasuringMode {
public:
    Mode4Controller();
    const char* ClassName() const override { return "Mode4Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Resets the rectangle to the whole screen; it eases to (W/10, H/10)-(2W/3, 4H/5).
    void ModeStarted() override;
    scale::ModeValues ValuesToSave() const override {
        return {2, currentValueXString, currentValueYString, currentValueIsInch};
    }

    // Scene wiring.
    platform::Ref<platform::Node> panelMask;
    platform::Ref<platform::Node> meterTextTr;  // height label, right of the rectangle
    platform::Ref<platform::Node> meterTextMaskTr;
    platform::Ref<platform::Node> meterTextYTr;  // width label, below the rectangle
    platform::Ref<platform::Node> meterTextMaskYTr;
    platform::Ref<platform::Label> meterText;
    platform::Ref<platform::Label> meterTextMask;
    platform::Ref<platform::Label> meterTexty;
    platform::Ref<platform::Label> meterTextMasky;
    platform::Ref<platform::Label> meterCmInch;
    platform::Ref<platform::Label> meterCmInchMask;
    platform::Ref<platform::Label> meterCmInchy;
    platform::Ref<platform::Label> meterCmInchMasky;

    float currentValueX = 0;
    std::string currentValueXString;
    float currentValueY = 0;
    std::string currentValueYString;
    // The unit the value strings were computed in; a unit switch takes effect at the next move.
    bool currentValueIsInch = false;
    platform::Vec2 panelFrom, panelTo;
    platform::Vec2 panelFromPrev, panelToPrev;
    platform::Vec2 panelFromTarget, panelToTarget;
    bool isStartAnimFrom = false;
    bool isStartAnimTo = false;
    // Edges the drag holds: x 0 the left, 1 the right; y 0 the top, 1 the bottom.
    int dragSideX = 0;
    int dragSideY = 0;

protected:
    void LateUpdate() override;
    void DragStart(platform::Vec2 position) override;
    void Drag(platform::Vec2 position) override;

private:
    // Screen position (origin bottom-left) to the mode's top-down coordinates.
    static platform::Vec2 TopDown(platform::Vec2 position);
};

}  // namespace ruler::modes
