#include "app/tour_pages.h"

#include "app/startup/app_onboarding.h"
#include "app/startup/onboarding_control_script.h"
#include "app/startup/onboarding_views.h"
#include "app/shell_pages.h"
#include "modes/main_controller.h"
#include "modes/mode_table.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/text_field.h"
#include "platform/harness/tour.h"
#include "results/delete_result_panel_script.h"
#include "results/save_window_script.h"
#include "results/saved_results_page_script.h"
#include "ruler/card_calibration_page.h"

namespace ruler::app {

using modes::MainController;
using platform::Scene;
using platform::Tour;

namespace {
void OpenMode(int mode) {
    if (!MainController::Current()) return;
    MainController::Current()->CloseMode();
    MainController::Current()->SetMode(mode);
}
OnboardingControlScript* Intro(Scene& scene) {
    const auto all = scene.ComponentsByClass("OnboardingControlScript");
    return all.empty() ? nullptr : static_cast<OnboardingControlScript*>(all.front());
}
// The tour keeps its data in memory, so it starts as a first run: the splash over the
// introduction. Both go (without the interstitial the introduction's end would offer).
void DropStartScreens(Scene& scene) {
    if (platform::Node* splash = scene.FindNode("CanvasUI/Loading")) splash->Destroy();
    if (OnboardingControlScript* intro = Intro(scene)) intro->GetNode()->Destroy();
}
// One picture of each mode (those shown last, or the others); opening animations run for
// a second before the shot.
void AddModePages(bool last) {
    for (const modes::ModeEntry& entry : modes::ModeTable()) {
        if (entry.tourShotLast != last) continue;
        const int mode = modes::ModeNumber(entry.mode);
        Tour::AddPage(entry.tourShot, [mode, last](Scene&) {
            // The pages shown last come after the card calibration, which goes first.
            if (last && scale::CardCalibrationPage::IsOpen()) scale::CardCalibrationPage::Current()->Close();
            OpenMode(mode);
        }, 60);
    }
}

// The save window over the two-axis mode, filled, then two saved results listed and one
// row's deletion asked for.
void AddResultsPages() {
    using results::SaveWindowScript;
    using results::SavedResultsPageScript;
    Tour::AddPage("save-window", [](Scene&) {
        OpenMode(modes::ModeNumber(modes::Mode::TwoAxes));
        SaveWindowScript::Open(2);
        if (SaveWindowScript* w = SaveWindowScript::Current())
            if (platform::TextField* name = w->inputField_Name.get()) name->SetText("Window frame");
    }, 60);
    Tour::AddPage("saved-results", [](Scene&) {
        SaveWindowScript* w = SaveWindowScript::Current();
        if (!w) return;
        w->SaveResult();
        w->Close();
        OpenMode(modes::ModeNumber(modes::Mode::Segment));
        SaveWindowScript::Open(1);
        if (platform::TextField* name = w->inputField_Name.get()) name->SetText("Desk");
        w->SaveResult();
        w->Close();
        if (MainController::Current()) MainController::Current()->CloseMode();
        SavedResultsPageScript::Open();
    }, 60);
    Tour::AddPage("delete-result", [](Scene& scene) {
        const auto rows = scene.ComponentsByClass("ResultLayoutScript");
        if (!rows.empty()) static_cast<results::ResultLayoutScript*>(rows.front())->DeleteResult();
    }, 40);
}

// Leaves the pages the results tour opened.
void CloseResultsPages() {
    if (results::DeleteResultPanelScript* panel = results::DeleteResultPanelScript::Current()) panel->Cancel();
    if (results::SavedResultsPageScript* page = results::SavedResultsPageScript::Current()) page->Close();
}
}  // namespace

void RegisterTourPages() {
    Tour::Clear();
    Tour::AddPage("plain-ruler", [](Scene& scene) {
        DropStartScreens(scene);
        if (MainController::Current()) MainController::Current()->CloseMode();
    });
    AddModePages(false);
    AddResultsPages();
    Tour::AddPage("settings", [](Scene&) {
        CloseResultsPages();
        OpenSettingsPage();
    }, 40);
    AddRatingTourPages();
    // The introduction again, page by page, and the splash screen last.
    Tour::AddPage("intro-1", [](Scene& scene) {
        CloseShellPages(scene);
        if (!MainController::Current()) return;
        MainController::Current()->CloseMode();
        if (auto* onboarding = MainController::Current()->GetNode()->GetComponent<AppOnboarding>()) onboarding->Create();
    });
    Tour::AddPage("intro-2", [](Scene& scene) {
        if (OnboardingControlScript* intro = Intro(scene)) intro->NextButtonPressed();
    }, 90);
    Tour::AddPage("intro-3", [](Scene& scene) {
        if (OnboardingControlScript* intro = Intro(scene)) intro->NextButtonPressed();
    }, 90);
    Tour::AddPage("splash", [](Scene& scene) {
        DropStartScreens(scene);
        if (platform::Node* canvas = scene.FindNode("CanvasUI")) {
            Scene::BuildScope build(scene);
            BuildSplash(*canvas);
        }
    });
    // Added after the others, so every earlier picture keeps its number.
    Tour::AddPage("card-calibration", [](Scene& scene) {
        DropStartScreens(scene);
        OpenMode(0);
        scale::CardCalibrationPage::TryToOpen();
    }, 60);
    AddModePages(true);
}

}  // namespace ruler::app
