#include "modes/mode2_controller.h"

#include <cmath>

#include "locale/locales_api.h"
#include "platform/display.h"
#include "platform/node.h"
#include "platform/state_writer.h"
#include "platform/time.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {

using platform::Display;
using platform::Vec2;
using scale::RulerCanvas;

Mode2Controller::Mode2Controller() { currentValueString.reserve(FixedNumberText::kCapacity); }

void Mode2Controller::ModeStarted() {
    FixedNumberText::Learn();
    const int w = Display::Width();
    if (meterCmInch)
        meterCmInch->SetText(locale::LocalesAPI::GetValueFromKey(RulerCanvas::isInch ? "ruler.inch" : "ruler.cm"));
    if (meterTextMaskTr)
        meterTextMaskTr->SetAnchoredPosition({static_cast<float>(RulerCanvas::isInch ? w - 80 : w - 50), 0});
    if (meterCmInchMask && meterCmInch) meterCmInchMask->SetText(meterCmInch->GetText());
    isStartAnim = true;
    if (panelMask) panelMask->SetSizeDelta({0, 0});
    panelXFrom = 0;
    panelXTo = static_cast<float>(w);
    panelXToTarget = static_cast<float>(w) / 3 * 2;
}

void Mode2Controller::DragStart(Vec2 position) {
    pointerPos = position;
    isStartAnim = false;
    pointerPosPrev = position;
}

void Mode2Controller::Drag(Vec2 position) {
    pointerPos = position;
    const Vec2 delta = pointerPos - pointerPosPrev;
    pointerPosPrev = pointerPos;
    panelXTo += delta.x;
}

void Mode2Controller::LateUpdate() {
    FitContainerToScreen();
    if (isStartAnim) {
        panelXTo = Approach(panelXTo, panelXToTarget, platform::Time::UnscaledDeltaTime());
        if (std::fabs(panelXTo - panelXToTarget) < 0.5f) {
            panelXTo = panelXToTarget;
            isStartAnim = false;
        }
    }
    HandleDragInput();
    if (panelXFrom == panelXFromPrev && panelXTo == panelXToPrev) return;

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

    currentValue = PixelsToUnits(panelXTo);
    currentValueString.assign(numberText.Format(std::fabs(currentValue), 2));
    currentValueIsInch = RulerCanvas::isInch;
    if (meterText) meterText->SetText(std::string_view(currentValueString));
    if (meterTextMask && meterText) meterTextMask->SetText(std::string_view(meterText->GetText()));

    float x = panelXFromPrev + (panelXToPrev - panelXFromPrev) + 250;
    if (x > w - 50) x = w - 50;
    if (meterTextTr) {
        const float y = meterTextTr->AnchoredPosition().y;
        meterTextTr->SetAnchoredPosition({x, y});
        if (meterTextMaskTr) meterTextMaskTr->SetAnchoredPosition({x, y});
    }
}

void Mode2Controller::DumpState(platform::StateWriter& w) const {
    w.Field("currentValue", currentValue);
    w.Field("currentValueString", std::string_view(currentValueString));
    w.Field("panelXFrom", panelXFrom);
    w.Field("panelXTo", panelXTo);
    w.Field("panelXToTarget", panelXToTarget);
    w.Field("isStartAnim", isStartAnim);
    DumpDragState(w);
}

}  // namespace ruler::modes
