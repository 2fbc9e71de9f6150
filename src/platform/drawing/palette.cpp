#include "platform/drawing/palette.h"

#include <algorithm>
#include <cmath>

namespace ruler::platform {
namespace {
constexpr Color Hex(std::uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}
}  // namespace

// In Tone order. Light is the app's first look, kept to the exact values it always drew with.
const Palette& Palette::Light() {
    static constexpr Palette kLight{{{
        {0.969f, 0.961f, 0.937f, 1},      // face #F7F5EF
        {0.118f, 0.137f, 0.157f, 1},      // ink #1E2328
        {0.38f, 0.40f, 0.43f, 1},         // inkSoft
        {0.086f, 0.467f, 0.839f, 1},      // accent #1677D6
        {0.086f, 0.467f, 0.839f, 0.12f},  // accentSoft
        {1, 1, 1, 1},                     // onAccent
        {0.995f, 0.993f, 0.985f, 1},      // card
        {0.85f, 0.84f, 0.80f, 1},         // cardBorder
        {1, 1, 1, 1},                     // field
        {0, 0, 0, 0.45f},                 // shade
        {0.12f, 0.14f, 0.16f, 0.92f},     // toast
        {1, 1, 1, 1},                     // onToast
        {0.85f, 0.84f, 0.80f, 1},         // unchosen
        {0.98f, 0.93f, 0.70f, 1},         // stripFace
        {0.12f, 0.12f, 0.12f, 1},         // stripInk
        {0.88f, 0.80f, 0.52f, 1},         // stripControl
    }}};
    return kLight;
}

// Dark: light text on a near-black face, a lighter accent with dark text over it; every text
// at 4.5:1 or better.
const Palette& Palette::Dark() {
    static constexpr Palette kDark{{{
        Hex(0x14171B),         // face
        Hex(0xE8EAED),         // ink
        Hex(0xA7AFB8),         // inkSoft
        Hex(0x6AAFF2),         // accent
        Hex(0x6AAFF2, 0.16f),  // accentSoft
        Hex(0x0A1622),         // onAccent
        Hex(0x1F2329),         // card
        Hex(0x3C434C),         // cardBorder
        Hex(0x171A1F),         // field
        Hex(0x000000, 0.6f),   // shade
        Hex(0xE8EAED, 0.95f),  // toast: light over the dark face
        Hex(0x14171B),         // onToast
        Hex(0x4A525C),         // unchosen
        Hex(0x2B2718),         // stripFace: the wood at dusk
        Hex(0xF2E6BD),         // stripInk
        Hex(0x4A4328),         // stripControl
    }}};
    return kDark;
}

// High contrast: white on black, a yellow accent with black over it, white outlines; every
// text at 7:1 or better.
const Palette& Palette::Contrast() {
    static constexpr Palette kContrast{{{
        Hex(0x000000),         // face
        Hex(0xFFFFFF),         // ink
        Hex(0xE6E6E6),         // inkSoft
        Hex(0xFFD60A),         // accent
        Hex(0xFFD60A, 0.22f),  // accentSoft
        Hex(0x000000),         // onAccent
        Hex(0x000000),         // card
        Hex(0xFFFFFF),         // cardBorder
        Hex(0x000000),         // field
        Hex(0x000000, 0.8f),   // shade
        Hex(0xFFFFFF),         // toast
        Hex(0x000000),         // onToast
        Hex(0x6E6E6E),         // unchosen
        Hex(0x000000),         // stripFace
        Hex(0xFFFFFF),         // stripInk
        Hex(0x333333),         // stripControl
    }}};
    return kContrast;
}

std::span<const TonePair> TextPairs() {
    static constexpr TonePair kPairs[] = {
        {Tone::Ink, Tone::Face},     {Tone::Ink, Tone::Card},      {Tone::Ink, Tone::Field},
        {Tone::InkSoft, Tone::Face}, {Tone::InkSoft, Tone::Card},  {Tone::InkSoft, Tone::Field},
        {Tone::Accent, Tone::Face},  {Tone::Accent, Tone::Card},   {Tone::OnAccent, Tone::Accent},
        {Tone::OnToast, Tone::Toast},
        {Tone::StripInk, Tone::StripFace}, {Tone::StripInk, Tone::StripControl}, {Tone::StripInk, Tone::Field},
    };
    return kPairs;
}

double ContrastRatio(Color a, Color b) {
    auto luminance = [](Color c) {
        auto channel = [](float v) {
            const double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace ruler::platform
