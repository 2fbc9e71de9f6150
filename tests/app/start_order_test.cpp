// Start hooks run in creation order, and the scene creates the pieces that others rely on
// first: the locale tables before anything that looks texts up, the ruler (which collects
// its tick images) before the unit switch that may change them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_scene.h"
#include "app/main_scene.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"

using namespace ruler;

TEST(StartOrder, DependenciesStartFirst) {
    test::UsePhoneDisplay();
    auto built = test::BuildAppScene(false);
    platform::Scene& scene = *built;
    std::vector<std::string> order;
    for (platform::Component* c : scene.AllComponents()) order.emplace_back(c->ClassName());
    auto position = [&](const std::string& name) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == name) return static_cast<int>(i);
        ADD_FAILURE() << name << " is not in the scene";
        return -1;
    };
    EXPECT_EQ(position("LocalesCustom"), 0);
    EXPECT_LT(position("RulerCanvas"), position("ButtonInchCmScript"));
    EXPECT_LT(position("MainController"), position("RulerCanvas"));  // opens the plain ruler; the ruler lays out after
    // App's per-frame ads tick runs before the splash counts its own time, so an ad that
    // ends in a frame hides the splash in that frame.
    EXPECT_LT(position("App"), position("Loading"));
    // The splash lies over the introduction it may cover.
    const platform::Node* splash = scene.FindNode("CanvasUI/Loading");
    const platform::Node* intro = scene.FindNode("CanvasUI/OnboardingParent");
    ASSERT_TRUE(splash && intro);
    EXPECT_GT(splash->SiblingIndex(), intro->SiblingIndex());
    // Every component the scene built (active) has started after the start pass; labels the
    // ruler makes during its own start wait for the next pass.
    const std::vector<platform::Component*> existing = scene.AllComponents();
    scene.StartPending();
    for (platform::Component* c : existing) {
        if (c->IsActiveAndEnabled()) {
            EXPECT_TRUE(c->HasStarted()) << c->ClassName();
        }
    }
}
