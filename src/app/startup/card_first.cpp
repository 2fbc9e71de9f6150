/*
 * Polls until the ruler has started and the start screens are gone, then opens the card
 * calibration if the density is still unknown. isDone_ latches the decision whichever way it goes,
 * so later frames return at once.
 */
#include "app/startup/card_first.h"

#include "platform/runtime/state_writer.h"
#include "platform/world/density_reports.h"
#include "ruler/card_calibration_page.h"
#include "ruler/ruler_canvas.h"

namespace ruler::app {

using scale::CardCalibrationPage;
using scale::RulerCanvas;

bool CardFirstScript::StartScreensAreOver() const {
    const AppOnboarding* o = onboarding.get();
    // Before CheckAndCreate has run, a null introduction handle proves nothing, hence the call
    // count.
    return o && o->checkAndCreateCalls > 0 && !o->loadingScreen.get() && !o->onboardingInst.get();
}

void CardFirstScript::Update() {
    if (isDone_) return;
    if (platform::PlatformReportsDensity()) {
        isDone_ = true;
        return;
    }
    if (!RulerCanvas::Current() || !RulerCanvas::Current()->HasStarted() || !StartScreensAreOver()) return;
    isDone_ = true;
    // A density typed or matched on an earlier start is known by now.
    if (RulerCanvas::dpi > 0 || CardCalibrationPage::IsOpen()) return;
    CardCalibrationPage::TryToOpen();
    hasOpened = CardCalibrationPage::IsOpen();
}

void CardFirstScript::DumpState(platform::StateWriter& w) const { w.Field("hasOpened", hasOpened); }

}  // namespace ruler::app
