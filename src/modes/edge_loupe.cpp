#include "modes/edge_loupe.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "modes/main_controller.h"
#include "modes/mode2_controller.h"
#include "modes/mode3_controller.h"
#include "modes/mode4_controller.h"
#include "platform/drawing/widgets.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/world/display.h"
#include "config/settings_table.h"
#include "ruler/card_calibration_page.h"
#include "ruler/loupe_placement.h"
#include "ruler/mode0_controller.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {

using platform::Input;
using platform::Node;
using platform::Vec2;
using scale::CardCalibrationPage;
using scale::LoupeSubject;
using scale::RulerCanvas;

namespace {

Vec2 Screen() { return {static_cast<float>(platform::Display::Width()), static_cast<float>(platform::Display::Height())}; }

bool StripShown(const std::vector<Node*>& segments) { return !segments.empty() && segments.front()->ActiveInHierarchy(); }

// The ruler as it is drawn now.
LoupeSubject RulerNow() {
    LoupeSubject s;
    s.screen = Screen();
    s.pixelsPerUnit = RulerCanvas::interval;
    s.isInch = RulerCanvas::isInch;
    if (const RulerCanvas* r = RulerCanvas::Current()) {
        s.topStrip = StripShown(r->linesTopDark);
        s.bottomStrip = StripShown(r->linesBottomDark);
        s.leftStrip = StripShown(r->linesLeftDark);
    }
    return s;
}

// Where the finger (or the mouse) is that holds drag `fingerId` (-1: the first touch or the
// pressed mouse, as the calibration drags read it).
std::optional<Vec2> FingerOf(int fingerId) {
    const platform::PointerState pointer = Input::Pointer();
    if ((fingerId <= 0) && (pointer.held || pointer.down)) return pointer.position;
    for (const platform::Touch& t : Input::Touches())
        if (fingerId < 0 || t.fingerId == fingerId) return t.position;
    return std::nullopt;
}

bool Running(const platform::Component* c) { return c && c->IsAlive() && c->IsActiveAndEnabled(); }

// A measuring mode's drag: its finger and the edge it moves.
std::optional<EdgeLoupe::Drag> MeasuringDrag(const MainController& main) {
    const ModeSlot* slot = main.Find(main.currentMode);
    const auto* mode = slot ? dynamic_cast<const MeasuringMode*>(slot->controller.get()) : nullptr;
    // The modes with an edge to drag: the segment, the two edges and the two axes.
    if (!dynamic_cast<const Mode2Controller*>(mode) && !dynamic_cast<const Mode3Controller*>(mode) &&
        !dynamic_cast<const Mode4Controller*>(mode))
        return std::nullopt;
    if (!Running(mode) || mode->dragFingerId == -1 || main.savewindowIsOpen) return std::nullopt;
    EdgeLoupe::Drag drag{RulerNow(), {}};
    const std::optional<Vec2> finger = FingerOf(mode->dragFingerId);
    if (!finger) return std::nullopt;
    drag.finger = *finger;
    if (const auto* m2 = dynamic_cast<const Mode2Controller*>(mode)) {
        drag.subject.edgeX = m2->panelXTo;
    } else if (const auto* m3 = dynamic_cast<const Mode3Controller*>(mode)) {
        drag.subject.edgeX = m3->dragSide == 1 ? m3->panelXTo : m3->panelXFrom;
    } else if (const auto* m4 = dynamic_cast<const Mode4Controller*>(mode)) {
        drag.subject.edgeX = m4->dragSideX == 0 ? m4->panelFrom.x : m4->panelTo.x;
        // The two-axis mode keeps its corners top-down.
        drag.subject.edgeY = drag.subject.screen.y - (m4->dragSideY == 0 ? m4->panelFrom.y : m4->panelTo.y);
    }
    return drag;
}

// The card's far edge, dragged on the card calibration page.
std::optional<EdgeLoupe::Drag> CardDrag() {
    const CardCalibrationPage* page = CardCalibrationPage::Current();
    if (!CardCalibrationPage::IsOpen() || !page->isDragging) return std::nullopt;
    const std::optional<Vec2> finger = FingerOf(-1);
    if (!finger) return std::nullopt;
    EdgeLoupe::Drag drag{RulerNow(), *finger};
    if (page->isUpright) drag.subject.edgeY = page->nearEdge - page->longSide;
    else drag.subject.edgeX = page->nearEdge + page->longSide;
    return drag;
}

// The calibration drag stretches the whole ruler: the loupe shows the ticks under the finger.
std::optional<EdgeLoupe::Drag> CalibrationDrag(const MainController& main) {
    const scale::Mode0Controller* mode = main.ControllerOf<scale::Mode0Controller>();
    if (main.currentMode != 0 || !Running(mode) || !mode->isScroll) return std::nullopt;
    const std::optional<Vec2> finger = FingerOf(-1);
    if (!finger) return std::nullopt;
    return EdgeLoupe::Drag{RulerNow(), *finger};
}

}  // namespace

