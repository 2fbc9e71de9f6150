#include "modes/mode_views.h"

#include <string>

#include "modes/main_controller.h"
#include "modes/mode_controllers.h"
#include "ruler/mode0_controller.h"
#include "ui/palette.h"
#include "ui/ui_factory.h"

namespace ruler::modes {

using platform::Node;
using ui::Palette;

namespace {

// A shaded span whose mask shows the white numbers over it.
Node* MeasuringPanel(Node& modeTr, const std::string& containName, float spanWidth, platform::Vec2 screen) {
    auto* span = ui::MakeImage(modeTr, "panelMask", {{0, 0}, {0, 1}, {0, 0}}, {0, 0}, {spanWidth, 0}, Palette::accent);
    span->SetRaycastTarget(false);
    span->GetNode()->SetMask(true);
    return ui::MakeNode(*span->GetNode(), containName, ui::kBottomLeft, {0, 0}, screen);
}

// The close control in the top-right corner of a mode's interface layer.
void CloseButton(Node& adapt) {
    ui::MakeRoundButton(adapt, "buttonClose", ui::kTopRight, {-8, -8}, 44, ui::IconKind::Close, [] {
        if (MainController::inst) MainController::inst->CloseMode();
    });
}

}  // namespace

void PopulateModeViews(MainController& main, platform::Vec2 screen) {
    main.mode2PanelMaskContain = MeasuringPanel(*main.mode2Tr, "mode2PanelMaskContain", screen.x * 2 / 3, screen);
    main.mode3PanelMaskContain = MeasuringPanel(*main.mode3Tr, "mode3PanelMaskContain", screen.x / 3, screen);
    main.mode4PanelMaskContain = MeasuringPanel(*main.mode4Tr, "mode4PanelMaskContain", screen.x / 2, screen);
    for (Node* adapt : {main.mode0TrAdapt, main.mode2TrAdapt, main.mode3TrAdapt, main.mode4TrAdapt, main.mode5TrAdapt})
        CloseButton(*adapt);
    main.mode0Controller = main.mode0Tr->AddComponent<scale::Mode0Controller>();
    main.mode2Controller = main.mode2Tr->AddComponent<Mode2Controller>();
    main.mode3Controller = main.mode3Tr->AddComponent<Mode3Controller>();
    main.mode4Controller = main.mode4Tr->AddComponent<Mode4Controller>();
    main.mode5Controller = main.mode5Tr->AddComponent<Mode5Controller>();
}

}  // namespace ruler::modes
