#pragma once
// Text widths for components that place things by text (a field's caret), measured with
// the same fonts and shaping the renderer draws with. Main thread only.
#include <string_view>

namespace ruler::platform {

// Width in pixels of one line of `utf8` at `pixelSize`; 0 when no font is available.
int MeasureTextWidth(std::string_view utf8, int pixelSize, bool bold);

}  // namespace ruler::platform