std::optional<EdgeLoupe::Drag> EdgeLoupe::EdgeDraggedNow() {
    if (std::optional<Drag> card = CardDrag()) return card;
    const MainController* main = MainController::Current();
    if (!main) return std::nullopt;
    if (std::optional<Drag> drag = MeasuringDrag(*main)) return drag;
    return CalibrationDrag(*main);
}

Vec2 EdgeLoupe::ChooseSource(const LoupeSubject& s, Vec2 finger, float sourceRadius) {
    // Far enough in that the lens shows the strip's edge and most of its ticks.
    const float in = 0.75f * sourceRadius;
    // The calibration drag has no edge of its own: the ticks under the finger.
    const bool anyEdge = s.edgeX || s.edgeY;
    const float x = s.edgeX ? *s.edgeX : finger.x;
    std::vector<Vec2> candidates;
    if (s.edgeX || !anyEdge) {
        if (s.topStrip) candidates.push_back({x, s.screen.y - in});
        if (s.bottomStrip) candidates.push_back({x, in});
    }
    if (s.edgeY && s.leftStrip) candidates.push_back({in, *s.edgeY});
    if (candidates.empty()) return {x, s.edgeY ? *s.edgeY : finger.y};
    return *std::min_element(candidates.begin(), candidates.end(), [finger](Vec2 a, Vec2 b) {
        return std::hypot(a.x - finger.x, a.y - finger.y) < std::hypot(b.x - finger.x, b.y - finger.y);
    });
}

float EdgeLoupe::Diameter() {
    // About 2.4 cm across (of the screen itself, not the calibrated ruler), within a share of
    // the screen's shorter side.
    const Vec2 screen = Screen();
    const float perCm = RulerCanvas::dpc > 0 ? RulerCanvas::dpc : 160 / 2.54f;
    const float most = 0.42f * std::min(screen.x, screen.y);
    return std::round(std::max(std::min(2.4f * perCm, most), std::min(96.0f, most)));
}

void EdgeLoupe::SetEnabled(bool on) { config::stored::edgeLoupe.Set(on); }

void EdgeLoupe::LateUpdate() {
    const std::optional<Drag> drag = EdgeDraggedNow();
    if (!drag) {
        dragging_ = false;
        Hide();
        return;
    }
    if (!dragging_) {
        dragging_ = true;
        moved_ = false;
        dragStart_ = drag->finger;
        enabled_ = config::stored::edgeLoupe.Get();
    }
    // A tap (on a mode's controls, say) or a finger resting is no drag: the loupe waits
    // for the finger to move.
    const float slop = std::max(3.0f, 0.05f * RulerCanvas::dpc);
    moved_ = moved_ || std::hypot(drag->finger.x - dragStart_.x, drag->finger.y - dragStart_.y) >= slop;
    if (enabled_ && moved_) Show(*drag);
    else Hide();
}

