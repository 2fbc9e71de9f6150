/*
 * Runs the strip: builds its nodes once, then in each Update turns keys and pointer into changes
 * of one OverlayStrip and shows the result. Place moves the window and marks the layout stale,
 * Layout positions ticks, numbers and controls, and ShowPointer and ShowLoupe follow the pointer.
 * Their order matters, since Layout clears the caches those two use to skip work, and ShowLoupe
 * needs the offset ShowPointer computed. Sizes derive from scale_, which ReadScale makes from
 * density and calibration. Finished changes go to the settings, and Close saves them before
 * quitting.
 */
#include "ruler/overlay_strip_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/harness/script_surface.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/time.h"
#include "platform/world/bridge.h"
#include "platform/runtime/clipboard.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"
#include "ruler/screen_dpi_utils.h"
#include "config/settings_table.h"

namespace ruler::scale {

using platform::DesktopPoint;
using platform::DesktopRect;
using platform::Input;
using platform::Node;
using platform::Vec2;

namespace {
constexpr platform::Color kFace{0.98f, 0.93f, 0.70f, 1};
constexpr platform::Color kInk{0.12f, 0.12f, 0.12f, 1};
constexpr platform::Color kPointer{0.85f, 0.10f, 0.10f, 1};
constexpr platform::Color kMarker{0.10f, 0.35f, 0.85f, 1};
constexpr platform::Tone kControl = platform::Tone::StripControl;
// Upper limit on number labels, so a tiny step between numbers cannot create nodes without bound.
constexpr int kMaxNumbers = 400;
// The pointer is read this often while the strip is open, so its line follows it over
// other programs' windows, which send this process no events; a pointer that has not moved
// for a while is read less often until it moves again.
constexpr double kPointerPoll = 1.0 / 30.0;
constexpr double kRestingPointerPoll = 1.0 / 8.0;
// Seconds without movement before the slower polling begins.
constexpr double kRestAfter = 2.0;

// The right and bottom edges are exclusive: a strip at x 100 with width 50 holds pixels 100 to
// 149.
bool Contains(DesktopRect r, DesktopPoint p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h; }

// Distance between two printed numbers. Pixels are numbered by the hundred, so this differs from
// PixelsPerUnit, which gives 1 for them and feeds the ticks and the loupe.
float LabelStepPixels(OverlayUnit unit, OverlayScale s) {
    switch (unit) {
        case OverlayUnit::Centimetre: return s.pxPerCm;
        case OverlayUnit::Inch: return s.pxPerInch;
        case OverlayUnit::Pixel: return 100;
    }
    return 100;
}

float PixelsPerUnit(OverlayUnit unit, OverlayScale s) {
    return unit == OverlayUnit::Inch ? s.pxPerInch : unit == OverlayUnit::Pixel ? 1.0f : s.pxPerCm;
}

// Numbers are half a calibrated centimetre tall, so two digits fit between neighbours, and
// never smaller than a desktop's small text.
int NumberFontSize(OverlayScale s) { return std::max(11, RulerCanvas::FontSizeFor(s.pxPerCm / 2)); }
// Three fifths of the number size, but at least 11: a number font of 25 gives 15, while 16 would
// give 9 and is raised to 11.
int ReadingFontSize(OverlayScale s) { return std::max(11, NumberFontSize(s) * 3 / 5); }

// Anchors the node to its parent's bottom-left corner with no size yet; the layout methods later
// supply position and size in pixels from that corner.
Node* Child(Node& parent, const char* name, Vec2 pivot = {0, 0}) {
    Node* n = parent.CreateChild(name);
    n->SetLayout({0, 0}, {0, 0}, pivot, {0, 0}, {0, 0});
    return n;
}
}  // namespace

OverlayStripView::~OverlayStripView() {
    // A newer view may have registered itself in Awake already; its pointer must survive this
    // one's destruction.
    if (inst_ == this) inst_ = nullptr;
}

void OverlayStripView::Awake() {
    inst_ = this;
    Build();
}

// Creation order is also stacking order: face, ticks, lines, reading, buttons and last the loupe,
// which has to cover the rest. LayoutNumbers relies on the ticks being the first child when it
// inserts its labels.
void OverlayStripView::Build() {
    Node& root = *GetNode();
    stripNode_ = Child(root, "overlayStrip");
    stripNode_->SetMask(true);
    stripNode_->AddComponent<platform::Image>()->SetColor(kFace);
    ticks_ = std::make_shared<OverlayTicks>();
    ticksNode_ = stripNode_->CreateChild("overlayTicks");
    ticksNode_->Stretch();
    auto* tickImage = ticksNode_->AddComponent<platform::Image>();
    tickImage->SetSprite(ticks_);
    tickImage->SetColor(kInk);
    tickImage->SetRaycastTarget(false);
    // Both lines start hidden, since they have no place until ShowPointer has an offset for them.
    for (auto [node, name, color] : {std::tuple{&markerLine_, "overlayMarker", kMarker},
                                     std::tuple{&pointerLine_, "overlayPointer", kPointer}}) {
        *node = Child(*stripNode_.get(), name);
        auto* image = (*node)->AddComponent<platform::Image>();
        image->SetColor(color);
        image->SetRaycastTarget(false);
        (*node)->SetActive(false);
    }
    Node* reading = Child(*stripNode_.get(), "overlayReading");
    readingLabel_ = reading->AddComponent<platform::Label>();
    readingLabel_->SetAlign(platform::TextAlign::BottomLeft);
    readingLabel_->SetColor(kInk);
    // LayoutControls gives the reading a box of zero size and uses it as an anchor point, so the
    // text must not be fitted to it.
    readingLabel_->SetFitsBox(false);
    auto button = [&](const char* name, const char* text, void (OverlayStripView::*action)()) {
        Node* n = Child(*stripNode_.get(), name);
        n->AddComponent<platform::Image>()->SetColor(kControl);
        n->AddComponent<platform::Button>()->Bind([this, action] { (this->*action)(); });
        // The text node must stay the button's first child: LayoutControls takes the front child
        // and asks it for its Label to set the font.
        Node* t = n->CreateChild("text");
        t->Stretch();
        auto* label = t->AddComponent<platform::Label>();
        label->SetText(text);
        label->SetColor(kInk);
        return std::pair{n, label};
    };
    std::tie(unitButton_, unitLabel_) = button("overlayUnitButton", "cm", &OverlayStripView::CycleUnit);
    turnButton_ = button("overlayTurnButton", "\u21BB", &OverlayStripView::Turn).first;
    loupeButton_ = button("overlayLoupeButton", "4\u00D7", &OverlayStripView::ToggleLoupe).first;
    loupeNode_ = Child(*stripNode_.get(), "overlayLoupe");
    loupeNode_->AddComponent<platform::Image>()->SetColor(platform::Tone::Field);
    loupe_ = std::make_shared<OverlayLoupe>();
    Node* pixels = loupeNode_->CreateChild("overlayLoupePixels");
    pixels->Stretch();
    auto* loupeImage = pixels->AddComponent<platform::Image>();
    loupeImage->SetSprite(loupe_);
    loupeImage->SetColor(kInk);
    loupeImage->SetRaycastTarget(false);
    Node* message = loupeNode_->CreateChild("overlayLoupeMessage");
    message->Stretch();
    loupeMessage_ = message->AddComponent<platform::Label>();
    loupeMessage_->SetWrap(true);
    loupeMessage_->SetColor(kInk);
    loupeNode_->SetActive(false);
}

// Order counts here: the correction must be in place before ReadScale multiplies by it, and the
// scale must be known before the thickness is computed. Both a loaded strip and a default one
// arrive with thickness 0, so it is set before Place uses the bounds.
void OverlayStripView::Start() {
    ScreenDensity::AdoptStartMonitor();
    RulerCanvas::correction = RulerCanvas::ReadStoredCorrection();
    ReadScale();
    displayChanges_ = platform::Display::Changes();
    if (std::optional<OverlayStrip> stored = LoadOverlayStrip()) strip_ = *stored;
    else strip_ = DefaultStrip();
    strip_.thickness = ThicknessFor(scale_);
    SetOpacity(config::stored::overlayOpacity.Get());
    Place();
    ShowPointer();
}

// Updates the density values shared through RulerCanvas as well as this view's scale. At 96 dots
// per inch and a correction of 1 the scale is 96 / 2.54 = 37.8 pixels per centimetre and 96 per
// inch; a correction of 1.1 makes that 41.6 and 105.6.
void OverlayStripView::ReadScale() {
    RulerCanvas::dpi = ScreenDPIUtils::GetDPI();
    RulerCanvas::dpc = RulerCanvas::dpi / 2.54f;
    scale_ = {RulerCanvas::dpc * RulerCanvas::correction, RulerCanvas::dpi * RulerCanvas::correction};
}

int OverlayStripView::ThicknessFor(OverlayScale s) const {
    // The ticks' zone (half a centimetre), a row of numbers and a row for the reading.
    const float ticks = s.pxPerCm > 0 ? 0.5f * s.pxPerCm : 20.0f;
    // The 2.6 reading heights leave room for two lines, which the reading has once a marker is
    // dropped. With 40 pixels per centimetre, a number font of 16 and a reading font of 11, the
    // sum is 20 + 20 + 28.6 + 6 = 74.6, rounded to 75.
    const float rows = 1.25f * static_cast<float>(NumberFontSize(s)) + 2.6f * static_cast<float>(ReadingFontSize(s));
    return std::max(48, static_cast<int>(std::lround(ticks + rows + 6)));
}

OverlayStrip OverlayStripView::DefaultStrip() const {
    // Takes the monitor under the pointer, three fifths of its width, centred, a third of the way
    // down: on 1920 × 1080 at the desktop's origin that is 1152 pixels long at (384, 360).
    // Thickness is left to the caller.
    const DesktopRect monitor = platform::OverlayHost::MonitorBounds(platform::OverlayHost::GlobalPointer());
    OverlayStrip s;
    s.SetLength(monitor.w * 3 / 5);
    s.origin = {monitor.x + (monitor.w - s.length) / 2, monitor.y + monitor.h / 3};
    return s;
}

void OverlayStripView::FitOnMonitor() {
    // A strip turned on its zero end keeps that end and stops at its monitor's edge.
    const DesktopRect m = platform::OverlayHost::MonitorBounds(strip_.origin);
    const int room = strip_.vertical ? m.y + m.h - strip_.origin.y : m.x + m.w - strip_.origin.x;
    // Only ever shortens, and turning back does not restore the old length. A vertical strip of
    // 1152 whose zero end is at y 900 on a monitor 1080 high becomes 180 long; with less than
    // kMinLength of room the length stays as it is.
    if (room >= OverlayStrip::kMinLength && strip_.length > room) strip_.SetLength(room);
}

// Needed after a change of unit too, although the bounds stay the same, because the stale layout
// is what makes Layout refresh ticks, numbers and the unit's label.
void OverlayStripView::Place() {
    platform::OverlayHost::Place(strip_.Bounds());
    laidOutW_ = -1;  // lay out again at once, and again when the window took its new size
}

void OverlayStripView::Update() {
    if (platform::Display::Changes() != displayChanges_) {
        // Another monitor (or its density changed): its own factor and density, and a
        // strip as thick as its scale asks.
        displayChanges_ = platform::Display::Changes();
        RulerCanvas::correction = ScreenDensity::FollowMonitorChange();
        ReadScale();
        strip_.thickness = ThicknessFor(scale_);
        Place();
    }
    HandleKeys();
    // Close has already stored and saved the strip, so the rest of the frame is skipped.
    if (platform::Bridge::QuitRequested()) return;
    HandlePointer();
    if (laidOutW_ != platform::Display::Width() || laidOutH_ != platform::Display::Height()) Layout();
    ShowPointer();
    ShowLoupe();
    // With a window, the next frame has to be asked for, since a pointer over other programs
    // brings no event. A drag asks for a frame at once; otherwise a pointer still for 3 seconds is
    // read again after 125 ms and a moving one after about 33 ms.
    if (platform::OverlayHost::HasWindow()) {
        const DesktopPoint p = platform::OverlayHost::GlobalPointer();
        const double now = platform::Time::RealtimeSinceStartup();
        if (p.x != polledAt_.x || p.y != polledAt_.y) {
            polledAt_ = p;
            pointerMovedAt_ = now;
        }
        if (press_) platform::FrameWake::RequestFrame();
        else platform::FrameWake::RequestIn(now - pointerMovedAt_ > kRestAfter ? kRestingPointerPoll : kPointerPoll);
    }
}

void OverlayStripView::HandleKeys() {
    if (Input::TakeBackKey()) {
        Close();
        return;
    }
    // Keys are applied in turn and the outcome is compared once, so several presses in a frame
    // cost one store and one move, and Left with Right cancels out. Thickness and marker are not
    // compared because no key changes them.
    const OverlayStrip before = strip_;
    for (const platform::KeyPress& key : Input::KeysDown()) {
        // Opacity, copying and closing are handled before ApplyKey and do not pass through the
        // comparison below; SetOpacity stores its own value.
        if (key.name == "C" && key.mods == platform::kModCtrl) CopyReading();
        else if (key.name == "Q" && key.mods == platform::kModCtrl) Close();
        else if (key.name == "]") SetOpacity(platform::OverlayHost::Opacity() + 0.1f);
        else if (key.name == "[") SetOpacity(platform::OverlayHost::Opacity() - 0.1f);
        else if (strip_.ApplyKey(key) && key.name == "R") FitOnMonitor();
    }
    if (strip_.origin.x != before.origin.x || strip_.origin.y != before.origin.y || strip_.length != before.length ||
        strip_.vertical != before.vertical || strip_.unit != before.unit) {
        Store();
        Place();
    }
}

// Tells HandlePointer to leave a press to the buttons, which would otherwise also start a drag or
// drop a marker.
bool OverlayStripView::OverControl(DesktopPoint p) const {
    const DesktopPoint o = platform::OverlayHost::SceneOrigin();
    const float h = static_cast<float>(platform::Display::Height());
    for (const auto& ref : {unitButton_, turnButton_, loupeButton_}) {
        const Node* control = ref.get();
        if (!control) continue;
        const platform::Rect r = control->WorldRect();
        // Turns the desktop pixel into scene coordinates, y up, and aims at its middle: in a scene
        // 75 high the top row gives y = 75 - 0 - 0.5 = 74.5.
        const float x = static_cast<float>(p.x - o.x) + 0.5f, y = h - static_cast<float>(p.y - o.y) - 0.5f;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    }
    return false;
}

// A press on the strip starts a drag that moves it, or resizes it when begun within the last
// kGripPixels. The strip as it was at the press is kept, and positions are desktop pixels, so the
// window moving under the pointer does not disturb the drag.
void OverlayStripView::HandlePointer() {
    const DesktopPoint p = platform::OverlayHost::GlobalPointer();
    if (Input::GetMouseButtonDown() && !press_ && Contains(strip_.Bounds(), p) && !OverControl(p)) {
        press_ = Press{p, strip_, strip_.Along(p) >= strip_.length - kGripPixels, false};
        return;
    }
    if (!press_) return;
    const int dx = p.x - press_->at.x, dy = p.y - press_->at.y;
    // Once set it stays set for the press, so dragging away and back to the start does not count
    // as a click.
    if (dx != 0 || dy != 0) press_->moved = true;
    const OverlayStrip before = strip_;
    // Computed from the strip at the press, not from the last frame: a length held at its limit
    // starts to change again exactly where the pointer comes back into range.
    if (press_->grip) strip_.SetLength(press_->before.length + (strip_.vertical ? dy : dx));
    else strip_.origin = {press_->before.origin.x + dx, press_->before.origin.y + dy};
    if (strip_.origin.x != before.origin.x || strip_.origin.y != before.origin.y || strip_.length != before.length)
        Place();
    if (Input::GetMouseButton() && !Input::GetMouseButtonUp()) return;
    // Released: a click that moved nothing drops the marker where it was.
    if (!press_->moved) strip_.marker = std::clamp(strip_.Along(press_->at), 0, strip_.length);
    // Storing waits for the release, so a drag does not write the settings each frame; a click
    // changes just the marker, which is not stored.
    if (press_->moved) Store();
    press_.reset();
}

void OverlayStripView::ShowPointer() {
    const DesktopPoint p = platform::OverlayHost::GlobalPointer();
    pointerAlong_ = strip_.Along(p);
    // The label adds a second line once a marker is set: at 37.8 pixels per centimetre, offset 467
    // with the marker at 100 shows "12.35 cm" and "9.71 cm to marker" on a horizontal strip.
    std::string text = OverlayReading(pointerAlong_, strip_.unit, scale_);
    if (strip_.marker)
        text += (strip_.vertical ? "\n\u0394 " : "\n") +
                OverlayReading(std::abs(pointerAlong_ - *strip_.marker), strip_.unit, scale_) +
                (strip_.vertical ? "" : " to marker");
    // Kept without the marker's line, for CopyReading and the state dump.
    reading_ = OverlayReading(pointerAlong_, strip_.unit, scale_);
    if (platform::Label* label = readingLabel_.get(); label && text != label->GetText()) label->SetText(text);
    // Lines are laid out again only when they moved, so an idle strip draws nothing new.
    if (linesShown_ && linesShown_->first == pointerAlong_ && linesShown_->second == strip_.marker) return;
    linesShown_ = std::pair{pointerAlong_, strip_.marker};
    const float w = static_cast<float>(strip_.Bounds().w), h = static_cast<float>(strip_.Bounds().h);
    auto place = [&](Node* line, std::optional<int> along) {
        if (!line) return;
        // An offset outside the strip hides its line. A marker left beyond the end of a shortened
        // strip is hidden as well but still counts in the reading.
        const bool shown = along && *along >= 0 && *along < strip_.length;
        line->SetActive(shown);
        if (!shown) return;
        // On a vertical strip the offset runs from the top while layout runs from the bottom: with
        // h = 600, offset 0 puts the line at 599, the top row.
        const float a = static_cast<float>(*along);
        if (strip_.vertical) line->SetLayout({0, 0}, {0, 0}, {0, 0}, {0, h - a - 1}, {w, 1});
        else line->SetLayout({0, 0}, {0, 0}, {0, 0}, {a, 0}, {1, h});
    };
    place(pointerLine_.get(), pointerAlong_);
    place(markerLine_.get(), strip_.marker);
}

void OverlayStripView::Layout() {
    Node* stripNode = stripNode_.get();
    Node* ticksNode = ticksNode_.get();
    // Returns before noting the size, so a later Update tries again.
    if (!stripNode || !ticksNode) return;
    laidOutW_ = platform::Display::Width();
    laidOutH_ = platform::Display::Height();
    const DesktopRect b = strip_.Bounds();
    const DesktopPoint o = platform::OverlayHost::SceneOrigin();
    const float w = static_cast<float>(b.w), h = static_cast<float>(b.h);
    // Scene pixels have their origin at the bottom-left; the desktop's at the top-left.
    stripNode->SetLayout({0, 0}, {0, 0}, {0, 0},
                         {static_cast<float>(b.x - o.x), static_cast<float>(laidOutH_ - (b.y - o.y) - b.h)}, {w, h});
    // Ticks take the size of one unit, which for pixels is 1; the spacing between them is worked
    // out by OverlayTicks.
    ticks_->Set(strip_.unit, PixelsPerUnit(strip_.unit, scale_), strip_.vertical);
    ticksNode->Stretch();
    // The new bounds may move the lines even when offset and marker are the same, so ShowPointer
    // has to place them again.
    linesShown_.reset();
    LayoutNumbers(w, h);
    LayoutControls(w);
    if (platform::Label* label = unitLabel_.get()) label->SetText(OverlayUnitName(strip_.unit));
}

// Labels are made as needed and reused: a longer strip adds some, a shorter one hides the surplus.
// The first number stands one step from zero, so 1152 pixels at 37.8 per centimetre carry 1 to 30,
// and in pixel units 100 to 1100.
void OverlayStripView::LayoutNumbers(float w, float h) {
    const float step = LabelStepPixels(strip_.unit, scale_);
    const int font = NumberFontSize(scale_);
    const float tickZone = 0.5f * scale_.pxPerCm;
    const float extent = strip_.vertical ? h : w;
    // An unknown scale gives a step of 0 or a non-finite one, and the strip then shows no numbers.
    const int count = step > 0 && std::isfinite(step)
                          ? std::clamp(static_cast<int>(std::floor(extent / step)), 0, kMaxNumbers)
                          : 0;
    Node* stripNode = stripNode_.get();
    while (stripNode && static_cast<int>(numbers_.size()) < count) {
        Node* n = Child(*stripNode, "overlayNumber", {0.5f, 0.5f});
        n->SetSiblingIndex(1);  // under the lines and controls
        auto* label = n->AddComponent<platform::Label>();
        label->SetColor(kInk);
        label->SetFitsBox(false);
        numbers_.push_back(label);
    }
    for (int i = 0; i < static_cast<int>(numbers_.size()); ++i) {
        platform::Label* label = numbers_[static_cast<std::size_t>(i)].get();
        if (!label) continue;
        Node* n = label->GetNode();
        const float along = static_cast<float>(i + 1) * step;
        // A turned strip keeps its far end for the controls and the reading.
        const bool shown = i < count && (!strip_.vertical || along < h - VerticalFooter());
        n->SetActive(shown);
        if (!shown) continue;
        const int value = strip_.unit == OverlayUnit::Pixel ? (i + 1) * 100 : i + 1;
        label->SetText(std::to_string(value));
        label->SetFontSize(font);
        if (strip_.vertical) {
            label->SetAlign(platform::TextAlign::Left);
            n->SetLayout({0, 0}, {0, 0}, {0, 0.5f}, {tickZone + 4, h - along}, {0, 0});
        } else {
            label->SetAlign(platform::TextAlign::Center);
            // Centred on its tick, just below the tick zone; the zone is half a centimetre deep in
            // each unit, as ThicknessFor assumes.
            n->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, {along, h - tickZone - 0.6f * static_cast<float>(font)}, {0, 0});
        }
    }
}

