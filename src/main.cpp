// The ruler app: the runtime parses the command line and runs the scene built here.
#include "app/main_scene.h"
#include "app/overlay_scene.h"
#include "app/tour_pages.h"
#include "locale/locales_api.h"
#include "modes/main_controller.h"
#include "platform/harness/app_host.h"
#include "platform/harness/options.h"
#include "platform/runtime/scene.h"
#include "results/results_export.h"
#include "results/results_store.h"

int main(int argc, char** argv) {
    ruler::platform::AppDefinition app;
    app.registerCalls = ruler::app::RegisterHarness;
    app.buildScene = [](ruler::platform::Scene& scene) {
        // Set before either scene is built, so that the override is in place when
        // LocalesAPI::Initialize picks a first-run locale. A later run loads the stored index
        // instead, whatever this code says.
        if (const auto lang = ruler::platform::Options::Current().lang)
            ruler::locale::LocalesAPI::SetSystemLanguageOverride(*lang);
        // The overlay replaces the main scene: returning here skips the tour pages as well.
        if (ruler::platform::Options::Current().overlay) return ruler::app::BuildOverlayScene(scene);
        ruler::app::RegisterTourPages();
        ruler::app::BuildMainScene(scene);
    };
    // Builds its own store when called, so the CSV comes from the saved records and needs no
    // scene.
    app.savedResultsCsv = [] {
        const ruler::results::ResultsStore store;  // only its record reader is used
        return ruler::results::ResultsCsv(ruler::results::ReadSavedResults(store));
    };
    return ruler::platform::RunMain(argc, argv, app);
}
