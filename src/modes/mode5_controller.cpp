#include "modes/mode5_controller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "locale/locale_component.h"
#include "modes/keyboard_tilt.h"
#include "modes/measuring_mode.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::modes {

using platform::Input;
using platform::Vec2;

namespace {
// Negative, so a bubble moves against the acceleration: a reading of 0.5 gives a target of -60.
constexpr float kPixelsPerUnit = -120.0f;  // tube deflection per unit of acceleration
constexpr float kSmoothing = 0.3f;         // fraction of the gap closed each frame
constexpr float kLinesThreshold = 35.0f;   // the lines show beyond this distance from the centre
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void Mode5Controller::ModeStarted() {
    // A locale change since the last opening shows in the numbers at once.
    scale::FixedNumberText::Learn();
    isXShown = false;
    isYShown = false;
    ShowHint();
}

void Mode5Controller::OnEnable() { Input::SetAccelerometerWanted(true); }

void Mode5Controller::OnDisable() { Input::SetAccelerometerWanted(false); }

bool Mode5Controller::SensorHintFits() { return Input::HasAccelerometer() || Input::AccelerometerAwaited(); }

void Mode5Controller::ShowHint() {
    hintForSensor = SensorHintFits();
    if (!hint) return;
    hint->key = hintForSensor ? "level.hint" : "level.keysHint";
    hint->DoLocale();
}

// The dot product gives the size of the angle and the cross product its sign: (-1, 1) gives 45,
// (1, 0) gives -90 and (0, -1) gives 180.
float Mode5Controller::SignedAngleFromUp(Vec2 p) {
    const Vec2 up{0, 1};
    const float denominator = std::sqrt((up.x * up.x + up.y * up.y) * (p.x * p.x + p.y * p.y));
    // Avoids dividing by zero when the bubble is at the centre.
    if (denominator < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp((up.x * p.x + up.y * p.y) / denominator, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kRadToDeg;
    const float sign = up.x * p.y - up.y * p.x >= 0 ? 1.0f : -1.0f;
    return angle * sign;
}

void Mode5Controller::Update() {
    // A sensor can report for the first time while the level is open (a browser's, once the
    // user allowed it), or a browser's wait for one can end without a reading: the hint follows.
    if (SensorHintFits() != hintForSensor) ShowHint();
    // Without a sensor the arrow keys tilt the simulated phone and Space lays it flat.
    if (!Input::HasAccelerometer())
        for (const platform::KeyPress& k : Input::KeysDown())
            if (k.mods == platform::kModNone) ApplyKeyboardTilt(k.name);
    xtarget = Input::Acceleration().x * kPixelsPerUnit;
    x = x + (xtarget - x) * kSmoothing;
    ytarget = Input::Acceleration().y * kPixelsPerUnit;
    y = y + (ytarget - y) * kSmoothing;

    if (xbubbleTr) xbubbleTr->SetAnchoredPosition({x, 0});
    if (ybubbleTr) ybubbleTr->SetAnchoredPosition({y, 0});
    if (cbubbleTr) {
        cbubbleTr->SetAnchoredPosition({x / 120 * 90, y / 120 * 90});
        const Vec2 p = cbubbleTr->AnchoredPosition();
        if (linesTr) {
            if (std::sqrt(p.x * p.x + p.y * p.y) > kLinesThreshold) {
                linesTr->SetActive(true);
                linesTr->SetRotation(SignedAngleFromUp(p));
            } else {
                linesTr->SetActive(false);
            }
        }
    }
    ShowReading(xText.get(), Input::Acceleration().x, xShown, isXShown);
    ShowReading(yText.get(), Input::Acceleration().y, yShown, isYShown);
}

void Mode5Controller::ShowReading(platform::Label* label, float reading, float& shown, bool& isShown) {
    if (!label) return;
    if (isShown && gaps::bit_cast<std::uint32_t>(reading) == gaps::bit_cast<std::uint32_t>(shown)) return;
    label->SetText(numberText.Format(reading, 2));
    shown = reading;
    isShown = true;
}

void Mode5Controller::DumpState(platform::StateWriter& w) const {
    w.Field("xtarget", xtarget);
    w.Field("x", x);
    w.Field("ytarget", ytarget);
    w.Field("y", y);
    if (xbubbleTr) WriteVec2(w, "xbubble", xbubbleTr->AnchoredPosition());
    if (ybubbleTr) WriteVec2(w, "ybubble", ybubbleTr->AnchoredPosition());
    if (cbubbleTr) WriteVec2(w, "cbubble", cbubbleTr->AnchoredPosition());
    // Entries for nodes that are not wired are left out of the dump rather than written as zeros.
    if (linesTr) {
        w.Field("linesActive", linesTr->ActiveSelf());
        w.Field("linesRotation", linesTr->Rotation());
    }
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMode5ControllerSurface = platform::ScriptSurface("Mode5Controller")
    .Op("ModeStarted", &Mode5Controller::ModeStarted);
}  // namespace

}  // namespace ruler::modes
