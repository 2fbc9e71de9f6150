/*
 * Measures a rectangle given by two corners, panelFrom at the top left and panelTo at the bottom
 * right, and lays out its shaded panel, value labels and their white copies. ModeStarted sets the
 * corners and targets; each LateUpdate eases them, applies drag and key input, and stops there if
 * neither corner moved. Otherwise it clamps the corners, places the panel, formats and speaks both
 * values, and positions the labels, in that order, since each step reads what the earlier ones
 * set. Left and right, like top and bottom, swap when they cross, so width and height stay
 * non-negative.
 */
#include "modes/mode4_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "locale/locales_api.h"
#include "modes/value_label_room.h"
#include "platform/world/display.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"
#include "ruler/ruler_canvas.h"
#include "platform/harness/script_surface.h"

namespace ruler::modes {

using platform::Display;
using platform::Vec2;
using scale::RulerCanvas;

namespace {
// Left squared so that the per-frame movement test needs no square root; a caller that wants
// pixels takes the root itself.
float SqrLength(Vec2 v) { return v.x * v.x + v.y * v.y; }
// Movements below 1e-5 pixels in both corners count as none.
constexpr float kUnmovedSqr = 9.9999994e-11f;

// The zero test comes last, so a negative limit still yields 0.
float Clamped(float v, float high) {
    if (v > high) v = high;
    if (v < 0) v = 0;
    return v;
}
}  // namespace

Mode4Controller::Mode4Controller() {
    // Both strings are reassigned on every frame of a drag; reserving once lets those assignments
    // reuse the same buffers.
    currentValueXString.reserve(scale::FixedNumberText::kCapacity);
    currentValueYString.reserve(scale::FixedNumberText::kCapacity);
}

// On a screen 1920 pixels high, a pointer at y = 1900 becomes 20. Applying the flip twice gives
// back the original position.
Vec2 Mode4Controller::TopDown(Vec2 position) {
    return {position.x, static_cast<float>(Display::Height()) - position.y};
}

void Mode4Controller::ModeStarted() {
    scale::FixedNumberText::Learn();
    const int w = Display::Width();
    const int h = Display::Height();
    if (meterCmInch) {
        meterCmInch->SetText(locale::LocalesAPI::GetValueFromKey(RulerCanvas::isInch ? "ruler.inch" : "ruler.cm"));
        // The three other unit labels copy the text of the first, so without meterCmInch none of
        // them is updated.
        for (platform::Label* copy : {meterCmInchMask.get(), meterCmInchy.get(), meterCmInchMasky.get()})
            if (copy) copy->SetText(meterCmInch->GetText());
    }
    if (meterTextMaskTr)
        meterTextMaskTr->SetAnchoredPosition({static_cast<float>(RulerCanvas::isInch ? w - 80 : w - 50), 0});
    isStartAnimTo = true;
    isStartAnimFrom = true;
    if (panelMask) panelMask->SetSizeDelta({0, 0});
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    panelFrom = {0, 0};
    panelFromTarget = {fw / 10, fh / 10};
    panelTo = {fw, fh};
    // On a 1080 by 1920 screen the corners ease from (0, 0) and (1080, 1920) to (108, 192) and
    // (720, 1536).
    panelToTarget = {fw / 3 * 2, fh / 5 * 4};
}

void Mode4Controller::DragStart(Vec2 position) {
    isStartAnimTo = false;
    isStartAnimFrom = false;
    pointerPos = TopDown(position);
    pointerPosPrev = pointerPos;
    const Vec2 middle = (panelTo + panelFrom) * 0.5f;
    // The axes are decided separately, which together picks one of four corners. A touch exactly
    // on a centre line takes the right or bottom edge.
    dragSideX = middle.x > pointerPos.x ? 0 : 1;
    dragSideY = middle.y > pointerPos.y ? 0 : 1;
}

void Mode4Controller::Drag(Vec2 position) {
    pointerPos = TopDown(position);
    const Vec2 delta = pointerPos - pointerPosPrev;
    pointerPosPrev = pointerPos;
    if (dragSideX == 0)
        panelFrom.x += delta.x;
    else
        panelTo.x += delta.x;
    if (dragSideY == 0)
        panelFrom.y += delta.y;
    else
        panelTo.y += delta.y;
    // Crossing an opposite edge: the finger keeps the corner under it, axis by axis.
    if (panelFrom.x > panelTo.x) {
        // Only the axis that crossed changes sides: a held top left corner dragged over the right
        // edge becomes the top right one, with dragSideY untouched.
        std::swap(panelFrom.x, panelTo.x);
        dragSideX = 1 - dragSideX;
    }
    if (panelFrom.y > panelTo.y) {
        std::swap(panelFrom.y, panelTo.y);
        dragSideY = 1 - dragSideY;
    }
}

void Mode4Controller::LateUpdate() {
    FitContainerToScreen();
    const float dt = platform::Time::UnscaledDeltaTime();
    if (isStartAnimTo) {
        panelTo = Approach(panelTo, panelToTarget, dt);
        // Distance is taken over both axes, so x and y of a corner snap to the target together.
        if (std::sqrt(SqrLength(panelTo - panelToTarget)) < 0.5f) {
            isStartAnimTo = false;
            panelTo = panelToTarget;
        }
    }
    if (isStartAnimFrom) {
        panelFrom = Approach(panelFrom, panelFromTarget, dt);
        if (std::sqrt(SqrLength(panelFrom - panelFromTarget)) < 0.5f) {
            isStartAnimFrom = false;
            panelFrom = panelFromTarget;
        }
    }
    HandleDragInput();
    if (const Vec2 nudge = KeyNudge(); nudge.x != 0 || nudge.y != 0) {
        isStartAnimTo = isStartAnimFrom = false;
        (dragSideX == 0 ? panelFrom.x : panelTo.x) += nudge.x;
        (dragSideY == 0 ? panelFrom.y : panelTo.y) -= nudge.y;  // top-down here
        if (panelFrom.x > panelTo.x) {
            std::swap(panelFrom.x, panelTo.x);
            dragSideX = 1 - dragSideX;
        }
        if (panelFrom.y > panelTo.y) {
            std::swap(panelFrom.y, panelTo.y);
            dragSideY = 1 - dragSideY;
        }
    }
    // While the rectangle rests, the values, labels and spoken text all stay as they are. A change
    // that must show at once has to move a corner or be applied before this return.
    if (SqrLength(panelFrom - panelFromPrev) < kUnmovedSqr && SqrLength(panelTo - panelToPrev) < kUnmovedSqr) return;

    const float w = static_cast<float>(Display::Width());
    const float hgt = static_cast<float>(Display::Height());
    // Clamping both corners to the same limits keeps their order. Excess movement is dropped, not
    // remembered: an edge pushed to 1110 on a 1080 pixel screen stays at 1080, and moving back by
    // 40 puts it at 1040.
    panelTo.x = Clamped(panelTo.x, w);
    panelTo.y = Clamped(panelTo.y, hgt);
    panelFrom.x = Clamped(panelFrom.x, w);
    panelFrom.y = Clamped(panelFrom.y, hgt);

    if (panelMask) {
        // The corner's y counts downwards and the node's upwards, hence the minus sign.
        panelMask->SetAnchoredPosition({panelFrom.x, -panelFrom.y});
        panelMask->SetSizeDelta({panelTo.x - panelFrom.x, panelTo.y - panelFrom.y});
    }
    // Stored after clamping, so an edge held against the screen's border compares as unmoved on
    // the next frame.
    panelFromPrev = panelFrom;
    panelToPrev = panelTo;
    if (panelMaskContain && panelMask) {
        const Vec2 at = panelMask->AnchoredPosition();
        // The container takes the opposite offset of the panel it sits in: a panel at (108, -192)
        // gives (-108, 192), and the white copies stay put on the screen while the panel moves.
        panelMaskContain->SetAnchoredPosition({-at.x, -at.y});
    }

    currentValueX = PixelsToUnits(panelTo.x - panelFrom.x);
    currentValueXString.assign(numberText.Format(std::fabs(currentValueX), 2));
    currentValueY = PixelsToUnits(panelTo.y - panelFrom.y);
    currentValueYString.assign(numberText.Format(std::fabs(currentValueY), 2));
    currentValueIsInch = RulerCanvas::isInch;
    // The label names run crosswise to the values: meterText shows the height, from
    // currentValueYString, and meterTexty the width, from currentValueXString.
    if (meterText) meterText->SetText(std::string_view(currentValueYString));
    if (meterTextMask && meterText) meterTextMask->SetText(std::string_view(meterText->GetText()));
    if (meterTexty) meterTexty->SetText(std::string_view(currentValueXString));
    if (meterTextMasky && meterTexty) meterTextMasky->SetText(std::string_view(meterTexty->GetText()));
    SpeakMeasurement(currentValueXString, meterCmInchy.get(), currentValueYString, meterCmInch.get());

    // Label positions: x from the left edge, y up from the screen's vertical middle.
    const float h = static_cast<float>(Display::Height() / 2);
    // The height label stands 250 pixels right of the rectangle but at least 50 from the screen's
    // right edge: at a width of 1080, a right edge at 720 gives 970, and one at 900 would give
    // 1150 and is held at 1030.
    float heightX = panelTo.x + 250;
    if (heightX > w - 50) heightX = w - 50;
    // For a height of 1920 and edges at 192 and 1536, the middle is 864 from the top, which is 96
    // above the screen's centre.
    float heightY = h - (panelTo.y + panelFrom.y) * 0.5f;
    if (heightY < 50 - h) heightY = 50 - h;
    float widthX = (panelTo.x + panelFrom.x) * 0.5f + 100;
    if (widthX > w - 50) widthX = w - 50;
    // The same rectangle puts the width label at 960 - 1536 - 60 = -636; the lower limit there is
    // -910, 50 pixels above the bottom.
    float widthY = h - panelTo.y - 60;
    if (widthY < 50 - h) widthY = 50 - h;
    if (meterTextTr) meterTextTr->SetAnchoredPosition({heightX, heightY});
    if (meterTextYTr) meterTextYTr->SetAnchoredPosition({widthX, widthY});
    // The copies are matched by world position because they hang under the shifted container. This
    // must follow the placing of the panel and container, whose later movement would carry them
    // off again.
    if (meterTextMaskTr && meterTextTr) meterTextMaskTr->SetWorldPivot(meterTextTr->WorldPivot());
    if (meterTextMaskYTr && meterTextYTr) meterTextMaskYTr->SetWorldPivot(meterTextYTr->WorldPivot());
    // Both adjustments run last, on the final label positions and panel rectangle, and receive the
    // dark labels together with their white copies.
    if (meterTextYTr && panelMask)
        KeepBelow({meterTexty.get(), meterCmInchy.get(), meterTextMasky.get(), meterCmInchMasky.get()},
                  *meterTextYTr.get(), panelMask->WorldRect());
    if (meterTextTr)
        KeepClearOfEdge({meterText.get(), meterCmInch.get(), meterTextMask.get(), meterCmInchMask.get()},
                        *meterTextTr.get(), std::max(panelFrom.x, panelTo.x), w);
}

// The corners, targets and pointer positions are all written in top-down coordinates, since
// DragStart and Drag convert the pointer before storing it.
void Mode4Controller::DumpState(platform::StateWriter& w) const {
    w.Field("currentValueX", currentValueX);
    w.Field("currentValueXString", std::string_view(currentValueXString));
    w.Field("currentValueY", currentValueY);
    w.Field("currentValueYString", std::string_view(currentValueYString));
    WriteVec2(w, "panelFrom", panelFrom);
    WriteVec2(w, "panelTo", panelTo);
    WriteVec2(w, "panelFromTarget", panelFromTarget);
    WriteVec2(w, "panelToTarget", panelToTarget);
    w.Field("isStartAnimFrom", isStartAnimFrom);
    w.Field("isStartAnimTo", isStartAnimTo);
    w.Field("dragSideX", dragSideX);
    w.Field("dragSideY", dragSideY);
    DumpDragState(w);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMode4ControllerSurface = platform::ScriptSurface("Mode4Controller")
    .Op("ModeStarted", &Mode4Controller::ModeStarted);
}  // namespace

}  // namespace ruler::modes
