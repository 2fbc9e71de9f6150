#pragma once
// The angle mode's pages and how it places the ruler's strips (see ModeEntry).
#include "modes/mode_table.h"

namespace ruler::modes {

// The pivot with the protractor, the two arms with their ends and the reading, in the pixel
// layer; the close control in the interface layer.
scale::ModeController* BuildAnglePages(const ModePageContext& context);
// The pivot sits near the bottom-left: the bottom strip's numbers go while the mode is open.
void ArrangeStripsForAngle(const ModeSlot& slot, float canvasScale);

}  // namespace ruler::modes
