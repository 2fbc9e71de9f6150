// The mode table: one row per mode, each known by its own number and names, every one on
// the home grid once, and the scene built from it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "modes/angle_mode_controller.h"
#include "modes/main_controller.h"
#include "modes/mode_table.h"
#include "support/app_scene.h"

using namespace ruler;
using modes::AngleModeController;

// insert().second is false for a value already in the set, so a number or name used twice fails at
// the row that repeats it.
TEST(ModeTable, EveryModeHasItsOwnNumberNamesAndOnePlaceOnTheHomeGrid) {
    std::set<int> numbers;
    std::set<std::string> layers, buttons, shots;
    for (const modes::ModeEntry& e : modes::ModeTable()) {
        EXPECT_TRUE(numbers.insert(modes::ModeNumber(e.mode)).second) << e.layerName;
        EXPECT_TRUE(layers.insert(e.layerName).second) << e.layerName;
        EXPECT_TRUE(buttons.insert(e.buttonName).second) << e.buttonName;
        EXPECT_TRUE(shots.insert(e.tourShot).second) << e.tourShot;
        // Compares addresses: the lookup has to return the table's own row and not a copy, which
        // is why the loop takes its rows by reference.
        EXPECT_EQ(modes::FindMode(modes::ModeNumber(e.mode)), &e);
        EXPECT_NE(e.buildPages, nullptr);
        EXPECT_NE(e.arrangeStrips, nullptr);
    }
    EXPECT_EQ(numbers, (std::set<int>{0, 2, 3, 4, 5, 6})) << "the numbers scripts use";
    // The plain ruler has a Mode value but no row, and looking it up gives null just as an unknown
    // number does.
    EXPECT_EQ(modes::FindMode(modes::ModeNumber(modes::Mode::Plain)), nullptr);
    EXPECT_EQ(modes::FindMode(9), nullptr);
    std::set<const modes::ModeEntry*> onGrid;
    for (const modes::ModeEntry* e : modes::HomeGridOrder()) EXPECT_TRUE(onGrid.insert(e).second) << e->buttonName;
    // The loop has shown that no row is on the grid twice, so equal sizes mean that none is left
    // out.
    EXPECT_EQ(onGrid.size(), modes::ModeTable().size());
}

TEST(ModeTable, TheSceneHasEveryModesLayersAndController) {
    test::UsePhoneDisplay();
    auto scene = test::BuildAppScene();
    const modes::MainController* main = modes::MainController::Current();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->slots.size(), modes::ModeTable().size());
    for (const modes::ModeSlot& s : main->slots) {
        EXPECT_EQ(s.tr->Name(), std::string(s.entry->layerName) + "Tr");
        EXPECT_EQ(s.adapt->Name(), std::string(s.entry->layerName) + "TrAdapt");
        EXPECT_TRUE(s.controller) << s.entry->layerName;
        // The save button must exist exactly when saveKind is above zero, so both a missing button
        // and a surplus one fail.
        EXPECT_EQ(s.adapt->FindDescendant("buttonSave") != nullptr, s.entry->saveKind > 0) << s.entry->layerName;
    }
}

// Differences above 180 are measured the other way round: 0 and 200 give 360 - 200 = 160. Whole
// turns drop out, so 720.5 and 0 are half a degree apart.
TEST(AngleMath, TheAngleBetweenTwoArmsIsTheSmallerOneAndDirectionsWrap) {
    struct Case {
        double a, b, between;
    } cases[] = {{0, 30, 30}, {30, 0, 30}, {0, 180, 180}, {0, 200, 160}, {350, 10, 20},
                 {10, 350, 20}, {0, 360, 0}, {-90, 90, 180}, {720.5, 0, 0.5}};
    for (const Case& c : cases) EXPECT_NEAR(AngleModeController::AngleBetween(c.a, c.b), c.between, 1e-9) << c.a << " " << c.b;
    EXPECT_EQ(AngleModeController::Normalized(-0.1), 359.9);
    // The range includes 0 but not 360, which gives every direction a single value.
    EXPECT_EQ(AngleModeController::Normalized(360), 0);
    EXPECT_EQ(AngleModeController::Normalized(std::nan("")), 0) << "a direction that is no number points right";
}