// Height kept free at the far end of a vertical strip: the grip, three buttons of 1.6 font
// heights, gaps and two lines of reading. With a font of 11 that is kGripPixels + 97.4. It mirrors
// the vertical branch of LayoutControls, so change both together.
float OverlayStripView::VerticalFooter() const {
    const float font = static_cast<float>(ReadingFontSize(scale_));
    return static_cast<float>(kGripPixels) + 2 + 3 * 1.6f * font + 14 + 2.6f * font;
}

void OverlayStripView::LayoutControls(float w) {
    const int font = ReadingFontSize(scale_);
    const float bw = 2.4f * static_cast<float>(font), bh = 1.6f * static_cast<float>(font);
    // Starts the controls past the grip, leaving the far end free for resizing.
    const float edge = static_cast<float>(kGripPixels) + 2;
    Node* unitButton = unitButton_.get();
    Node* turnButton = turnButton_.get();
    Node* loupeButton = loupeButton_.get();
    platform::Label* readingLabel = readingLabel_.get();
    platform::Label* loupeMessage = loupeMessage_.get();
    if (!unitButton || !turnButton || !loupeButton || !readingLabel || !loupeMessage) return;
    readingLabel->SetFontSize(font);
    // The far end is the bottom of a vertical strip, so buttons stack upwards from there with the
    // reading above them. On a horizontal one they run leftwards from the right end and the
    // reading sits at the zero end.
    if (strip_.vertical) {
        unitButton->SetLayout({0, 0}, {0, 0}, {0, 0}, {w - bw - 3, edge}, {bw, bh});
        turnButton->SetLayout({0, 0}, {0, 0}, {0, 0}, {w - bw - 3, edge + bh + 3}, {bw, bh});
        loupeButton->SetLayout({0, 0}, {0, 0}, {0, 0}, {w - bw - 3, edge + 2 * (bh + 3)}, {bw, bh});
        readingLabel->GetNode()->SetLayout({0, 0}, {0, 0}, {0, 0}, {4, edge + 3 * bh + 14}, {0, 0});
    } else {
        unitButton->SetLayout({0, 0}, {0, 0}, {0, 0}, {w - edge - bw, 3}, {bw, bh});
        turnButton->SetLayout({0, 0}, {0, 0}, {0, 0}, {w - edge - 2 * bw - 3, 3}, {bw, bh});
        loupeButton->SetLayout({0, 0}, {0, 0}, {0, 0}, {w - edge - 3 * bw - 6, 3}, {bw, bh});
        readingLabel->GetNode()->SetLayout({0, 0}, {0, 0}, {0, 0}, {6, 3}, {0, 0});
    }
    loupeMessage->SetFontSize(font);
    // Makes ShowLoupe place the loupe again even if the pointer has not moved.
    loupeFor_.reset();
    for (Node* control : {unitButton, turnButton, loupeButton})
        control->Children().front()->GetComponent<platform::Label>()->SetFontSize(font);
}

