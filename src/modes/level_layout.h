#pragma once
// Places the bubble level (tubes, dial, axis captions and readings, one block in the pixel
// layer) and its hint (in the interface layer) in the space the level leaves free: above the
// bottom strip, the only strip the level shows, and clear of the close control in the
// top-right corner. Where the block as built (centred on the screen, the hint near the
// bottom) fits, it stays so; otherwise the hint goes right under the block and the pair is
// centred in the free space; where that does not fit, the block is scaled down until it
// does. Follows every change of the screen size, the canvas scale, the strip's depth and
// the hint's text.
#include <string>

#include "modes/level_readouts.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {
class Label;
}

namespace ruler::modes {

class LevelLayout : public platform::Component {
public:
    const char* ClassName() const override { return "LevelLayout"; }
    void DumpState(platform::StateWriter& w) const override;

    // Scene wiring: the block (centred in the pixel layer), the hint (anchored at the
    // bottom centre of the interface layer) and the close control it keeps clear of.
    platform::Ref<platform::Node> level;
    platform::Ref<platform::Label> hint;
    platform::Ref<platform::Node> close;
    // The captions and readings under the dial, fitted to their texts before the block is measured.
    LevelReadouts readouts;

    // Extents of something, in pixels.
    struct Box {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    // What the choice needs, all in screen pixels with y upward.
    struct Space {
        float width = 0, height = 0;
        float floor = 0;         // the lowest height anything may reach (strip and margin)
        float margin = 0;        // kept free at the screen edges and around the close control
        float gap = 0;           // between the hint and the block when stacked
        platform::Rect closeControl;
        Box block;               // around the block's origin, at scale 1
        float hintHeight = 0;
        float hintBuiltBottom = 0;  // the hint's bottom as built
    };
    // Where the block's origin goes, its scale, and the hint's bottom.
    struct Placement {
        platform::Vec2 origin;
        float scale = 1;
        float hintBottom = 0;
        bool asBuilt = true;
    };
    static Placement Choose(const Space& space);

protected:
    // Laid out as the level opens, so its first frame already shows the fitted layout.
    void OnEnable() override { Layout(); }
    void Update() override { Layout(); }

private:
    void Layout();
    // The block's children around its origin, at scale 1.
    Box BlockExtents() const;
    // The hint's height in pixels when its text wraps at `width` pixels: at least its height
    // as built, more when the text takes more lines than that holds.
    float HintHeight(float width, float scale) const;

    struct Key {
        int width = -1, height = -1;
        float scale = -1, depth = -1;
        std::string hintText, xCaption, yCaption;
        bool operator==(const Key&) const = default;
    };
    Key laidOutFor_;
    Placement current_;
    // The hint's bottom and size as built, in interface units.
    bool builtKnown_ = false;
    float builtHintBottom_ = 0;
    platform::Vec2 builtHintSize_;
};

}  // namespace ruler::modes
