/*
 * Keeps a keyboard focus on one button, moves it and presses that button. Each frame Update drops
 * the focus on a pointer press, stops if the keys belong elsewhere, drops a focus that a click can
 * no longer reach, then answers Tab, the press keys and the arrows in that order. Tab and the
 * arrows choose from a list gathered and sorted anew, so between frames only the focused button
 * and the ring's node are kept. An answered key is removed from the frame's input, which hides it
 * only from components that run later.
 */
#include "app/home/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "modes/main_controller.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/ui_events.h"
#include "platform/simulated/adsdk.h"
#include "platform/world/display.h"
#include "platform/world/focus_navigation.h"
#include "results/save_window_script.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {
using platform::Button;
using platform::Input;
using platform::Node;
using platform::Rect;
using platform::Vec2;

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A node counts as within itself; a null node is within nothing.
bool IsWithin(const Node* node, const Node* ancestor) {
    for (; node; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

// A click at the control's centre would reach it: shown, on the screen, and not under
// another page or dialog (whatever catches presses above it there).
bool ClickReaches(const platform::Scene& scene, Button& button) {
    const Node* node = button.GetNode();
    if (!button.IsActiveAndEnabled() || !button.Interactable() || !node->ActiveInHierarchy()) return false;
    const Rect r = node->ClipRect();
    const Vec2 c = Centre(r);
    if (r.w < 2 || r.h < 2 || c.x < 0 || c.y < 0 || c.x > platform::Display::Width() || c.y > platform::Display::Height())
        return false;
    // The hit may be a child such as the button's label, so a node anywhere inside the button
    // counts.
    return IsWithin(platform::UiEvents::HitTest(scene, c), node);
}

// Reading order: rows from the top (a control joins a row when its centre lies within the
// row's first control's height), each row from the left.
void SortInReadingOrder(std::vector<Button*>& buttons) {
    auto rect = [](const Button* b) { return b->GetNode()->ClipRect(); };
    std::sort(buttons.begin(), buttons.end(), [&](Button* a, Button* b) { return Centre(rect(a)).y > Centre(rect(b)).y; });
    std::vector<Button*> ordered;
    for (std::size_t start = 0; start < buttons.size();) {
        const Rect first = rect(buttons[start]);
        // With the centres already falling, only the row's lower edge needs a test: for a first
        // control at y 100 and 40 high, a centre at 105 joins its row and one at 95 starts the
        // next. Testing against the first control, not the previous one, keeps a staggered run
        // from growing into one row.
        std::size_t end = start + 1;
        while (end < buttons.size() && Centre(rect(buttons[end])).y >= first.y) ++end;
        std::sort(buttons.begin() + static_cast<std::ptrdiff_t>(start), buttons.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](Button* a, Button* b) { return rect(a).x < rect(b).x; });
        ordered.insert(ordered.end(), buttons.begin() + static_cast<std::ptrdiff_t>(start),
                       buttons.begin() + static_cast<std::ptrdiff_t>(end));
        start = end;
    }
    buttons = std::move(ordered);
}

// Takes the key out of this frame's keys, so nothing under the focus answers it too.
void Take(std::string_view name, int mods) {
    std::vector<platform::KeyPress> rest;
    // Name and modifiers must both match, so taking Tab leaves Shift+Tab in place.
    for (const platform::KeyPress& k : Input::KeysDown())
        if (k.name != name || k.mods != mods) rest.push_back(k);
    Input::SetKeys(std::move(rest));
}
}  // namespace

std::vector<Button*> KeyboardFocus::Reachable() const {
    std::vector<Button*> buttons;
    const platform::Scene* scene = GetScene();
    if (!scene) return buttons;
    for (platform::Component* c : scene->ComponentsByClass("Button"))
        if (auto* b = static_cast<Button*>(c); ClickReaches(*scene, *b)) buttons.push_back(b);
    SortInReadingOrder(buttons);
    return buttons;
}

bool KeyboardFocus::ModeTakesTab() {
    const modes::MainController* main = modes::MainController::Current();
    const modes::ModeEntry* open = main ? modes::FindMode(main->currentMode) : nullptr;
    return open && open->takesTab;
}

bool KeyboardFocus::KeysAreOurs() const {
    if (!platform::AppNavigatesFocus() || platform::TextField::Focused()) return false;
    if (platform::adsdk::AdNetwork::IsFullScreenAdOpen()) return false;
    const results::SaveWindowScript* window = results::SaveWindowScript::Current();
    // A window that exists but is disabled or hidden does not hold the keys.
    return !(window && window->IsActiveAndEnabled() && window->GetNode()->ActiveInHierarchy());
}