void EdgeLoupe::Show(const Drag& drag) {
    const float diameter = Diameter();
    const float radius = diameter / 2;
    const float sourceRadius = (radius - scale::EdgeLoupeArtwork::kRim) / scale::EdgeLoupeArtwork::kZoom;
    scale::LoupeSubject subject = drag.subject;
    // The source stays while the edge stays well inside the lens (the lens then keeps still
    // and only the edge's line moves over it), and follows the edge once it nears the rim.
    const Vec2 wanted = ChooseSource(subject, drag.finger, sourceRadius);
    const bool keep = source_ && std::hypot(source_->x - wanted.x, source_->y - wanted.y) <= 0.6f * sourceRadius;
    subject.source = keep ? *source_ : wanted;
    source_ = subject.source;
    const float fingerRadius = 0.8f * (RulerCanvas::dpc > 0 ? RulerCanvas::dpc : 160 / 2.54f);
    const scale::LoupePlacement placement{drag.finger, fingerRadius, subject.source, radius, subject.screen};
    const Vec2 centre = centre_ && scale::LoupeFits(placement, *centre_) ? *centre_ : scale::PlaceLoupe(placement);
    centre_ = centre;

    if (!lens_) Build();
    if (!lens_) return;
    // The edges are the lines' to draw; the lens itself shows the ruler alone.
    scale::LoupeSubject still = subject;
    still.edgeX.reset();
    still.edgeY.reset();
    if (!(artwork_->Subject() == still)) artwork_->Set(still);
    lens_->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, centre, {diameter, diameter});
    PlaceLine(edgeX_.get(), *lineX_, subject.edgeX, true, subject, radius);
    PlaceLine(edgeY_.get(), *lineY_, subject.edgeY, false, subject, radius);
    shownSubject_ = subject;
    Node::MarkChanged();
}

void EdgeLoupe::PlaceLine(Node* node, scale::LensLine& line, std::optional<float> edge, bool vertical,
                          const scale::LoupeSubject& s, float radius) {
    if (!node) return;
    if (node->ActiveSelf() != edge.has_value()) node->SetActive(edge.has_value());
    if (!edge) return;
    constexpr float zoom = scale::EdgeLoupeArtwork::kZoom;
    // Across the line from the lens's centre, and its on-screen extent along it.
    const float at = (*edge - (vertical ? s.source.x : s.source.y)) * zoom;
    const float from = -(vertical ? s.source.y : s.source.x) * zoom;
    const float to = ((vertical ? s.screen.y : s.screen.x) - (vertical ? s.source.y : s.source.x)) * zoom;
    line.Set(at, std::max(from, -radius), std::min(to, radius));
}

void EdgeLoupe::Build() {
    platform::Scene* scene = GetNode()->GetScene();
    if (!scene || !scene->Root()) return;
    Node* layer = scene->Root()->CreateChild("edgeLoupe");
    layer->MakeCanvas(1);
    Node* lens = layer->CreateChild("lens");
    const auto image = [](Node& n, std::shared_ptr<const platform::Sprite> sprite) {
        auto* img = n.AddComponent<platform::Image>();
        img->SetSprite(std::move(sprite));
        img->SetRaycastTarget(false);
    };
    image(*lens, artwork_);
    layer_ = layer;
    lens_ = lens;
    for (auto [ref, name, sprite] : {std::tuple{&edgeX_, "edgeX", std::static_pointer_cast<const platform::Sprite>(lineX_)},
                                     std::tuple{&edgeY_, "edgeY", std::static_pointer_cast<const platform::Sprite>(lineY_)}}) {
        Node* n = lens->CreateChild(name);
        n->Stretch();
        image(*n, sprite);
        *ref = n;
    }
}

void EdgeLoupe::Hide() {
    if (Node* layer = layer_.get()) layer->Destroy();
    layer_.reset();
    lens_.reset();
    edgeX_.reset();
    edgeY_.reset();
    centre_.reset();
    source_.reset();
}

void EdgeLoupe::OnDestroy() { Hide(); }

void EdgeLoupe::DumpState(platform::StateWriter& w) const {
    const Node* lens = lens_.get();
    if (!lens) return;  // nothing while hidden, so dumps without a drag stay as they were
    const LoupeSubject& s = shownSubject_;
    WriteVec2(w, "source", s.source);
    w.Field("zoom", scale::EdgeLoupeArtwork::kZoom);
    w.Field("diameter", lens->SizeDelta().x);
    if (s.edgeX) w.Field("edgeX", *s.edgeX);
    if (s.edgeY) w.Field("edgeY", *s.edgeY);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kEdgeLoupeSurface = platform::ScriptSurface("EdgeLoupe")
    .Op("SetEnabled", &EdgeLoupe::SetEnabled);
}  // namespace

}  // namespace ruler::modes
