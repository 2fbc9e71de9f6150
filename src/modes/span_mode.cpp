#include "modes/span_mode.h"

#include <cmath>

#include "locale/locales_api.h"
#include "modes/value_label_room.h"
#include "platform/world/display.h"
#include "platform/runtime/node.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {

using platform::Display;
using scale::RulerCanvas;

SpanMode::SpanMode() { currentValueString.reserve(scale::FixedNumberText::kCapacity); }

void SpanMode::StartSpan() {
    scale::FixedNumberText::Learn();
    const int w = Display::Width();
    if (meterCmInch)
        meterCmInch->SetText(locale::LocalesAPI::GetValueFromKey(RulerCanvas::isInch ? "ruler.inch" : "ruler.cm"));
    if (meterTextMaskTr)
        meterTextMaskTr->SetAnchoredPosition({static_cast<float>(RulerCanvas::isInch ? w - 80 : w - 50), 0});
    if (meterCmInchMask && meterCmInch) meterCmInchMask->SetText(meterCmInch->GetText());
    if (panelMask) panelMask->SetSizeDelta({0, 0});
}

bool SpanMode::UpdateSpan(bool fromScreenEdge) {
    if (panelXFrom == panelXFromPrev && panelXTo == panelXToPrev) return false;

    const float w = static_cast<float>(Display::Width());
    if (panelXTo > w) panelXTo = w;
    if (panelXTo < 0) panelXTo = 0;
    if (panelXFrom > w) panelXFrom = w;
    if (panelXFrom < 0) panelXFrom = 0;

    if (panelMask) {
        panelMask->SetAnchoredPosition({panelXFrom, panelMask->AnchoredPosition().y});
        panelMask->SetSizeDelta({panelXTo - panelXFrom, panelMask->SizeDelta().y});
    }
    panelXFromPrev = panelXFrom;
    panelXToPrev = panelXTo;
    // The white copies stay over the dark ones: their container moves against the panel.
    if (panelMaskContain && panelMask) panelMaskContain->SetAnchoredPosition({-panelMask->AnchoredPosition().x, 0});

    currentValue = PixelsToUnits(fromScreenEdge ? panelXTo : panelXTo - panelXFrom);
    currentValueString.assign(numberText.Format(std::fabs(currentValue), 2));
    currentValueIsInch = RulerCanvas::isInch;
    if (meterText) meterText->SetText(std::string_view(currentValueString));
    if (meterTextMask && meterText) meterTextMask->SetText(std::string_view(meterText->GetText()));
    SpeakMeasurement(currentValueString, meterCmInch.get());

    float x = panelXTo + 250;
    if (x > w - 50) x = w - 50;
    if (meterTextTr) {
        const float y = meterTextTr->AnchoredPosition().y;
        meterTextTr->SetAnchoredPosition({x, y});
        if (meterTextMaskTr) meterTextMaskTr->SetAnchoredPosition({x, y});
        KeepClearOfEdge({meterText.get(), meterCmInch.get(), meterTextMask.get(), meterCmInchMask.get()},
                        *meterTextTr.get(), panelXTo, w);
    }
    return true;
}

}  // namespace ruler::modes
