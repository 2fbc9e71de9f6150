#pragma once
// Moving between controls with the keyboard, as desktop programs do: Tab and Shift+Tab step
// through the controls a click could reach now (in reading order: rows from the top, left to
// right), the arrows move to the nearest one that way on the home page and the pages over it,
// and Enter or Space press the focused one. A ring marks the focused control from the first
// Tab until the next press of the mouse or a finger. A text field being typed in keeps its
// keys, and the save window keeps its own Tab order between its fields.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {
class Button;
class Node;
}  // namespace ruler::platform

namespace ruler::app {

class KeyboardFocus : public platform::Component {
public:
    const char* ClassName() const override { return "KeyboardFocus"; }
    void DumpState(platform::StateWriter& w) const override;

    // The controls a click could reach now, in Tab order.
    std::vector<platform::Button*> Reachable() const;

protected:
    void Update() override;

private:
    bool KeysAreOurs() const;
    // Whether the open mode takes Tab for itself (the angle mode switches its arm with it).
    static bool ModeTakesTab();
    void Step(int direction);
    void MoveToward(platform::Vec2 direction);
    void Show(platform::Button* button);
    void Hide();
    void PlaceRing(const platform::Rect& r);
    platform::Ref<platform::Button> focused_;
    platform::Ref<platform::Node> ring_;
};

}  // namespace ruler::app
