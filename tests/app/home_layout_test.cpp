// The home page's block on the phone: however many mode buttons the grid holds, no button
// covers another or the unit switch above the grid, and the block stays on the screen.
#include "app/home/home_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/scene.h"
#include "platform/world/display.h"
#include "ui/ui_factory.h"

using namespace ruler;
using platform::Node;
using platform::Rect;

namespace {

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x =
// 320 and another starting at x = 320 give false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(HomeLayout, EveryGridSizeKeepsTheButtonsAndTheSwitchApartOnThePhone) {
    platform::Display::SetSize(1080, 2400);
    platform::Display::SetUiScale(2.5f);
    for (int buttons = 4; buttons <= 8; ++buttons) {
        SCOPED_TRACE(buttons);
        platform::Scene scene(1080, 2400);
        Node* canvas = scene.Root()->CreateChild("CanvasUI");
        canvas->MakeCanvas(2.5f);
        Node* adapt = ui::MakeNode(*canvas, "adapt", ui::kStretch, {0, 0}, {0, 0});
        // At 2.5 pixels a unit the grid is 750 by 825 pixels and a button 320 by 250. All the
        // buttons start at the grid's centre, so the overlap check fails unless the layout really
        // moves them.
        Node* grid = ui::MakeNode(*adapt, "modeButtons", ui::kCenter, {0, 20}, {300, 330});
        auto* layout = adapt->AddComponent<app::HomeLayout>();
        layout->grid = grid;
        for (int i = 0; i < buttons; ++i)
            layout->modeButtons.push_back(ui::MakeNode(*grid, "mode" + std::to_string(i), ui::kCenter, {0, 0}, {128, 100}));
        layout->unitSwitch = ui::MakeNode(*grid, "unitSwitch", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 14}, {160, 44});
        // No frame runs after this, so the rectangles read below are what the start hooks alone
        // produce.
        scene.StartPending();

        std::vector<Node*> boxes;
        for (const auto& button : layout->modeButtons) boxes.push_back(button.get());
        boxes.push_back(layout->unitSwitch.get());
        // Starting j at i + 1 compares each pair once: eight buttons and the switch make 36 pairs.
        // Only the top and bottom screen edges are checked.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Rect r = boxes[i]->WorldRect();
            EXPECT_GE(r.y, 0) << boxes[i]->Name();
            EXPECT_LE(r.y + r.h, 2400) << boxes[i]->Name();
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(r, boxes[j]->WorldRect())) << boxes[i]->Name() << " covers " << boxes[j]->Name();
        }
    }
}

}  // namespace
