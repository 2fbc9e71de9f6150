#include "platform/text_metrics.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "platform/fonts.h"
#include "platform/text_layout.h"

namespace ruler::platform {

int MeasureTextWidth(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return 0;
    static FontLibrary fonts;
    static TextLayout layout(fonts);
    if (!fonts.Ready()) return 0;
    // Past the largest block nothing is drawn (every glyph is at least a pixel wide), so a
    // pasted megabyte is measured only as far as it shows, like the renderer draws it.
    constexpr int kMax = TextLayout::kMaxSurfaceSide;
    std::u16string line = TextLayout::ToUtf16(utf8);
    if (line.size() > static_cast<std::size_t>(kMax)) {
        std::size_t cut = kMax;
        if (U16_IS_TRAIL(line[cut]) && U16_IS_LEAD(line[cut - 1])) --cut;  // keep pairs whole
        line.resize(cut);
    }
    return std::min(layout.Measure(line, pixelSize, bold), kMax);
}

}  // namespace ruler::platform
