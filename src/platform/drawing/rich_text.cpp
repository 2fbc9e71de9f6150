#include "platform/drawing/rich_text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <memory>

#include "platform/drawing/fonts.h"
#include "platform/runtime/node.h"
#include "platform/drawing/text_layout.h"

namespace ruler::platform {

std::string RichLabel::Parse(const std::string& markup, std::vector<TextLink>& links) {
    links.clear();
    std::string shown;
    std::size_t i = 0;
    static const std::string open = "<link=\"", close = "</link>";
    while (i < markup.size()) {
        if (markup.compare(i, open.size(), open) == 0) {
            const std::size_t idEnd = markup.find("\">", i + open.size());
            const std::size_t textEnd = idEnd == std::string::npos ? idEnd : markup.find(close, idEnd + 2);
            if (textEnd != std::string::npos) {
                TextLink link;
                link.id = markup.substr(i + open.size(), idEnd - i - open.size());
                link.begin = shown.size();
                shown += markup.substr(idEnd + 2, textEnd - idEnd - 2);
                link.end = shown.size();
                links.push_back(std::move(link));
                i = textEnd + close.size();
                continue;
            }
        }
        shown += markup[i++];
    }
    return shown;
}

void RichLabel::SetMarkup(const std::string& markup) { SetText(Parse(markup, links_)); }

namespace {
// Metrics for hit tests, from the same fonts the renderer draws with.
struct Metrics {
    FontLibrary& fonts = FontLibrary::Shared();
    TextLayout layout{fonts};
};
Metrics& SharedMetrics() {
    static Metrics metrics;
    return metrics;
}
}  // namespace

int RichLabel::FindIntersectingLink(Vec2 screenPoint) const {
    const Node* node = GetNode();
    if (links_.empty() || !node || !node->ActiveInHierarchy()) return -1;
    const Affine toScreen = node->WorldTransform();
    const float scale = std::hypot(toScreen.a, toScreen.b);
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(FontSize()) * scale));
    if (pixelSize <= 0 || !(scale > 0)) return -1;
    // Work in pixels from the rectangle's top-left corner, x right and y down.
    const Vec2 local = toScreen.Inverse().Apply(screenPoint);
    const Rect r = node->LocalRect();
    const float px = (local.x - r.x) * scale, py = (r.y + r.h - local.y) * scale;
    const float width = r.w * scale, height = r.h * scale;

    TextLayout& layout = SharedMetrics().layout;
    const int wrap = Wrap() ? static_cast<int>(width) : 0;
    const std::vector<std::u16string> lines = layout.Lines(GetText(), pixelSize, Bold(), wrap);
    FontLibrary& fonts = SharedMetrics().fonts;
    const int face = fonts.PrimaryFace();
    TTF_Font* font = face >= 0 ? fonts.Get(face, Bold(), pixelSize) : nullptr;
    const float lineHeight = font ? static_cast<float>(TTF_FontLineSkip(font)) : pixelSize * 1.2f;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const TextAlign a = Align();
    const int column = static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(a) / 3;     // 0 top, 1 middle, 2 bottom
    const float top = row == 0 ? 0 : row == 1 ? (height - blockHeight) / 2 : height - blockHeight;
    const int lineIndex = static_cast<int>(std::floor((py - top) / lineHeight));
    if (lineIndex < 0 || lineIndex >= static_cast<int>(lines.size())) return -1;

    // Offset of this line in the shown text (UTF-16 units), to map link byte ranges onto it.
    std::u16string before;
    for (int i = 0; i < lineIndex; ++i) before += lines[static_cast<std::size_t>(i)];
    const std::u16string& line = lines[static_cast<std::size_t>(lineIndex)];
    const float lineWidth = static_cast<float>(layout.Measure(line, pixelSize, Bold()));
    const float left = column == 0 ? 0 : column == 1 ? (width - lineWidth) / 2 : width - lineWidth;
    const std::u16string all = TextLayout::ToUtf16(GetText());
    // Lines drop the '\n' between them: find where this line starts in the whole text.
    const std::size_t lineStart = all.find(line, std::min(all.size(), before.size()));
    if (lineStart == std::u16string::npos) return -1;
    for (std::size_t k = 0; k < links_.size(); ++k) {
        const std::size_t b = TextLayout::ToUtf16(GetText().substr(0, links_[k].begin)).size();
        const std::size_t e = TextLayout::ToUtf16(GetText().substr(0, links_[k].end)).size();
        const std::size_t from = std::max(b, lineStart), to = std::min(e, lineStart + line.size());
        if (from >= to) continue;
        const float x0 = left + static_cast<float>(layout.Measure(line.substr(0, from - lineStart), pixelSize, Bold()));
        const float x1 = left + static_cast<float>(layout.Measure(line.substr(0, to - lineStart), pixelSize, Bold()));
        if (px >= x0 && px <= x1) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace ruler::platform
