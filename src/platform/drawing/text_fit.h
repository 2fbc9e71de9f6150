#pragma once
// How a label's text is shown in its box: at its own size where it fits; else smaller, down
// to a floor; then wrapped onto the lines the box has room for; then cut with an ellipsis
// on the last line that fits. So no language's text runs out of the box it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace ruler::platform {

class TextLayout;

struct TextFit {
    std::string text;    // what is drawn: the label's text, or its lines cut to fit
    int pixelSize = 0;   // the size it is drawn at
    int wrapWidth = 0;   // where the drawn text wraps, pixels; 0: only at '\n'
    int width = 0;       // the drawn block, pixels; -1 for text without a box, which is
    int height = 0;      // drawn as it is and not measured
    int lines = 0;
};

class TextFitter {
public:
    explicit TextFitter(TextLayout& layout);

    // The text as shown in a box of boxWidth x boxHeight pixels. A box with no width leaves
    // the text as it is (a label placed by its anchor alone). One line is never too tall:
    // a box is as tall as its line, give or take the script's ascent and descent.
    // `keepEnd`: a text too long even so loses its middle, not its end.
    const TextFit& Fit(const std::string& text, int pixelSize, bool bold, bool wrap, int boxWidth, int boxHeight,
                       bool keepEnd = false);

    // The smallest size a text of `pixelSize` shrinks to before it wraps.
    static int FloorSize(int pixelSize);

private:
    TextFit Compute(const std::string& text, int pixelSize, bool bold, bool wrap, int boxWidth, int boxHeight,
                    bool keepEnd);
    TextFit CutInMiddle(const std::string& text, int pixelSize, bool bold, int boxWidth, int boxHeight);
    TextFit Measured(std::string text, int pixelSize, bool bold, int wrapWidth, std::size_t maxLines = SIZE_MAX);
    // `cut`: the text was already cut short, so its last shown line ends in the ellipsis.
    TextFit Ellipsized(const std::string& text, int pixelSize, bool bold, int boxWidth, int boxHeight, bool cut);

    TextLayout& layout_;
    std::unordered_map<std::string, TextFit> cache_;
    unsigned fontArrivals_;  // FontArrivals::Generation() the cached fits were measured with
};

}  // namespace ruler::platform
