#pragma once
// What an element is painted with: a tone of the current palette (so it follows a change of
// theme), optionally at a fraction of its opacity, or a colour given outright.
#include <optional>

#include "platform/drawing/palette.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {

struct Paint {
    Color color{1, 1, 1, 1};
    std::optional<Tone> tone;
    float alpha = 1;  // multiplies the colour's own opacity

    constexpr Paint() = default;
    constexpr Paint(Color c) : color(c) {}  // NOLINT(google-explicit-constructor): a colour is a paint
    constexpr Paint(float r, float g, float b, float a) : color{r, g, b, a} {}
    constexpr Paint(Tone t, float a = 1) : tone(t), alpha(a) {}  // NOLINT(google-explicit-constructor)

    // The colour it stands for under the current theme.
    Color Resolve() const;
    friend constexpr bool operator==(const Paint&, const Paint&) = default;
};

}  // namespace ruler::platform
