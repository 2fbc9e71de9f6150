#pragma once
// Keeps a value label's text clear of the edge it stands beside. The label's node stays
// where the mode puts it; the text inside it (the value and the unit above it, right-aligned
// on the node's right end, and their white copies) moves to the right of the edge where the
// screen has room for it there, else wholly to the left of it, over the span, where the
// white copy shows it. So no number is ever half dark on the page and half white on blue.
#include "platform/drawing/widgets.h"
#include "platform/runtime/geometry.h"

namespace ruler::modes {

struct ValueLabelTexts {
    platform::Label* value = nullptr;
    platform::Label* unit = nullptr;
    platform::Label* valueCopy = nullptr;  // the white copies inside the span
    platform::Label* unitCopy = nullptr;
};

// How far (screen pixels, + right) text of `textWidth` pixels right-aligned at `right` has to
// move to lie clear of a vertical edge at `edge` on a screen `screenWidth` pixels wide.
float ShiftClearOfEdge(float right, float textWidth, float edge, float screenWidth);

// Moves the texts of the label whose node is `tr` clear of the vertical edge at `edgeX`.
void KeepClearOfEdge(const ValueLabelTexts& texts, const platform::Node& tr, float edgeX, float screenWidth);
// Moves the texts of a label standing under `rect` (screen pixels, y up) down until the unit
// above the value is clear of its lower edge; with no room for that, up into the rectangle.
void KeepBelow(const ValueLabelTexts& texts, const platform::Node& tr, const platform::Rect& rect);

}  // namespace ruler::modes