void OverlayStripView::CycleUnit() {
    strip_.unit = NextOverlayUnit(strip_.unit);
    Store();
    Place();
}

void OverlayStripView::Turn() {
    strip_.Turn();
    // Fit before storing and placing, so that the shortened length is what gets kept and shown.
    FitOnMonitor();
    Store();
    Place();
}

int OverlayStripView::LoupeSide() const {
    // Setting the lowest bit makes the count odd, which gives the loupe a middle pixel. That can
    // add one cell, and the 4 pixels taken off first make room for it: thickness 75 gives 71 / 4 =
    // 17 cells and a side of 68, thickness 76 gives 18, made 19, and a side of 76.
    const int cells = std::max(5, (strip_.thickness - 4) / OverlayLoupe::kZoom) | 1;
    return cells * OverlayLoupe::kZoom;
}

void OverlayStripView::ShowLoupe() {
    // Shift shows the loupe while held, whatever the toggle says.
    const bool shown = loupeOn_ || platform::OverlayHost::ShiftHeld();
    Node* loupeNode = loupeNode_.get();
    if (!loupeNode) return;
    if (loupeNode->ActiveSelf() != shown) loupeNode->SetActive(shown);
    if (!shown) {
        loupeFor_.reset();
        return;
    }
    const DesktopPoint p = platform::OverlayHost::GlobalPointer();
    // With a window the capture is repeated even for a resting pointer, as the screen under it may
    // change.
    if (loupeFor_ && loupeFor_->first == p.x && loupeFor_->second == p.y && !platform::OverlayHost::HasWindow()) return;
    loupeFor_ = std::pair{p.x, p.y};
    const int side = LoupeSide(), cells = side / OverlayLoupe::kZoom;
    const DesktopRect source{p.x - cells / 2, p.y - cells / 2, cells, cells};
    // Beside the pointer along the strip, clear of the pixels it reads, inside the strip.
    const DesktopRect b = strip_.Bounds();
    const int extent = strip_.vertical ? b.h : b.w;
    // The capture reaches cells / 2 pixels to each side of the pointer, and 6 more keep the loupe
    // off it. With 17 cells the gap is 14: at offset 1100 on a strip of 1152, 1114 + 68 passes the
    // end, so the loupe goes to 1100 - 14 - 68 = 1018.
    const int gap = cells / 2 + 6;
    int at = pointerAlong_ + gap;
    if (at + side > extent) at = pointerAlong_ - gap - side;
    // When the strip is shorter than the loupe, the inner maximum keeps the clamp's range valid
    // and the result is 0.
    at = std::clamp(at, 0, std::max(0, extent - side));
    const int across = ((strip_.vertical ? b.w : b.h) - side) / 2;
    const float h = static_cast<float>(b.h), s = static_cast<float>(side);
    if (strip_.vertical) {
        loupeNode->SetLayout({0, 0}, {0, 0}, {0, 0}, {static_cast<float>(across), h - static_cast<float>(at) - s}, {s, s});
        loupeDrawn_ = DesktopRect{b.x + across, b.y + at, side, side};
    } else {
        loupeNode->SetLayout({0, 0}, {0, 0}, {0, 0}, {static_cast<float>(at), h - static_cast<float>(across) - s}, {s, s});
        loupeDrawn_ = DesktopRect{b.x + at, b.y + across, side, side};
    }
    std::optional<platform::ScreenPixels> pixels = platform::OverlayHost::Capture(source);
    // The source and drawn rectangles are remembered for the state dump and keep their last values
    // after the loupe is hidden.
    loupeSource_ = source;
    // No pixels to be had: the loupe says so, and keeps its ticks.
    const char* message = pixels ? "" : "This screen does not let programs read its pixels";
    if (platform::Label* label = loupeMessage_.get(); label && label->GetText() != message) label->SetText(message);
    loupe_->Set(std::move(pixels), strip_.unit, PixelsPerUnit(strip_.unit, scale_), strip_.vertical, pointerAlong_);
    // Set altered the sprite's own data and no node, so the change is reported here.
    Node::MarkChanged();
}

