/*
 * Remakes the canvas at the current interface scale, only when that scale is positive and has
 * changed.
 */
#include "app/interface_canvas.h"

#include "platform/runtime/node.h"
#include "platform/world/display.h"

namespace ruler::app {

void InterfaceCanvas::Follow() {
    const float scale = platform::Display::UiScale();
    platform::Node* node = GetNode();
    if (scale > 0 && node->CanvasScale() != scale) node->MakeCanvas(scale);
}

}  // namespace ruler::app
