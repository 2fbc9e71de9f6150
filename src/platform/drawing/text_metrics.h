#pragma once
// Text widths for components that place things by text (a field's caret), measured with
// the same fonts and shaping the renderer draws with. Main thread only.
#include <cstddef>
#include <string_view>

#include "platform/drawing/text_fit.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {

class Label;

// Width in pixels of one line of `utf8` at `pixelSize`; 0 when no font is available.
int MeasureTextWidth(std::string_view utf8, int pixelSize, bool bold);
// The lines `utf8` takes wrapped at `wrapWidth` pixels (0: only at '\n').
int CountLines(std::string_view utf8, int pixelSize, bool bold, int wrapWidth);
// The distance between two lines of text at `pixelSize`.
int LineHeight(int pixelSize, bool bold);

// Where a caret after the first `caretBytes` bytes of `utf8` lands when the text is laid
// out in lines (at '\n' and wrapped at `wrapWidth` pixels, 0 for no wrapping): the line's
// index and the caret's distance in pixels from the line's start.
struct CaretSpot {
    int line = 0;
    int x = 0;
};
CaretSpot LocateCaret(std::string_view utf8, std::size_t caretBytes, int pixelSize, bool bold, int wrapWidth);

// A label's text as the renderer shows it (sized, wrapped or cut to its box) and where the
// block lands on the screen (screen pixels, origin bottom-left); nothing when the label has
// no text, draws nothing, or has no box to fit (it is drawn as it is).
struct ShownText {
    TextFit fit;
    Rect screen;
};
bool ShowLabel(const Label& label, ShownText& out);

}  // namespace ruler::platform