void KeyboardFocus::Update() {
    const platform::PointerState mouse = Input::RawMouse();
    bool pressed = mouse.down;
    for (const platform::Touch& t : Input::Touches()) pressed = pressed || t.phase == platform::TouchPhase::Began;
    // Done before asking whose keys they are, so a press drops the ring even while a text field or
    // an ad has them.
    if (pressed) Hide();
    // The focus is kept here, not cleared, so it can go on once the keys come back.
    if (!KeysAreOurs()) return;
    Button* focused = focused_.get();
    if (focused) {
        const platform::Scene* scene = GetScene();
        // Checked before the keys are read, so Enter cannot press a control that a page now
        // covers.
        if (!scene || !ClickReaches(*scene, *focused)) Hide();
    }
    if (ModeTakesTab()) {
        // The open mode uses Tab itself.
    } else if (Input::GetKeyDown("Tab")) {
        Step(1);
        Take("Tab", platform::kModNone);
    } else if (Input::GetKeyDown("Tab", platform::kModShift)) {
        Step(-1);
        Take("Tab", platform::kModShift);
    }
    // Read again, since the steps above may have moved or dropped the focus; a Tab and an Enter in
    // one frame press the newly focused control.
    if (!(focused = focused_.get())) return;
    for (const char* press : {"Return", "Keypad Enter", "Space"})
        if (Input::GetKeyDown(press)) {
            // Taken before the click, whose handler may change the scene; nothing after it touches
            // the button.
            Take(press, platform::kModNone);
            focused->Click();
            return;
        }
    // The arrows steer the measuring modes and calibration; elsewhere they move the focus.
    const modes::MainController* main = modes::MainController::Current();
    if (main && main->currentMode == 1) {
        const std::pair<const char*, Vec2> arrows[] = {{"Up", {0, 1}}, {"Down", {0, -1}}, {"Left", {-1, 0}}, {"Right", {1, 0}}};
        for (const auto& [name, direction] : arrows)
            if (Input::GetKeyDown(name)) {
                Take(name, platform::kModNone);
                MoveToward(direction);
            }
    }
    // Placed again even without a key, as the control may move or change size while it keeps the
    // focus.
    if (Button* b = focused_.get()) PlaceRing(b->GetNode()->ClipRect());
}

void KeyboardFocus::Step(int direction) {
    const std::vector<Button*> buttons = Reachable();
    if (buttons.empty()) return Hide();
    const auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    const int n = static_cast<int>(buttons.size());
    // With nothing focused, Tab starts at -1 and lands on 0, while Shift+Tab starts at 0 and wraps
    // to the last. With 4 buttons, (0 - 1) % 4 is -1, and adding 4 gives 3; the added n is needed
    // because % keeps a negative sign.
    const int from = at == buttons.end() ? (direction > 0 ? -1 : 0) : static_cast<int>(at - buttons.begin());
    Show(buttons[static_cast<std::size_t>(((from + direction) % n + n) % n)]);
}

// The nearest control whose centre lies that way, a sideways offset counting double.
void KeyboardFocus::MoveToward(Vec2 direction) {
    Button* from = focused_.get();
    if (!from) return;
    const Vec2 c0 = Centre(from->GetNode()->ClipRect());
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Button* b : Reachable()) {
        const Vec2 c = Centre(b->GetNode()->ClipRect());
        // The offset along the direction and the one across it. For Right, a control 100 to the
        // right and 10 up scores 100 + 2 * 10 = 120 and beats one 60 to the right and 40 up, at
        // 140.
        const float along = (c.x - c0.x) * direction.x + (c.y - c0.y) * direction.y;
        const float across = std::fabs((c.x - c0.x) * direction.y - (c.y - c0.y) * direction.x);
        if (b == from || along <= 0.5f) continue;
        // Strictly less, so of equal scores the earlier in reading order wins.
        if (const float score = along + 2 * across; score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) Show(best);
}

void KeyboardFocus::Show(Button* button) {
    focused_ = platform::Ref<Button>(button);
    PlaceRing(button->GetNode()->ClipRect());
}

void KeyboardFocus::Hide() {
    focused_.reset();
    if (Node* ring = ring_.get()) ring->SetActive(false);
}

// Four bars just outside the control, over everything else, in screen pixels.
void KeyboardFocus::PlaceRing(const Rect& r) {
    Node* ring = ring_.get();
    // Made once, at the first focus, as its own canvas of one unit a pixel, because the rectangles
    // it is given are in screen pixels.
    if (!ring) {
        Node* root = GetScene() ? GetScene()->Root() : nullptr;
        if (!root) return;
        ring = root->CreateChild("keyboardFocusRing");
        ring->MakeCanvas(1);
        for (const char* side : {"top", "bottom", "left", "right"})
            ui::MakeImage(*ring, side, ui::kBottomLeft, {0, 0}, {0, 0}, platform::Tone::Accent)->SetRaycastTarget(false);
        ring_ = platform::Ref<Node>(ring);
    }
    // Two interface units thick but at least 2 pixels: 3 at scale 1.5, 2 at 0.6. With an equal
    // gap, a control at 100, 50 of 80 by 40 at scale 1 gets an outer box at 96, 46 of 88 by 48.
    const float t = std::max(2.0f, std::round(2 * platform::Display::UiScale()));
    const float gap = t;
    const Rect o{r.x - gap - t, r.y - gap - t, r.w + 2 * (gap + t), r.h + 2 * (gap + t)};
    const std::pair<const char*, Rect> bars[] = {{"top", {o.x, o.y + o.h - t, o.w, t}},
                                                  {"bottom", {o.x, o.y, o.w, t}},
                                                  {"left", {o.x, o.y, t, o.h}},
                                                  {"right", {o.x + o.w - t, o.y, t, o.h}}};
    for (const auto& [name, bar] : bars)
        if (Node* n = ring->Find(name)) {
            n->SetAnchoredPosition({bar.x, bar.y});
            n->SetSizeDelta({bar.w, bar.h});
        }
    ring->SetActive(true);
}

void KeyboardFocus::DumpState(platform::StateWriter& w) const {
    const Button* b = focused_.get();
    w.Field("focused", b ? std::string_view(b->GetNode()->Name()) : std::string_view());
}

}  // namespace ruler::app
