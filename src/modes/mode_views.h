#pragma once
// Builds the content of every mode's two layers (the pixel-exact layer under the ruler
// strips, and the interface layer) and attaches the mode controllers.
#include <functional>

#include "modes/mode_table.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {
class Button;
class Node;
}  // namespace ruler::platform

namespace ruler::scale {
class ModeController;
}

namespace ruler::modes {

class MainController;

// The page builders of the modes whose views live here (see ModeEntry::buildPages).
scale::ModeController* BuildCalibrationPages(const ModePageContext& context);
scale::ModeController* BuildSegmentPages(const ModePageContext& context);
scale::ModeController* BuildTwoEdgesPages(const ModePageContext& context);
scale::ModeController* BuildTwoAxesPages(const ModePageContext& context);
scale::ModeController* BuildLevelPages(const ModePageContext& context);

// A mode's close control, in the top-right corner below the top strip: back to the plain ruler.
platform::Button* MakeCloseButton(platform::Node& adapt);

// `main`'s slots hold each mode's two layers (empty); this fills them through each mode's
// builder, sets the slots' mask containers and controllers. The modes' save controls call `openSaveWindow`
// with how many values the mode saves.
void PopulateModeViews(MainController& main, platform::Vec2 screen, std::function<void(int kind)> openSaveWindow);

}  // namespace ruler::modes
