// Drawing only what changed: a renderer that keeps its pixels and draws again only the areas
// that changed must show, after every frame, exactly the pixels of a whole redraw. The app
// is walked through what changes a screen: mode switches with their eases, drags of an edge
// by whole and fractional pixels, a page sliding in, a list scrolling, a row deleted, a toast.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "modes/main_controller.h"
#include "platform/runtime/input.h"
#include "platform/drawing/renderer.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"
#include "results/delete_result_panel_script.h"
#include "results/results_store.h"
#include "results/saved_results_page_script.h"
#include "results/scroll_list.h"
#include "support/app_scene.h"

using namespace ruler;
using platform::Input;
using platform::Touch;
using platform::TouchPhase;

namespace {

// Two renderers draw the same scene: kept holds on to its pixels from frame to frame, whole starts
// afresh each time and gives the picture to match. An area that changed without being noticed
// stays old in kept and shows up as a difference.
class ChangedAreasRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UsePhoneDisplay();
        // Has to come before the scene is built, so that the app starts on the ruler and not on
        // its start screens.
        platform::Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
        platform::Time::Reset();
        Input::Reset();
        scene = test::BuildAppScene();
        kept = platform::Renderer::CreateSoftware(test::kScreenWidth, test::kScreenHeight);
        whole = platform::Renderer::CreateSoftware(test::kScreenWidth, test::kScreenHeight);
        Frames(30);
    }
    void TearDown() override { Input::Reset(); }

    // One frame, drawn by both renderers and compared.
    void Frame(std::vector<Touch> touches = {}) {
        Input::SetFrame(std::move(touches), {}, false);
        platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
        Input::Clear();
        kept->Render(*scene);
        // Throws away what this renderer has kept, which makes the next call a full redraw.
        // Without it both would draw the same partial areas and could be wrong together.
        whole->Invalidate();
        whole->Render(*scene);
        const auto a = kept->ReadPixels(), b = whole->ReadPixels();
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        if (a.rgba != b.rgba) {
            // The search needs no bounds check: the sizes are equal and the contents are known to
            // differ. Four bytes make a pixel, so at a width of 1080 byte 4325 belongs to pixel
            // 1081, which is x 1, y 1.
            std::size_t i = 0;
            while (a.rgba[i] == b.rgba[i]) ++i;
            const std::size_t px = i / 4;
            FAIL() << step << ": frame " << platform::Time::FrameCount() << " differs first at x " << px % a.width
                   << ", y from top " << px / a.width;
        }
    }
    void Frames(int n) {
        // A failed assertion inside Frame only leaves Frame. The loop has to ask for itself, or it
        // would go on and report the same fault again and again.
        for (int i = 0; i < n && !HasFatalFailure(); ++i) Frame();
    }
    // The second argument is a displacement and not an end point. Dividing 37.3 pixels into 7
    // moves puts the edge between whole pixels along the way.
    void Drag(platform::Vec2 from, platform::Vec2 by, int steps) {
        Frame({Touch{0, from, TouchPhase::Began}});
        for (int k = 1; k <= steps && !HasFatalFailure(); ++k)
            Frame({Touch{0, from + by * (static_cast<float>(k) / static_cast<float>(steps)), TouchPhase::Moved}});
        Frame({Touch{0, from + by, TouchPhase::Ended}});
    }

    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::Renderer> kept, whole;
    std::string step;
};

TEST_F(ChangedAreasRenderTest, EveryFrameShowsTheWholeRedrawsPixels) {
    auto* main = modes::MainController::Current();
    // The steps run in one scene and continue from the screen the step before left, so their order
    // matters: the list can scroll only after the page is open.
    const struct {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"segment mode eases in", [&] { main->SetMode(2); Frames(40); }},
        {"its edge dragged by whole pixels", [&] { Drag({700, 1200}, {-240, 0}, 12); }},
        {"and by fractions of a pixel", [&] { Drag({460, 1200}, {37.3f, 0}, 7); }},
        {"two-edge mode", [&] { main->SetMode(3); Frames(40); Drag({300, 1000}, {150.5f, 0}, 5); }},
        {"two-axis mode", [&] { main->SetMode(4); Frames(40); Drag({600, 1500}, {-90, 133.7f}, 6); }},
        {"back to the plain ruler", [&] { main->CloseMode(); Frames(40); }},
        {"the results page slides in", [&] {
             // Forty results make the list longer than the page, so that the drags of the next
             // step have something to scroll.
             for (int i = 0; i < 40; ++i) results::ResultsStore::Current()->SaveRulerResult("r" + std::to_string(i), "1.5", true);
             results::SavedResultsPageScript::Open();
             Frames(40);
         }},
        {"its list scrolls", [&] { Drag({540, 1000}, {0, 700}, 9); Drag({540, 1000}, {0, -333.3f}, 4); }},
        {"a row is deleted with its toast", [&] {
             // Deleting takes two calls: the row's own and then the panel's. The frames between
             // them let the panel come up, so its drawing is compared too.
             results::SavedResultsPageScript::Current()->resultLayoutScripts.front()->DeleteResult();
             Frames(30);
             results::DeleteResultPanelScript::Current()->DeleteResult();
             Frames(60);
         }},
        {"the page closes", [&] { results::SavedResultsPageScript::Current()->Close(); Frames(60); }},
    };
    for (const auto& s : steps) {
        // Set before the step runs, because Frame puts it into the failure message.
        step = s.what;
        s.run();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
