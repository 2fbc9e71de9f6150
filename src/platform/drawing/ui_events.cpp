#include "platform/drawing/ui_events.h"

#include <map>

#include "platform/runtime/input.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {
namespace {
// Presses in progress: the button each pointer went down on (a null handle when it went
// down on something that is not a button).
struct Presses {
    const Scene* scene = nullptr;
    bool mouseDown = false;
    Ref<Button> mouse;
    std::map<int, Ref<Button>> fingers;
};
Presses& State() {
    static Presses presses;
    return presses;
}

template <class T>
T* Enabled(const Node& n) {
    for (const auto& c : n.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive() && t->Enabled()) return t;
    return nullptr;
}

bool CatchesPresses(const Node& n) {
    for (const auto& c : n.Components()) {
        if (!c->IsAlive() || !c->Enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->RaycastTarget()) return true;
        if (auto* label = dynamic_cast<const Label*>(c.get()); label && label->RaycastTarget()) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

// Depth first in draw order, so the last node that holds the point is the topmost.
void Visit(const Node& n, Vec2 p, const Node*& best) {
    if (!n.ActiveSelf() || !n.IsAlive()) return;
    if (n.HasOpacityGroup() && n.Opacity() <= 0) return;
    const bool catches = CatchesPresses(n);
    if (catches || n.IsMask()) {
        const Vec2 local = n.WorldTransform().Inverse().Apply(p);
        const bool inside = n.LocalRect().Contains(local);
        if (inside && catches) best = &n;
        if (n.IsMask() && !inside) return;  // every child is clipped away here
    }
    for (const auto& child : n.Children()) Visit(*child, p, best);
}

Button* ButtonAt(const Scene& scene, Vec2 p) {
    for (Node* n = UiEvents::HitTest(scene, p); n; n = n->Parent())
        if (Button* b = Enabled<Button>(*n)) return b;
    return nullptr;
}

Vec2 lastClick{};

void Release(const Scene& scene, const Ref<Button>& pressed, Vec2 p) {
    Button* b = pressed.get();
    if (b && ButtonAt(scene, p) == b) {
        lastClick = p;
        b->Click();
    }
}
}  // namespace

Node* UiEvents::HitTest(const Scene& scene, Vec2 screenPoint) {
    const Node* best = nullptr;
    if (scene.Root()) Visit(*scene.Root(), screenPoint, best);
    return const_cast<Node*>(best);
}

void UiEvents::Reset() { State() = Presses{}; }

void UiEvents::Install(Scene& scene) {
    Scene* s = &scene;
    scene.dispatchInput = [s] { Dispatch(*s); };
}

void UiEvents::Dispatch(Scene& scene) {
    Presses& st = State();
    if (st.scene != &scene) {
        st = Presses{};
        st.scene = &scene;
    }
    // The raw mouse, not the pointer that touches emulate: each finger is in the touch list.
    const PointerState mouse = Input::RawMouse();
    if (mouse.down) {
        st.mouseDown = true;
        st.mouse = ButtonAt(scene, mouse.position);
    }
    if (mouse.up && st.mouseDown) {
        const Ref<Button> pressed = st.mouse;
        st.mouseDown = false;
        st.mouse.reset();
        Release(scene, pressed, mouse.position);
    }
    // A copy: a click may change the scene, never the frame's touches, but stay safe.
    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                st.fingers[t.fingerId] = ButtonAt(scene, t.position);
                break;
            case TouchPhase::Ended:
                if (auto it = st.fingers.find(t.fingerId); it != st.fingers.end()) {
                    const Ref<Button> pressed = it->second;
                    st.fingers.erase(it);
                    Release(scene, pressed, t.position);
                }
                break;
            case TouchPhase::Canceled:
                st.fingers.erase(t.fingerId);
                break;
            default:
                break;
        }
    }
}

Vec2 UiEvents::LastClickPosition() { return lastClick; }

bool UiEvents::IsHeld(const Button& button) {
    const Presses& st = State();
    if (st.mouseDown && st.mouse.get() == &button) return true;
    for (const auto& [finger, pressed] : st.fingers)
        if (pressed.get() == &button) return true;
    return false;
}

}  // namespace ruler::platform
