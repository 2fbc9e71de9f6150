#pragma once
// A vertical scrolling list: the component sits on the viewport node (a rect mask that
// catches presses) and moves its content node, anchored at the viewport's top, by the
// vertical movement of a finger or the mouse that went down inside it. The offset stays
// between 0 (top) and the content's overflow. A press that lands on something in front of
// the list (a dialog) does not scroll it.
#include <functional>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"

namespace ruler::results {

class ScrollList : public platform::Component {
public:
    const char* ClassName() const override { return "ScrollList"; }
    void DumpState(platform::StateWriter& w) const override;

    // Scene wiring.
    platform::Ref<platform::Node> content;
    // One line for the wheel and the arrow keys (a row), in the viewport's units; 0 takes a
    // tenth of the viewport.
    float lineHeight = 0;
    // Called whenever the offset was set (a drag, a jump, a new content height), so the owner
    // can fill what came into view.
    std::function<void()> onScrolled;

    // The content's height in the viewport's units; the offset is clamped to fit it.
    void SetContentHeight(float height);
    float ContentHeight() const { return contentHeight_; }
    // How far the content is scrolled up from the top, in the viewport's units.
    float Offset() const { return offset_; }
    void ScrollTo(float offset);
    float MaxOffset() const;

protected:
    void Update() override;
    void OnDisable() override { dragFinger_ = -2; }

private:
    bool StartsHere(platform::Vec2 screenPoint) const;
    // The wheel and the keys: the offset they ask for, if any.
    void ScrollByWheelAndKeys();
    float Line() const;
    float LocalY(platform::Vec2 screenPoint) const;
    void Apply();

    float contentHeight_ = 0;
    float offset_ = 0;
    int dragFinger_ = -2;  // -2 none, -1 the mouse, else a finger id
    float lastY_ = 0;
};

}  // namespace ruler::results
