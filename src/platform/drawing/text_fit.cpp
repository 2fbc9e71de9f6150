#include "platform/drawing/text_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/font_arrivals.h"
#include "platform/drawing/text_layout.h"

namespace ruler::platform {
namespace {
constexpr std::size_t kMaxCached = 2048;
const std::u16string kEllipsis = u"\u2026";

// The first `count` code points of a line.
std::u16string_view Prefix(std::u16string_view line, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < line.size() && n < count; ++n) i += (line[i] >= 0xD800 && line[i] < 0xDC00) ? 2 : 1;
    return line.substr(0, std::min(i, line.size()));
}

std::size_t CodePoints(std::u16string_view line) {
    std::size_t n = 0;
    for (char16_t u : line) n += (u >= 0xDC00 && u < 0xE000) ? 0 : 1;
    return n;
}
}  // namespace

TextFitter::TextFitter(TextLayout& layout) : layout_(layout), fontArrivals_(FontArrivals::Generation()) {}

int TextFitter::FloorSize(int pixelSize) {
    return std::max(std::min(pixelSize, 9), static_cast<int>(std::lround(static_cast<float>(pixelSize) * 0.7f)));
}

const TextFit& TextFitter::Fit(const std::string& text, int pixelSize, bool bold, bool wrap, int boxWidth,
                               int boxHeight, bool keepEnd) {
    std::string key = text;
    key.push_back('\0');
    key += std::to_string(pixelSize) + ',' + (bold ? 'b' : 'r') + (wrap ? 'w' : 'n') + (keepEnd ? 'e' : 's') + ',' +
           std::to_string(boxWidth) + ',' + std::to_string(boxHeight);
    if (const unsigned arrivals = FontArrivals::Generation(); arrivals != fontArrivals_) {
        fontArrivals_ = arrivals;  // measured with fonts since joined by another
        cache_.clear();
    }
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (cache_.size() >= kMaxCached) cache_.clear();
    return cache_.emplace(std::move(key), Compute(text, pixelSize, bold, wrap, boxWidth, boxHeight, keepEnd)).first->second;
}

TextFit TextFitter::Measured(std::string text, int pixelSize, bool bold, int wrapWidth, std::size_t maxLines) {
    TextFit fit;
    for (const std::u16string& line : layout_.Lines(text, pixelSize, bold, wrapWidth, maxLines)) {
        const TextLayout::LineBox box = layout_.MeasureLine(line, pixelSize, bold);
        fit.width = std::max(fit.width, box.width);
        fit.height += box.advance;
        ++fit.lines;
    }
    fit.text = std::move(text);
    fit.pixelSize = pixelSize;
    fit.wrapWidth = wrapWidth;
    return fit;
}

TextFit TextFitter::Compute(const std::string& text, int pixelSize, bool bold, bool wrap, int boxWidth,
                            int boxHeight, bool keepEnd) {
    const int ownWrap = wrap ? std::max(boxWidth, 1) : 0;
    if (text.empty() || boxWidth <= 0 || pixelSize <= 0) {
        // Drawn as it is; not measured, since nothing is placed by it.
        TextFit as{text, pixelSize, ownWrap};
        as.width = as.height = as.lines = -1;
        return as;
    }
    auto fits = [&](const TextFit& f) { return f.width <= boxWidth && (f.lines <= 1 || f.height <= boxHeight); };
    const int floor = FloorSize(pixelSize);
    // What the box could hold at the floor, were every glyph as narrow as a quarter of the
    // size: a text longer than that (a pasted megabyte) goes straight to the cut, and only
    // the part that can show is laid out.
    const std::size_t rows = static_cast<std::size_t>(std::max(1, boxHeight / floor));
    const std::size_t capacity = rows * static_cast<std::size_t>(boxWidth * 4 / floor + 1);
    if (keepEnd) {
        for (int size = pixelSize; size > floor; size -= std::max(1, size / 16))
            if (TextFit whole = Measured(text, size, bold, ownWrap); fits(whole)) return whole;
        return CutInMiddle(text, floor, bold, boxWidth, boxHeight);
    }
    if (text.size() > 4 * capacity) {
        std::u16string shown = TextLayout::ToUtf16(text);
        if (shown.size() > capacity) {
            shown.resize(capacity + 1);
            if (shown.back() >= 0xD800 && shown.back() < 0xDC00) shown.pop_back();  // keep pairs whole
            if (TextLayout::ToUtf8(shown).size() < text.size())
                return Ellipsized(TextLayout::ToUtf8(shown), floor, bold, boxWidth, boxHeight, true);
        }
    }
    TextFit fit = Measured(text, pixelSize, bold, ownWrap);
    if (fits(fit)) return fit;
    // Smaller, in steps of about a sixteenth, the floor always tried.
    for (int size = pixelSize - std::max(1, pixelSize / 16); size >= floor; size -= std::max(1, size / 16)) {
        fit = Measured(text, size, bold, ownWrap);
        if (fits(fit)) return fit;
        if (size > floor && size - std::max(1, size / 16) < floor) {
            fit = Measured(text, floor, bold, ownWrap);
            if (fits(fit)) return fit;
        }
    }
    if (!wrap) {
        fit = Measured(text, floor, bold, boxWidth);
        if (fits(fit)) return fit;
    }
    return Ellipsized(text, floor, bold, boxWidth, boxHeight, false);
}

