#pragma once
// The interface's colours by the part they play. Every drawer names a tone (the face a page
// lies on, the ink of text and ticks, the accent of active controls, ...) rather than a
// colour, so one palette swap recolours the whole interface; a palette per look.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/runtime/geometry.h"

namespace ruler::platform {

enum class Tone : std::uint8_t {
    Face,        // pages and the ruler strips
    Ink,         // text, ticks and numbers on the face and on cards
    InkSoft,     // secondary text: captions, hints, placeholders
    Accent,      // shaded spans, filled controls, links, the focus ring
    AccentSoft,  // a faint wash of the accent
    OnAccent,    // text and ticks over the accent
    Card,        // raised panels and dialogs
    CardBorder,  // their outlines and quiet frames
    Field,       // the inside of text fields
    Shade,       // the veil behind a dialog
    Toast,       // the pill of a short message
    OnToast,     // its text
    Unchosen,    // marks not chosen: the empty stars, the other pages' dots
    StripFace,   // the on-screen strip over other windows, like a wooden ruler's face
    StripInk,    // its ticks, numbers and reading
    StripControl,  // its controls' faces
};
inline constexpr std::size_t kToneCount = 16;

struct Palette {
    std::array<Color, kToneCount> colors;
    constexpr Color Of(Tone t) const { return colors[static_cast<std::size_t>(t)]; }

    static const Palette& Light();
    static const Palette& Dark();
    static const Palette& Contrast();
};

// Text and the backgrounds it is drawn on, as the interface pairs them; each pair of every
// palette must read at that palette's least contrast ratio.
struct TonePair {
    Tone text;
    Tone background;
};
std::span<const TonePair> TextPairs();

// WCAG's contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(Color a, Color b);

}  // namespace ruler::platform
