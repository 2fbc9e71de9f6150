#pragma once
// What the segment and two-edge modes share: a shaded span between panelXFrom and panelXTo
// (screen pixels), its length in the displayed unit beside the right edge, drawn dark
// outside the span and as a white copy inside it.
#include <string>

#include "modes/measuring_mode.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/object.h"

namespace ruler::modes {

class SpanMode : public MeasuringMode {
public:
    SpanMode();
    scale::ModeValues ValuesToSave() const override { return {1, currentValueString, {}, currentValueIsInch}; }

    // Scene wiring.
    platform::Ref<platform::Node> panelMask;
    platform::Ref<platform::Node> meterTextTr;
    platform::Ref<platform::Node> meterTextMaskTr;
    platform::Ref<platform::Label> meterText;
    platform::Ref<platform::Label> meterTextMask;
    platform::Ref<platform::Label> meterCmInch;
    platform::Ref<platform::Label> meterCmInchMask;

    float currentValue = 0;
    std::string currentValueString;
    // The unit the value strings were computed in; a unit switch takes effect at the next move.
    bool currentValueIsInch = false;
    float panelXFrom = 0;
    float panelXTo = 0;
    float panelXFromPrev = 0;
    float panelXToPrev = 0;

protected:
    // At the mode's start: the unit labels in the current unit, and an empty panel.
    void StartSpan();
    // After this frame's animation and drag: when an edge moved, clamps both edges to the
    // screen, places the panel and computes and shows the value (`fromScreenEdge`: the length
    // from the screen's left edge to panelXTo, else the span's width). False when nothing moved.
    bool UpdateSpan(bool fromScreenEdge);
};

}  // namespace ruler::modes
