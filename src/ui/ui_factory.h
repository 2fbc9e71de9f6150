#pragma once
// Small builders for the interface nodes every page uses, so pages read like a scene file.
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/node.h"
#include "platform/drawing/widgets.h"
#include "ui/icons.h"

namespace ruler::ui {

struct Anchor {
    platform::Vec2 min, max, pivot;
};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchor kBottomLeft{{0, 0}, {0, 0}, {0, 0}};
inline constexpr Anchor kBottomRight{{1, 0}, {1, 0}, {1, 0}};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};

platform::Node* MakeNode(platform::Node& parent, std::string name, Anchor a, platform::Vec2 pos, platform::Vec2 size);
// A rectangle (rounded when radius > 0) in one colour.
platform::Image* MakeImage(platform::Node& parent, std::string name, Anchor a, platform::Vec2 pos,
                           platform::Vec2 size, platform::Paint color, float radius = 0);
platform::Label* MakeLabel(platform::Node& parent, std::string name, Anchor a, platform::Vec2 pos,
                           platform::Vec2 size, std::string text, int fontSize, platform::Paint color,
                           platform::TextAlign align = platform::TextAlign::Center);
// A card button with an icon above a short label; returns the button (its node is named `name`).
// A screen reader names it by its label.
platform::Button* MakeIconButton(platform::Node& parent, std::string name, Anchor a, platform::Vec2 pos,
                                 platform::Vec2 size, std::shared_ptr<const platform::Sprite> icon, std::string text,
                                 std::function<void()> onClick);
// A round icon-only button (close, settings); `nameKey` is the text key of the name a screen
// reader gives it, as it shows no text.
platform::Button* MakeRoundButton(platform::Node& parent, std::string name, Anchor a, platform::Vec2 pos,
                                  float diameter, IconKind icon, std::string nameKey, std::function<void()> onClick,
                                  bool filled = false);
// A pill-shaped text button; filled ones use the accent colour.
platform::Button* MakeTextButton(platform::Node& parent, std::string name, Anchor a, platform::Vec2 pos,
                                 platform::Vec2 size, std::string text, std::function<void()> onClick,
                                 bool filled = true);

}  // namespace ruler::ui
