#include "modes/mode3_controller.h"

#include <cmath>
#include <utility>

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

Mode3Controller::Mode3Controller() { currentValueString.reserve(FixedNumberText::kCapacity); }

void Mode3Controller::ModeStarted() {
    FixedNumberText::Learn();
    const int w = Display::Width();
    if (meterCmInch)
        meterCmInch->SetText(locale::LocalesAPI::GetValueFromKey(RulerCanvas::isInch ? "ruler.inch" : "ruler.cm"));
    if (meterTextMaskTr)
        meterTextMaskTr->SetAnchoredPosition({static_cast<float>(RulerCanvas::isInch ? w - 80 : w - 50), 0});
    if (meterCmInchMask && meterCmInch) meterCmInchMask->SetText(meterCmInch->GetText());
    isStartAnimTo = true;
    isStartAnimFrom = true;
    if (panelMask) panelMask->SetSizeDelta({0, 0});
    panelXFrom = 0;
    panelXFromTarget = static_cast<float>(w) / 10;
    panelXTo = static_cast<float>(w);
    panelXToTarget = static_cast<float>(w) / 3 * 2;
}

void Mode3Controller::DragStart(Vec2 position) {
    pointerPos = position;
    isStartAnimTo = false;
    isStartAnimFrom = false;
    pointerPosPrev = position;
    const float middle = (panelXTo + panelXFrom) * 0.5f;
    dragSide = middle <= position.x ? 1 : 0;
}

void Mode3Controller::Drag(Vec2 position) {
    pointerPos = position;
    const Vec2 delta = position - pointerPosPrev;
    pointerPosPrev = position;
    if (dragSide == 1)
        panelXTo += delta.x;
    else
        panelXFrom += delta.x;
    // Crossing: the finger keeps the edge under it, which is now the span's other end.
    if (panelXFrom > panelXTo) {
        std::swap(panelXFrom, panelXTo);
        dragSide = 1 - dragSide;
    }
}

void Mode3Controller::LateUpdate() {
    FitContainerToScreen();
    const float dt = platform::Time::UnscaledDeltaTime();
    if (isStartAnimTo) {
        panelXTo = Approach(panelXTo, panelXToTarget, dt);
        if (std::fabs(panelXTo - panelXToTarget) < 0.5f) {
            panelXTo = panelXToTarget;
            isStartAnimTo = false;
        }
    }
    if (isStartAnimFrom) {
        panelXFrom = Approach(panelXFrom, panelXFromTarget, dt);
        if (std::fabs(panelXFrom - panelXFromTarget) < 0.5f) {
            panelXFrom = panelXFromTarget;
            isStartAnimFrom = false;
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
    if (panelMaskContain && panelMask) panelMaskContain->SetAnchoredPosition({-panelMask->AnchoredPosition().x, 0});

    currentValue = PixelsToUnits(panelXTo - panelXFrom);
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

void Mode3Controller::DumpState(platform::StateWriter& w) const {
    w.Field("currentValue", currentValue);
    w.Field("currentValueString", std::string_view(currentValueString));
    w.Field("panelXFrom", panelXFrom);
    w.Field("panelXTo", panelXTo);
    w.Field("panelXFromTarget", panelXFromTarget);
    w.Field("panelXToTarget", panelXToTarget);
    w.Field("isStartAnimFrom", isStartAnimFrom);
    w.Field("isStartAnimTo", isStartAnimTo);
    w.Field("dragSide", dragSide);
    DumpDragState(w);
}

}  // namespace ruler::modes
