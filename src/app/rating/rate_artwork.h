#pragma once
// Artwork of the rating dialog, drawn at the node's real size: a five-pointed star and a
// face whose mouth runs from sad (0) to happy (5) with the star count.
#include <memory>

#include "platform/drawing/sprite.h"

namespace ruler::app {

std::shared_ptr<const platform::Sprite> MakeStarSprite();
std::shared_ptr<const platform::Sprite> MakeFaceSprite(int mood);

}  // namespace ruler::app
