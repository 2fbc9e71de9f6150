/*
 * Switches the screen between the plain ruler and the measuring modes, each held in a slot with
 * its panels and controller. SetMode opens a slot over the hidden plain panels, CloseMode restores
 * the plain ruler from whatever state it finds, and LeaveMode lets calibration exit first. The
 * calibration code reaches the current controller through hooks set in Awake.
 */
#include "modes/main_controller.h"

#include "modes/strip_arrangements.h"
#include "platform/drawing/accessibility.h"
#include "platform/runtime/input.h"
#include "platform/runtime/state_writer.h"
#include "ruler/card_calibration_page.h"
#include "ruler/mode0_controller.h"
#include "ruler/ruler_canvas.h"
#include "platform/harness/script_surface.h"

namespace ruler::modes {

using scale::RulerCanvas;
using platform::Node;

namespace {
void Show(Node* n, bool shown) {
    if (n) n->SetActive(shown);
}
void MoveInto(Node* n, Node* parent) {
    if (n && parent) n->SetParent(parent, true);
}
}  // namespace

MainController::~MainController() {
    // A controller that a later one has replaced must not clear its successor's pointer.
    if (inst_ == this) inst_ = nullptr;
}

void MainController::Awake() {
    inst_ = this;
    // The calibration pieces below the switcher reach it through their hooks.
    scale::Mode0Controller::switcherToasts = [] { return inst_ ? inst_->androidToastControllerScript.get() : nullptr; };
    // The hooks capture nothing and look up the current instance at each call, so they yield null
    // once it is destroyed. This one hands out the flag's address, so its reader sees later
    // changes.
    scale::CardCalibrationPage::modesTouchesHeld = [] { return inst_ ? &inst_->savewindowIsOpen : nullptr; };
    scale::CardCalibrationPage::calibrationMode = [] {
        return inst_ ? inst_->ControllerOf<scale::Mode0Controller>() : nullptr;
    };
    // The modes handle touches and the pointer separately: a finger must not also move the pointer.
    platform::Input::SetSimulateMouseWithTouches(false);
}

void MainController::Start() {
    // Runs before the reset, so whatever it shows or hides among the panels still ends up as the
    // plain ruler needs it.
    if (onStarted) onStarted();
    CloseMode();
}

ModeSlot* MainController::Find(Mode mode) {
    for (ModeSlot& s : slots)
        if (s.entry && s.entry->mode == mode) return &s;
    return nullptr;
}

const ModeSlot* MainController::Find(int number) const {
    for (const ModeSlot& s : slots)
        if (s.entry && ModeNumber(s.entry->mode) == number) return &s;
    return nullptr;
}

void MainController::SetMode(int mode) {
    if (onModeChosen) onModeChosen();
    // The measurement shown before is gone; a mode that shows one says it again.
    platform::Accessibility::SetMeasurement({});
    // The plain ruler and unknown numbers open nothing; the scale is still refreshed.
    if (const ModeSlot* slot = Find(mode)) {
        // Set before the strips are arranged and the controller starts, so both already see the
        // new number. An unknown number leaves the current mode and its panels as they are.
        currentMode = mode;
        Show(mode1Panel.get(), false);
        Show(mode1AdaptPanel.get(), false);
        Show(slot->tr.get(), true);
        Show(slot->adapt.get(), true);
        // The panels are active by now, and the strips are arranged before the controller starts.
        // Without a canvas the scale counts as 1.
        slot->entry->arrangeStrips(*slot, canvasUI ? canvasUI->CanvasScale() : 1.0f);
        if (slot->controller) slot->controller->ModeStarted();
    }
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
}

void MainController::CloseMode() {
    currentMode = ModeNumber(Mode::Plain);
    // Hides the panels of every slot, not just the current one, so this also works from Start,
    // when no mode has been chosen yet.
    for (const ModeSlot& s : slots) Show(s.tr.get(), false);
    for (const ModeSlot& s : slots) Show(s.adapt.get(), false);
    RulerCanvas* r = RulerCanvas::Current();
    if (r) {
        if (r->numbersTopDarkParent) r->numbersTopDarkParent->SetAnchoredPosition({0, 0});
        if (r->numbersBottomDarkParent) r->numbersBottomDarkParent->SetAnchoredPosition({0, 0});
    }
    Show(mode1Panel.get(), true);
    Show(mode1AdaptPanel.get(), true);
    if (r) {
        Show(r->numbersTopDarkParent, true);
        Show(r->numbersBottomDarkParent, true);
        // The white numbers return under the plain panel's mask from whichever parent holds them;
        // the left ones are kept there hidden, as the plain ruler shows no left numbers.
        MoveInto(r->numbersTopWhiteParent, mode1PanelMask.get());
        MoveInto(r->numbersBottomWhiteParent, mode1PanelMask.get());
        Show(r->numbersBottomWhiteParent, true);
        MoveInto(r->numbersLeftWhiteParent, mode1PanelMask.get());
        Show(r->numbersLeftWhiteParent, false);
        Show(r->numbersLeftDarkParent, false);
    }
    SetFirstLabelsShown(true);
}

void MainController::LeaveMode() {
    // Must be checked before CloseMode, which resets the current mode to plain and would hide that
    // calibration was open.
    if (currentMode == ModeNumber(Mode::Calibration))
        if (auto* calibration = ControllerOf<scale::Mode0Controller>()) calibration->Exit();
    CloseMode();
}

void MainController::WriteStatics(platform::StateWriter& w) {
    // Without a controller the dump still has both fields, with -1 as the mode.
    const MainController* m = inst_;
    w.Field("currentMode", m ? m->currentMode : -1);
    w.Field("savewindowIsOpen", m ? m->savewindowIsOpen : false);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMainControllerSurface = platform::ScriptSurface("MainController")
    .Op("SetMode", &MainController::SetMode)
    .Op("CloseMode", &MainController::CloseMode)
    .Statics(&MainController::WriteStatics);
}  // namespace

}  // namespace ruler::modes
