/*
 * Moves a content node by one clamped offset, whichever input asks for it. Each frame the wheel
 * and keys are handled first, then the mouse, then the touches, and all of them go through
 * ScrollTo, which clamps the offset, moves the content and calls the owner back. One drag runs at
 * a time: dragFinger_ says which pointer holds it, and lastY_ where that pointer was last seen.
 */
#include "results/scroll_list.h"

#include <algorithm>

#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/state_writer.h"
#include "platform/drawing/ui_events.h"

namespace ruler::results {

using platform::Input;
using platform::Node;
using platform::TouchPhase;
using platform::Vec2;

namespace {
constexpr int kNone = -2;
constexpr int kMouse = -1;
}  // namespace

// Content 760 high in a viewport of 400 can scroll 360. Content shorter than the viewport gives 0,
// so the clamp in ScrollTo never gets an upper bound below its lower one.
float ScrollList::MaxOffset() const {
    const Node* viewport = GetNode();
    const float visible = viewport ? viewport->RectSize().y : 0;
    return std::max(0.0f, contentHeight_ - visible);
}

void ScrollList::SetContentHeight(float height) {
    contentHeight_ = std::max(0.0f, height);
    if (Node* node = content.get()) node->SetSizeDelta({node->SizeDelta().x, contentHeight_});
    // Clamps the old offset again: at 360, content shrinking from 760 to 684 in a viewport of 400
    // pulls it back to 284.
    ScrollTo(offset_);
}

void ScrollList::ScrollTo(float offset) {
    offset_ = std::clamp(offset, 0.0f, MaxOffset());
    Apply();
}

void ScrollList::Apply() {
    if (Node* node = content.get()) node->SetAnchoredPosition({node->AnchoredPosition().x, offset_});
    if (onScrolled) onScrolled();
}

bool ScrollList::StartsHere(Vec2 p) const {
    const Node* viewport = GetNode();
    const platform::Scene* scene = viewport->GetScene();
    if (!scene || !viewport->ClipRect().Contains(p)) return false;
    // Walks up from the node hit, so a press on a row or its button counts as the list's, while
    // one on a node outside the viewport's subtree does not.
    for (const Node* n = platform::UiEvents::HitTest(*scene, p); n; n = n->Parent())
        if (n == viewport) return true;
    return false;
}

float ScrollList::LocalY(Vec2 p) const { return GetNode()->WorldTransform().Inverse().Apply(p).y; }

float ScrollList::Line() const {
    if (lineHeight > 0) return lineHeight;
    const Node* viewport = GetNode();
    return viewport ? viewport->RectSize().y / 10 : 0;
}

void ScrollList::ScrollByWheelAndKeys() {
    if (const float steps = Input::WheelSteps(); steps != 0 && StartsHere(Input::RawMouse().position))
        ScrollTo(offset_ - steps * Line());
    if (Input::KeysDown().empty()) return;
    // Keys reach the list only while it is in front: nothing covers the middle of it.
    if (!StartsHere(GetNode()->ClipRect().Center())) return;
    const float page = GetNode()->RectSize().y;
    if (Input::GetKeyDown("Down")) ScrollTo(offset_ + Line());
    if (Input::GetKeyDown("Up")) ScrollTo(offset_ - Line());
    if (Input::GetKeyDown("PageDown")) ScrollTo(offset_ + page);
    if (Input::GetKeyDown("PageUp")) ScrollTo(offset_ - page);
    if (Input::GetKeyDown("Home")) ScrollTo(0);
    if (Input::GetKeyDown("End")) ScrollTo(MaxOffset());
}

void ScrollList::Update() {
    ScrollByWheelAndKeys();
    const platform::PointerState mouse = Input::RawMouse();
    if (dragFinger_ == kNone && mouse.down && StartsHere(mouse.position)) {
        dragFinger_ = kMouse;
        lastY_ = LocalY(mouse.position);
    } else if (dragFinger_ == kMouse) {
        const float y = LocalY(mouse.position);
        ScrollTo(offset_ + (y - lastY_));
        // Follows the pointer even when the offset was clamped, so a drag past the end answers at
        // once when it turns back.
        lastY_ = y;
        if (!mouse.held) dragFinger_ = kNone;
    }
    for (const platform::Touch& t : Input::Touches()) {
        if (dragFinger_ == kNone && t.phase == TouchPhase::Began && StartsHere(t.position)) {
            dragFinger_ = t.fingerId;
            lastY_ = LocalY(t.position);
        } else if (t.fingerId == dragFinger_) {
            const float y = LocalY(t.position);
            ScrollTo(offset_ + (y - lastY_));
            lastY_ = y;
            // The last movement is applied before the drag is given up.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) dragFinger_ = kNone;
        }
    }
}

void ScrollList::DumpState(platform::StateWriter& w) const {
    w.Field("offset", offset_);
    w.Field("contentHeight", contentHeight_);
}

}  // namespace ruler::results