TextFit TextFitter::CutInMiddle(const std::string& text, int pixelSize, bool bold, int boxWidth, int boxHeight) {
    const std::u16string whole = TextLayout::ToUtf16(text);
    const std::size_t length = CodePoints(whole);
    // The first two thirds of what is kept from the start, the rest from the end.
    auto keep = [&](std::size_t count) {
        const std::size_t tail = count / 3, head = count - tail;
        std::u16string_view end(whole);
        end.remove_prefix(Prefix(whole, length - tail).size());
        return TextLayout::ToUtf8(std::u16string(Prefix(whole, head)) + kEllipsis + std::u16string(end));
    };
    // At most what the box could hold were every glyph a pixel wide, row by row.
    const auto most = static_cast<std::size_t>(boxWidth) * static_cast<std::size_t>(std::max(1, boxHeight / pixelSize));
    std::size_t lo = 0, hi = std::min(length > 0 ? length - 1 : 0, most);
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        const TextFit f = Measured(keep(mid), pixelSize, bold, boxWidth, static_cast<std::size_t>(boxHeight) + 1);
        if (f.width <= boxWidth && (f.lines <= 1 || f.height <= boxHeight)) lo = mid;
        else hi = mid - 1;
    }
    return Measured(keep(lo), pixelSize, bold, boxWidth);
}

TextFit TextFitter::Ellipsized(const std::string& text, int pixelSize, bool bold, int boxWidth, int boxHeight,
                               bool cut) {
    // A line is at least a pixel high: no more lines than that are laid out.
    const auto most = static_cast<std::size_t>(std::max(1, boxHeight)) + 1;
    const std::vector<std::u16string> lines = layout_.Lines(text, pixelSize, bold, boxWidth, most);
    // As many lines as the box holds, one at least.
    std::vector<std::u16string> kept;
    int height = 0;
    for (const std::u16string& line : lines) {
        const int advance = layout_.MeasureLine(line, pixelSize, bold).advance;
        if (!kept.empty() && height + advance > boxHeight) break;
        kept.push_back(line);
        height += advance;
    }
    const bool cutShort = cut || kept.size() < lines.size();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::u16string& line = kept[i];
        const bool last = i + 1 == kept.size();
        const bool fitsWhole =
            line.size() <= static_cast<std::size_t>(boxWidth) && layout_.Measure(line, pixelSize, bold) <= boxWidth;
        if (fitsWhole && !(last && cutShort)) continue;
        // The longest start of the line that fits with the ellipsis after it.
        // Every glyph is at least a pixel wide, so no more than the box's width of them fit.
        std::size_t lo = 0, hi = std::min(CodePoints(line), static_cast<std::size_t>(boxWidth));
        if (!(last && cutShort) && hi == CodePoints(line) && hi > 0) --hi;
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            std::u16string candidate(Prefix(line, mid));
            if (layout_.Measure(candidate + kEllipsis, pixelSize, bold) <= boxWidth) lo = mid;
            else hi = mid - 1;
        }
        std::u16string cut(Prefix(line, lo));
        while (!cut.empty() && cut.back() == u' ') cut.pop_back();
        line = cut + kEllipsis;
    }
    std::u16string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) joined += (i ? u"\n" : u"") + kept[i];
    return Measured(TextLayout::ToUtf8(joined), pixelSize, bold, 0);
}

}  // namespace ruler::platform
