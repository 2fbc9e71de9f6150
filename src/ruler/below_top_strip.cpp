/*
 * Recomputes the node's height every frame, dividing the strip's depth by the interface scale.
 */
#include "ruler/below_top_strip.h"

#include <cmath>

#include "platform/world/display.h"
#include "platform/runtime/node.h"
#include "ruler/ruler_canvas.h"

namespace ruler::scale {

void BelowTopStrip::Place() {
    const float scale = platform::Display::UiScale();
    if (!(scale > 0)) return;
    const float y = -std::round(RulerCanvas::StripDepth() / scale + gap);
    platform::Node* n = GetNode();
    // Written only on a change, leaving an already placed node untouched.
    if (n->AnchoredPosition().y != y) n->SetAnchoredPosition({n->AnchoredPosition().x, y});
}

}  // namespace ruler::scale
