#include "modes/angle_mode_controller.h"

#include <algorithm>
#include <cmath>

#include "modes/main_controller.h"
#include "modes/protractor_artwork.h"
#include "platform/drawing/accessibility.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/world/display.h"
#include "ruler/ruler_canvas.h"
#include "platform/drawing/palette.h"

namespace ruler::modes {

using platform::Vec2;
using scale::RulerCanvas;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kMargin = 8;       // an arm's end stays this far inside the screen
constexpr float kMinArmCm = 0.6f;  // an arm's end never comes closer to the pivot
constexpr float kArmWidth = 3;

Vec2 Screen() { return {static_cast<float>(platform::Display::Width()), static_cast<float>(platform::Display::Height())}; }

// How far from `from` the direction `degrees` can go and stay inside the screen's margin.
float RoomAlong(Vec2 from, double degrees) {
    const Vec2 screen = Screen();
    const double dx = std::cos(degrees * kPi / 180), dy = std::sin(degrees * kPi / 180);
    double room = 1e9;
    if (dx > 1e-9) room = std::min(room, (screen.x - kMargin - from.x) / dx);
    if (dx < -1e-9) room = std::min(room, (kMargin - from.x) / dx);
    if (dy > 1e-9) room = std::min(room, (screen.y - kMargin - from.y) / dy);
    if (dy < -1e-9) room = std::min(room, (kMargin - from.y) / dy);
    return static_cast<float>(std::max(0.0, room));
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// Where the pivot starts along a screen side `length` long: at `share` of it, moved in far enough
// for the whole protractor where the side has room for it (a phone's width, 6.5 cm, is hardly
// more than the protractor's 5), else in the middle.
float AngleModeController::StartAlong(float length, float share) const {
    const float from = std::ceil(RadiusPixels() + kMargin), to = std::floor(length - RadiusPixels() - kMargin);
    if (from > to) return std::round(length * 0.5f);
    return std::clamp(std::round(length * share), from, to);
}

double AngleModeController::Normalized(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d >= 360.0 ? 0.0 : d;
}

double AngleModeController::AngleBetween(double a, double b) {
    const double d = Normalized(b - a);
    return d > 180.0 ? 360.0 - d : d;
}

float AngleModeController::RadiusPixels() const {
    return kRadiusCm * RulerCanvas::dpc * RulerCanvas::correction;
}

Vec2 AngleModeController::ArmEnd(int arm) const {
    const double rad = armDegrees[arm] * kPi / 180;
    return {pivot.x + armLength[arm] * static_cast<float>(std::cos(rad)),
            pivot.y + armLength[arm] * static_cast<float>(std::sin(rad))};
}

void AngleModeController::ModeStarted() {
    scale::FixedNumberText::Learn();
    const Vec2 screen = Screen();
    pivot = {StartAlong(screen.x, 0.35f), StartAlong(screen.y, 0.3f)};
    armDegrees[0] = 0;
    armDegrees[1] = 60;
    for (int arm = 0; arm < 2; ++arm) armLength[arm] = std::min(RadiusPixels() * 1.3f, RoomAlong(pivot, armDegrees[arm]));
    activeArm = 1;
    dragHandle = -1;
    Place();
}

void AngleModeController::DragStart(Vec2 position) {
    pointerPos = pointerPosPrev = position;
    // The handle nearest to where the drag begins: an arm's end, else the pivot.
    dragHandle = 2;
    float nearest = Distance(position, pivot);
    for (int arm = 0; arm < 2; ++arm)
        if (const float d = Distance(position, ArmEnd(arm)); d < nearest) {
            nearest = d;
            dragHandle = arm;
        }
    if (dragHandle < 2) activeArm = dragHandle;
}

void AngleModeController::Drag(Vec2 position) {
    pointerPos = position;
    const Vec2 delta = pointerPos - pointerPosPrev;
    pointerPosPrev = pointerPos;
    if (dragHandle == 2) {
        const Vec2 screen = Screen();
        pivot = {std::clamp(pivot.x + delta.x, 0.0f, screen.x), std::clamp(pivot.y + delta.y, 0.0f, screen.y)};
        return;
    }
    if (dragHandle < 0) return;
    // The arm points at the finger; too close to the pivot to give a direction, it stays.
    const Vec2 along = position - pivot;
    const float minimum = std::max(4.0f, kMinArmCm * RulerCanvas::dpc * RulerCanvas::correction);
    const float length = std::hypot(along.x, along.y);
    if (!(length >= 1)) return;
    armDegrees[dragHandle] = Normalized(std::atan2(static_cast<double>(along.y), static_cast<double>(along.x)) * 180 / kPi);
    armLength[dragHandle] = std::max(length, minimum);
}

void AngleModeController::HandleKeys() {
    const MainController* main = mainController ? mainController.get() : MainController::Current();
    if (main && main->savewindowIsOpen) return;
    for (const platform::KeyPress& k : platform::Input::KeysDown())
        if (k.name == "Tab" && (k.mods == platform::kModNone || k.mods == platform::kModShift)) activeArm ^= 1;
    // One pixel of nudge is a tenth of a degree (ten pixels, with Shift, a degree);
    // right and up turn counter-clockwise.
    const Vec2 nudge = KeyNudge();
    if (const float steps = nudge.x + nudge.y; steps != 0) {
        const double turned = armDegrees[activeArm] + steps * 0.1;
        armDegrees[activeArm] = Normalized(std::round(turned * 10) / 10);
    }
}

void AngleModeController::LateUpdate() {
    HandleDragInput();
    if (dragFingerId == -1) dragHandle = -1;
    HandleKeys();
    Place();
}

void AngleModeController::Place() {
    angleDegrees = std::round(AngleBetween(armDegrees[0], armDegrees[1]) * 10) / 10;
    const float radius = RadiusPixels();
    if (activeArm != shownActive_) {
        // The arm the keys turn is drawn in the accent, the other one softer.
        shownActive_ = activeArm;
        for (int arm = 0; arm < 2; ++arm)
            for (platform::Node* n : {arms[arm].get(), armEnds[arm].get()})
                if (auto* image = n ? n->GetComponent<platform::Image>() : nullptr)
                    image->SetColor(arm == activeArm ? platform::Tone::Accent : platform::Tone::InkSoft);
    }
    const bool moved = pivot != shownPivot_ || radius != shownRadius_ ||
                       armDegrees[0] != shownDegrees_[0] || armDegrees[1] != shownDegrees_[1] ||
                       armLength[0] != shownLength_[0] || armLength[1] != shownLength_[1];
    if (!moved && placedOnce_) return;
    placedOnce_ = true;
    shownPivot_ = pivot;
    shownRadius_ = radius;
    if (pivotTr) pivotTr->SetAnchoredPosition(pivot);
    if (protractor) protractor->SetSizeDelta({2 * radius, 2 * radius});
    if (wedge) wedge->SetSizeDelta({2 * radius, 2 * radius});
    for (int arm = 0; arm < 2; ++arm) {
        shownDegrees_[arm] = armDegrees[arm];
        shownLength_[arm] = armLength[arm];
        if (arms[arm]) {
            arms[arm]->SetRotation(static_cast<float>(armDegrees[arm]));
            arms[arm]->SetSizeDelta({armLength[arm], kArmWidth});
        }
        if (armEnds[arm]) armEnds[arm]->SetAnchoredPosition(ArmEnd(arm) - pivot);
    }
    if (wedgeArtwork) {
        const double sweep = Normalized(armDegrees[1] - armDegrees[0]);
        if (sweep <= 180) wedgeArtwork->SetWedge(static_cast<float>(armDegrees[0]), static_cast<float>(sweep));
        else wedgeArtwork->SetWedge(static_cast<float>(armDegrees[1]), static_cast<float>(360 - sweep));
    }
    const std::string_view number = numberText.Format(angleDegrees, 1);
    if (number != angleText) {
        angleText.assign(number);
        if (angleLabel) angleLabel->SetText(angleText + "\u00B0");
        platform::Accessibility::SetMeasurement(angleText + "\u00B0");
    }
}

void AngleModeController::DumpState(platform::StateWriter& w) const {
    WriteVec2(w, "pivot", pivot);
    w.Field("armADegrees", armDegrees[0]);
    w.Field("armBDegrees", armDegrees[1]);
    w.Field("armALength", armLength[0]);
    w.Field("armBLength", armLength[1]);
    WriteVec2(w, "armAEnd", ArmEnd(0));
    WriteVec2(w, "armBEnd", ArmEnd(1));
    w.Field("activeArm", activeArm);
    w.Field("dragHandle", dragHandle);
    w.Field("radiusPixels", RadiusPixels());
    w.Field("angleDegrees", angleDegrees);
    w.Field("angleText", std::string_view(angleText));
    DumpDragState(w);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kAngleModeControllerSurface = platform::ScriptSurface("AngleModeController")
    .Op("ModeStarted", &AngleModeController::ModeStarted);
}  // namespace

}  // namespace ruler::modes
