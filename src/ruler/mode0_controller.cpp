#include "ruler/mode0_controller.h"

#include <algorithm>

#include "locale/locales_api.h"
#include "platform/world/bridge.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/state_writer.h"
#include "ruler/arrow_key_nudge.h"
#include "ruler/card_calibration_page.h"
#include "ruler/ruler_canvas.h"
#include "ui/android_toast_controller_script.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::scale {

using platform::Input;
using platform::TouchPhase;
using platform::Vec2;

bool Mode0Controller::IsInDragZone(Vec2 p) {
    const float w = static_cast<float>(platform::Display::Width());
    const float h = static_cast<float>(platform::Display::Height());
    return p.x > 70 && !(p.x > w - 70 && p.y > h - 80);
}

void Mode0Controller::ModeStarted() {
    FixedNumberText::Learn();
    ShowCorrection();
}

void Mode0Controller::ShowCorrection() {
    shownCorrection_ = RulerCanvas::correction;
    if (auto* label = meterCorrection.get()) label->SetText(numberText.Format(RulerCanvas::correction, 4));
}

void Mode0Controller::DragStep(float x) {
    scrollx = x - startx;
    // 100 pixels change the factor by 0.01; the bounds keep the scale drawable and every
    // measurement finite.
    RulerCanvas::correction =
        std::clamp(RulerCanvas::correction + scrollx / 10000, RulerCanvas::kMinCorrection, RulerCanvas::kMaxCorrection);
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerViewHor();
    ShowCorrection();
    startx = x;
}

void Mode0Controller::LateUpdate() {
    // The factor changed elsewhere (the card page, another monitor): show the one in use.
    if (RulerCanvas::correction != shownCorrection_) ShowCorrection();
    if (CardCalibrationPage::IsOpen()) {  // its drags are the card's
        isScroll = false;
        return;
    }
    // Left and Right step the factor as a one-pixel drag would (ten with Shift).
    if (const float nudge = ArrowKeyNudge().x; nudge != 0) {
        const float dragStart = startx;  // a drag in progress keeps its own start
        startx = 0;
        DragStep(nudge);
        startx = dragStart;
    }
    const platform::PointerState pointer = Input::Pointer();
    if (pointer.down && IsInDragZone(pointer.position)) {
        startx = pointer.position.x;
        isScroll = true;
    }
    if (isScroll) {
        if (pointer.held) DragStep(pointer.position.x);
        if (pointer.up) isScroll = false;
    }

    if (Input::TouchCount() == 0) return;
    const platform::Touch& touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began && IsInDragZone(touch.position)) {
        startx = touch.position.x;
        isScroll = true;
    } else if (!isScroll) {
        return;
    }
    if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) DragStep(touch.position.x);
    if (isScroll && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) isScroll = false;
}

void Mode0Controller::Toast(const char* key) {
    const std::string text = locale::LocalesAPI::GetValueFromKey(key);
    ui::AndroidToastControllerScript* toasts = nullptr;
    if (switcherToasts) toasts = dynamic_cast<ui::AndroidToastControllerScript*>(switcherToasts());
    if (!toasts) toasts = ui::AndroidToastControllerScript::Current();
    // Without a toast component in the scene the request still reaches the platform's queue.
    if (toasts)
        toasts->ShowAndroidToast(text);
    else
        platform::Bridge::PostToast(text);
}

void Mode0Controller::SaveCorrection() {
    const bool written = config::stored::correction.Set(RulerCanvas::correction);
    platform::Prefs::Save();
    platform::Log::Debug("saved");
    // The factor holds for this run either way; the toast does not claim it is kept when
    // the store cannot be written or refused the write.
    Toast(written && platform::Prefs::WritesKept() ? "ruler.callibrationSaved" : "store.calibrationNotKept");
}

void Mode0Controller::ResetCorrection() {
    RulerCanvas::correction = 1;
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerViewHor();
    ShowCorrection();
    SaveCorrection();
    Toast("ruler.callibrationReset");
}

void Mode0Controller::Exit() {
    RulerCanvas::correction = RulerCanvas::ReadStoredCorrection();
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerViewHor();
}

void Mode0Controller::DumpState(platform::StateWriter& w) const {
    w.Field("startx", startx);
    w.Field("scrollx", scrollx);
    w.Field("isScroll", isScroll);
    if (const auto* label = meterCorrection.get()) w.Field("meterCorrection", std::string_view(label->GetText()));
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMode0ControllerSurface = platform::ScriptSurface("Mode0Controller")
    .Op("ModeStarted", &Mode0Controller::ModeStarted)
    .Op("SaveCorrection", &Mode0Controller::SaveCorrection)
    .Op("ResetCorrection", &Mode0Controller::ResetCorrection)
    .Op("Exit", &Mode0Controller::Exit);
}  // namespace

}  // namespace ruler::scale
