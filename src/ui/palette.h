#pragma once
// The app's colours: a light ruler face, dark ink, one accent for shaded spans and active
// controls, and white for text over the accent.
#include "platform/runtime/geometry.h"

namespace ruler::ui {

struct Palette {
    static constexpr platform::Color face{0.969f, 0.961f, 0.937f, 1};      // #F7F5EF
    static constexpr platform::Color ink{0.118f, 0.137f, 0.157f, 1};       // #1E2328
    static constexpr platform::Color inkSoft{0.38f, 0.40f, 0.43f, 1};
    static constexpr platform::Color accent{0.086f, 0.467f, 0.839f, 1};    // #1677D6
    static constexpr platform::Color accentSoft{0.086f, 0.467f, 0.839f, 0.12f};
    static constexpr platform::Color white{1, 1, 1, 1};
    static constexpr platform::Color card{0.995f, 0.993f, 0.985f, 1};
    static constexpr platform::Color cardBorder{0.85f, 0.84f, 0.80f, 1};
    static constexpr platform::Color shade{0, 0, 0, 0.45f};
};

}  // namespace ruler::ui
