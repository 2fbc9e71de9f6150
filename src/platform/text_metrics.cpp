#include "platform/text_metrics.h"

#include <memory>

#include "platform/fonts.h"
#include "platform/text_layout.h"

namespace ruler::platform {

int MeasureTextWidth(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return 0;
    static FontLibrary fonts;
    static TextLayout layout(fonts);
    if (!fonts.Ready()) return 0;
    return layout.Measure(TextLayout::ToUtf16(utf8), pixelSize, bold);
}

}  // namespace ruler::platform