// Flips the flag only; ShowLoupe acts on it in the next pass through Update.
void OverlayStripView::ToggleLoupe() { loupeOn_ = !loupeOn_; }

void OverlayStripView::CopyReading() {
    // Refreshes reading_ first, since the pointer may have moved, or an earlier key in the same
    // frame may have changed the unit, after it was last computed.
    ShowPointer();
    platform::Clipboard::SetText(reading_);
}

void OverlayStripView::SetOpacity(float opacity) {
    platform::OverlayHost::SetOpacity(opacity);
    // Stores what the host reports after the call, not the value asked for, so the setting agrees
    // with the window.
    config::stored::overlayOpacity.Set(platform::OverlayHost::Opacity());
}

// The strip goes into the settings first, then the settings are saved, then the program is asked
// to quit; saving before Store would miss the latest state.
void OverlayStripView::Close() {
    Store();
    platform::Prefs::Save();
    platform::Bridge::Quit();
}

void OverlayStripView::Store() const { StoreOverlayStrip(strip_); }

// Static, so it reports the view that last ran Awake, and writes nothing when there is none. The
// pointer is read at this moment, while pointerAlong and reading date from the last ShowPointer,
// so they can differ for a moving pointer.
void OverlayStripView::WriteSection(platform::StateWriter& w) {
    const OverlayStripView* v = inst_;
    if (!v) return;
    const OverlayStrip& s = v->strip_;
    const DesktopPoint p = platform::OverlayHost::GlobalPointer();
    w.BeginObject("overlay");
    w.Field("x", s.origin.x);
    w.Field("y", s.origin.y);
    w.Field("length", s.length);
    w.Field("thickness", s.thickness);
    w.Field("vertical", s.vertical);
    w.Field("unit", OverlayUnitName(s.unit));
    w.Field("pxPerCm", v->scale_.pxPerCm);
    w.Field("pxPerInch", v->scale_.pxPerInch);
    w.BeginArray("pointer");
    w.Field("", p.x);
    w.Field("", p.y);
    w.EndArray();
    w.Field("pointerAlong", v->pointerAlong_);
    w.Field("reading", v->reading_);
    if (s.marker) {
        w.Field("marker", *s.marker);
        w.Field("markerReading", OverlayReading(std::abs(v->pointerAlong_ - *s.marker), s.unit, v->scale_));
    }
    w.BeginObject("loupe");
    const Node* loupeNode = v->loupeNode_.get();
    const platform::Label* loupeMessage = v->loupeMessage_.get();
    w.Field("shown", loupeNode && loupeNode->ActiveSelf());
    w.Field("captured", v->loupe_->HasPixels());
    w.Field("message", loupeMessage ? std::string_view(loupeMessage->GetText()) : std::string_view{});
    // Desktop rectangles as x, y, width, height; both are left out until the loupe has been shown
    // once.
    for (auto [name, rect] : {std::pair{"source", v->loupeSource_}, std::pair{"drawn", v->loupeDrawn_}}) {
        if (!rect) continue;
        w.BeginArray(name);
        for (int value : {rect->x, rect->y, rect->w, rect->h}) w.Field("", value);
        w.EndArray();
    }
    w.EndObject();
    w.Field("opacity", platform::OverlayHost::Opacity());
    w.Field("keptOnTop", platform::OverlayHost::KeptOnTop());
    w.Field("monitor", ScreenDensity::MonitorKey());
    w.EndObject();
}

namespace {
// Binds names to the same methods the buttons and keys use, so an action started by name follows
// the same storing and placing steps.
const platform::ScriptSurface kOverlayStripViewSurface = platform::ScriptSurface("OverlayStripView")
    .Op("CycleUnit", &OverlayStripView::CycleUnit)
    .Op("Turn", &OverlayStripView::Turn)
    .Op("CopyReading", &OverlayStripView::CopyReading)
    .Op("SetOpacity", &OverlayStripView::SetOpacity)
    .Op("ToggleLoupe", &OverlayStripView::ToggleLoupe)
    .Op("Close", &OverlayStripView::Close);
}  // namespace

}  // namespace ruler::scale
