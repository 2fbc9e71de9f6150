#pragma once
// Builds the content of every mode's two layers (the pixel-exact layer under the ruler
// strips, and the interface layer) and attaches the mode controllers.
#include <functional>

#include "platform/runtime/geometry.h"

namespace ruler::modes {

class MainController;

// `main`'s modeNTr / modeNTrAdapt nodes exist (empty); this fills them, sets the mask
// containers and the controllers on `main`. The modes' save controls call `openSaveWindow`
// with how many values the mode saves.
void PopulateModeViews(MainController& main, platform::Vec2 screen, std::function<void(int values)> openSaveWindow);

}  // namespace ruler::modes
