#pragma once
// Line-art icons for the interface buttons, drawn at the button's real size.
#include <memory>

#include "platform/drawing/sprite.h"

namespace ruler::ui {

enum class IconKind { Calibrate, Segment, TwoEdge, TwoAxis, Level, Settings, SavedResults, Close, Save, Reset, OnScreen, Angle };

std::shared_ptr<const platform::Sprite> MakeIcon(IconKind kind);

}  // namespace ruler::ui
