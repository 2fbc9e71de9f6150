#include "app/tour_pages.h"

#include "modes/main_controller.h"
#include "platform/tour.h"

namespace ruler::app {

using modes::MainController;
using platform::Scene;
using platform::Tour;

namespace {
void OpenMode(int mode) {
    if (!MainController::inst) return;
    MainController::inst->CloseMode();
    MainController::inst->SetMode(mode);
}
}  // namespace

void RegisterTourPages() {
    Tour::Clear();
    Tour::AddPage("plain-ruler", [](Scene&) {
        if (MainController::inst) MainController::inst->CloseMode();
    });
    // Opening animations run for a second before the shot.
    Tour::AddPage("calibration", [](Scene&) { OpenMode(0); }, 60);
    Tour::AddPage("segment", [](Scene&) { OpenMode(2); }, 60);
    Tour::AddPage("two-edge", [](Scene&) { OpenMode(3); }, 60);
    Tour::AddPage("two-axis", [](Scene&) { OpenMode(4); }, 60);
    Tour::AddPage("level", [](Scene&) { OpenMode(5); }, 60);
}

}  // namespace ruler::app
