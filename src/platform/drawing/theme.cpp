/*
 * Resolves paints to colours and keeps track of which look is shown. The user's choice and the
 * system's preference are held apart: both Set and SetSystemLook end in Show, which requests a
 * redraw only when the look really changes.
 */
#include "platform/drawing/theme.h"

#include <string>

#include "platform/drawing/paint.h"
#include "platform/runtime/node.h"

namespace ruler::platform {

// A tone takes precedence over the fixed colour and is looked up on each call. Alpha multiplies:
// 0.5 on a colour at 0.5 gives 0.25.
Color Paint::Resolve() const {
    Color c = tone ? Theme::Colors().Of(*tone) : color;
    if (alpha != 1) c.a *= alpha;
    return c;
}

const Palette& Theme::PaletteOf(Look look) {
    switch (look) {
        case Look::Dark: return Palette::Dark();
        case Look::Contrast: return Palette::Contrast();
        case Look::Light: break;
    }
    return Palette::Light();
}

std::string_view Theme::NameOf(Look look) {
    switch (look) {
        case Look::Dark: return "dark";
        case Look::Contrast: return "contrast";
        case Look::Light: break;
    }
    return "light";
}

std::optional<Look> Theme::LookNamed(std::string_view name) {
    for (Look look : {Look::Light, Look::Dark, Look::Contrast})
        if (name == NameOf(look)) return look;
    return std::nullopt;
}

bool Theme::Set(std::string_view choice) {
    if (choice == "system") {
        followsSystem_ = true;
        Show(systemLook_);
        return true;
    }
    const std::optional<Look> look = LookNamed(choice);
    // Returns before followsSystem_ is touched, so an unknown name leaves the earlier choice in
    // force.
    if (!look) return false;
    followsSystem_ = false;
    Show(*look);
    return true;
}

void Theme::SetSystemLook(Look look) {
    // Remembered even while a fixed look is chosen, so a later Set("system") can show it at once.
    systemLook_ = look;
    if (followsSystem_) Show(look);
}

void Theme::Reset() {
    current_ = Look::Light;
    systemLook_ = Look::Light;
    followsSystem_ = true;
}

void Theme::Show(Look look) {
    if (look == current_) return;
    current_ = look;
    Node::MarkChanged();  // every element's colour may have changed: draw again
}

}  // namespace ruler::platform
