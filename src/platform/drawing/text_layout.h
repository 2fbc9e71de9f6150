#pragma once
// Turns a label's text into pixels: lines split at '\n' and, when wrapping, at the line
// break opportunities of the text's language; each line cut into runs of one direction
// (bidirectional order, so Latin digits in Arabic text read the right way) and one font;
// runs drawn with SDL_ttf (HarfBuzz shaping) and set side by side on a shared baseline.
#include <SDL_pixels.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace ruler::platform {

class FontLibrary;

enum class HAlign { Left, Center, Right };

// A piece of one line in one direction and one face, text without invisible format marks.
struct TextRun {
    std::string utf8;
    int face = -1;
    bool rightToLeft = false;
    std::string script;  // ISO 15924 tag for shaping, e.g. "Arab", "Latn", "Zyyy"
};

class TextLayout {
public:
    explicit TextLayout(FontLibrary& fonts) : fonts_(fonts) {}

    // The runs of one line (no '\n') in visual order, left to right.
    std::vector<TextRun> Runs(std::u16string_view line);
    // The text split into lines: at '\n', and where a line would exceed `wrapWidth` pixels
    // (0: no wrapping). A word longer than the width keeps its own line. Stops after
    // `maxLines` lines, so a long text costs only the part that will be drawn.
    std::vector<std::u16string> Lines(std::string_view utf8, int pixelSize, bool bold, int wrapWidth,
                                      std::size_t maxLines = SIZE_MAX);
    // Width in pixels of one line.
    int Measure(std::u16string_view line, int pixelSize, bool bold);
    // One line's width and the height Render gives it (its tallest face's line distance).
    struct LineBox {
        int width = 0, advance = 0;
    };
    LineBox MeasureLine(std::u16string_view line, int pixelSize, bool bold);

    // The largest block Render makes, in pixels a side.
    static constexpr int kMaxSurfaceSide = 16384;
    // Draws the text in `color` into a new ARGB8888 surface just big enough for it, lines
    // aligned within the widest one. nullptr when there is nothing to draw or no font. Text
    // past kMaxSurfaceSide either way is cut off and never shaped, so a pasted megabyte
    // draws as fast as a screenful.
    SDL_Surface* Render(std::string_view utf8, int pixelSize, bool bold, int wrapWidth, HAlign align, SDL_Color color);

    // Code units laid out so far by every TextLayout in the process. Measuring and drawing
    // both go through Runs, which adds its line's length, so this is the amount of text
    // that was shaped: what tests read to see that a huge text costs only what a block shows.
    static std::uint64_t LaidOutUnits();

    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);

private:
    FontLibrary& fonts_;
};

}  // namespace ruler::platform
