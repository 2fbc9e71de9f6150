#pragma once
// The per-frame button dispatch: a press (mouse button down, or a finger beginning) goes to
// the topmost node that catches presses under it; when the same pointer is released over
// the same button, that button is clicked. Anything that catches presses blocks what lies
// behind it, so a modal page over a button takes the press and nothing is clicked.
#include "platform/runtime/geometry.h"

namespace ruler::platform {

class Button;
class Node;
class Scene;

class UiEvents {
public:
    // Reads this frame's Input (the raw mouse and the touch list) and clicks buttons.
    static void Dispatch(Scene& scene);
    // Makes Dispatch the scene's per-frame input hook.
    static void Install(Scene& scene);
    // The topmost node at a screen point (pixels, origin bottom-left) that catches presses:
    // an active node with an enabled Image or Label that is a raycast target, or with an
    // enabled Button, whose rotated rectangle holds the point, inside every ancestor mask
    // and not under a fully transparent opacity group. nullptr when there is none.
    static Node* HitTest(const Scene& scene, Vec2 screenPoint);
    // Where the click being handled was released (screen pixels), for controls that act on
    // the position inside them, such as links in a text.
    static Vec2 LastClickPosition();
    // Whether a press in progress (the mouse or a finger) went down on `button`: released
    // over it, it clicks.
    static bool IsHeld(const Button& button);
    // Forgets presses in progress (a new scene, or between tests).
    static void Reset();
};

}  // namespace ruler::platform
