#pragma once
// The two rows under the level's dial: the axis captions and, under them, the readings.
// A caption's box hugs its text (at most as wide as built), so a short caption does not
// reach under the y tube beside the dial; where a caption still meets the tube, both rows
// move down until it clears the tube's lower end.
#include "platform/runtime/geometry.h"
#include "platform/runtime/object.h"

namespace ruler::platform {
class Label;
class Node;
}  // namespace ruler::platform

namespace ruler::modes {

struct LevelReadouts {
    platform::Ref<platform::Label> captions[2];
    platform::Ref<platform::Node> numbers[2];
    platform::Ref<platform::Node> yTube;
    // As built, in the block's pixels: the rows' heights and the captions' widest box.
    float captionY = 0;
    float numberY = 0;
    float captionWidth = 0;
};

// Fits the captions to their texts and places both rows. False when a text could not be
// measured yet (no font): the rows are left as built then.
bool FitLevelReadouts(const LevelReadouts& rows);

}  // namespace ruler::modes
