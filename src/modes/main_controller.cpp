#include "modes/main_controller.h"

#include "modes/all_mode_controllers.h"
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
    if (inst == this) inst = nullptr;
}

void MainController::Awake() {
    inst = this;
    // The calibration pieces below the switcher reach it through their hooks.
    scale::Mode0Controller::switcherToasts = [] { return inst ? inst->androidToastControllerScript : nullptr; };
    scale::CardCalibrationPage::modesTouchesHeld = [] { return inst ? &inst->savewindowIsOpen : nullptr; };
    scale::CardCalibrationPage::calibrationMode = [] { return inst ? inst->mode0Controller : nullptr; };
    // The modes handle touches and the pointer separately: a finger must not also move the pointer.
    platform::Input::SetSimulateMouseWithTouches(false);
}

void MainController::Start() {
    if (onStarted) onStarted();
    CloseMode();
}

void MainController::OpenMeasuringPanel(int mode, Node* tr, Node* trAdapt, Node* maskContain) {
    RulerCanvas* r = RulerCanvas::inst;
    currentMode = mode;
    Show(mode1Panel, false);
    Show(mode1AdaptPanel, false);
    Show(tr, true);
    Show(trAdapt, true);
    if (r) {
        MoveInto(r->numbersTopWhiteParent, maskContain);
        MoveInto(r->numbersBottomWhiteParent, maskContain);
        Show(r->numbersLeftWhiteParent, false);
    }
}

void MainController::SetMode(int mode) {
    if (onModeChosen) onModeChosen();
    // The measurement shown before is gone; a mode that shows one says it again.
    platform::Accessibility::SetMeasurement({});
    RulerCanvas* r = RulerCanvas::inst;
    switch (mode) {
        case 0: {
            currentMode = 0;
            Show(mode1Panel, false);
            Show(mode1AdaptPanel, false);
            Show(mode0Tr, true);
            Show(mode0TrAdapt, true);
            if (mode0Controller) mode0Controller->ModeStarted();
            const float shift = 70.0f * (canvasUI ? canvasUI->CanvasScale() : 1.0f);
            if (r) {
                if (r->numbersTopDarkParent) r->numbersTopDarkParent->SetAnchoredPosition({shift, 0});
                if (r->numbersBottomDarkParent) r->numbersBottomDarkParent->SetAnchoredPosition({shift, 0});
            }
            break;
        }
        case 2:
            OpenMeasuringPanel(2, mode2Tr, mode2TrAdapt, mode2PanelMaskContain);
            if (mode2Controller) mode2Controller->ModeStarted();
            break;
        case 3:
            OpenMeasuringPanel(3, mode3Tr, mode3TrAdapt, mode3PanelMaskContain);
            if (mode3Controller) mode3Controller->ModeStarted();
            break;
        case 4:
            currentMode = 4;
            Show(mode1Panel, false);
            Show(mode1AdaptPanel, false);
            Show(mode4Tr, true);
            Show(mode4TrAdapt, true);
            if (r) {
                MoveInto(r->numbersTopWhiteParent, mode4PanelMaskContain);
                MoveInto(r->numbersLeftWhiteParent, mode4PanelMaskContain);
                Show(r->numbersLeftDarkParent, true);
                Show(r->numbersLeftWhiteParent, true);
                Show(r->numbersBottomWhiteParent, false);
                Show(r->numbersBottomDarkParent, false);
            }
            // The labels reading 1 would sit where the two strips meet.
            if (!RulerCanvas::isInch) SetFirstLabelsShown(false);
            if (mode4Controller) mode4Controller->ModeStarted();
            break;
        case 5:
            currentMode = 5;
            Show(mode1Panel, false);
            Show(mode1AdaptPanel, false);
            Show(mode5Tr, true);
            Show(mode5TrAdapt, true);
            if (r) {
                Show(r->numbersTopDarkParent, false);
                Show(r->numbersLeftDarkParent, false);
            }
            if (mode5Controller) mode5Controller->ModeStarted();
            break;
        default:
            break;  // 1 and unknown numbers open nothing; the scale is still refreshed
    }
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
}

void MainController::CloseMode() {
    currentMode = 1;
    for (Node* n : {mode0Tr, mode2Tr, mode3Tr, mode4Tr, mode5Tr}) Show(n, false);
    for (Node* n : {mode0TrAdapt, mode2TrAdapt, mode3TrAdapt, mode4TrAdapt, mode5TrAdapt}) Show(n, false);
    RulerCanvas* r = RulerCanvas::inst;
    if (r) {
        if (r->numbersTopDarkParent) r->numbersTopDarkParent->SetAnchoredPosition({0, 0});
        if (r->numbersBottomDarkParent) r->numbersBottomDarkParent->SetAnchoredPosition({0, 0});
    }
    Show(mode1Panel, true);
    Show(mode1AdaptPanel, true);
    if (r) {
        Show(r->numbersTopDarkParent, true);
        Show(r->numbersBottomDarkParent, true);
        MoveInto(r->numbersTopWhiteParent, mode1PanelMask);
        MoveInto(r->numbersBottomWhiteParent, mode1PanelMask);
        Show(r->numbersBottomWhiteParent, true);
        MoveInto(r->numbersLeftWhiteParent, mode1PanelMask);
        Show(r->numbersLeftWhiteParent, false);
        Show(r->numbersLeftDarkParent, false);
    }
    SetFirstLabelsShown(true);
}

void MainController::LeaveMode() {
    if (currentMode == 0 && mode0Controller) mode0Controller->Exit();
    CloseMode();
}

void MainController::SetFirstLabelsShown(bool shown) {
    RulerCanvas* r = RulerCanvas::inst;
    if (!r) return;
    // Strips without labels yet (the ruler may start after this component) are skipped.
    for (auto* list : {&r->numbersTopWhite, &r->numbersTopDark, &r->numbersLeftWhite, &r->numbersLeftDark})
        if (!list->empty() && list->front().text) list->front().text->SetEnabled(shown);
}

void MainController::WriteStatics(platform::StateWriter& w) {
    const MainController* m = inst;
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
