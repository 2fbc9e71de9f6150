#include "ruler/card_calibration_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "locale/locales_api.h"
#include "platform/world/bridge.h"
#include "platform/world/density_reports.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/world/prefs.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/text.h"
#include "ruler/mode0_controller.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"
#include "ui/android_toast_controller_script.h"
#include "ui/page_fit.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/std_gaps.h"
#include "config/settings_table.h"

namespace ruler::scale {

using platform::Display;
using platform::Input;
using platform::Node;
using platform::TouchPhase;
using platform::Vec2;

namespace {
// Part of the screen the long side may take lying across before the card stands upright.
constexpr float kFitShare = 0.9f;
constexpr float kKnownLineCm = 5;
constexpr float kKnownLineInches = 2;

float Width() { return static_cast<float>(Display::Width()); }
float Height() { return static_cast<float>(Display::Height()); }

// A length as people type it: "12.5", "12,5", with spaces around.
std::optional<float> ParseLength(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string_view digits(text.data() + first, last - first + 1);
    float value = 0;
    const auto [end, ec] = gaps::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The calibration's own confirmation, which does not claim a factor is kept when the store
// cannot be written or refused the latest write.
const char* SavedToastKey() {
    return platform::Prefs::WritesKept() && platform::Prefs::LastFailure() == platform::PrefsFailure::None
               ? "ruler.callibrationSaved"
               : "store.calibrationNotKept";
}

void Toast(const std::string& text) {
    if (ui::AndroidToastControllerScript* toasts = ui::AndroidToastControllerScript::Current()) toasts->ShowAndroidToast(text);
    else platform::Bridge::PostToast(text);
}

// Pixels per unit of the canvas `n` lies in.
float CanvasScale(const Node& n) {
    for (const Node* p = &n; p; p = p->Parent())
        if (p->IsCanvas()) return p->CanvasScale();
    return 1;
}

// Puts a node of the scaled interface on a rectangle given in screen pixels.
void PlaceInPixels(Node& n, platform::Rect px) {
    const float s = CanvasScale(n);
    n.SetAnchoredPosition({px.x / s, px.y / s});
    n.SetSizeDelta({px.w / s, px.h / s});
}
}  // namespace

CardCalibrationPage::~CardCalibrationPage() {
    if (inst_ == this) inst_ = nullptr;
}

void CardCalibrationPage::Awake() {
    inst_ = this;
    if (platform::TextField* field = inputField_KnownLength.get())
        field->OnEndEdit.Subscribe(this, nullptr, [this](const std::string& text) {
            if (!isOpen || text.empty()) return;
            if (const std::optional<float> length = ParseLength(text)) ApplyKnownLength(*length);
        });
}

void CardCalibrationPage::TryToOpen() {
    if (inst_ && inst_->IsAlive()) inst_->Open();
}

float CardCalibrationPage::LongSidePixels(float correction) {
    return kCardLongMm / 10.0f * RulerCanvas::dpc * correction;
}

float CardCalibrationPage::CorrectionForLongSide(float pixels) {
    const float perFactor = kCardLongMm / 10.0f * RulerCanvas::dpc;
    return perFactor > 0 ? pixels / perFactor : RulerCanvas::correction;
}

void CardCalibrationPage::Open() {
    if (isOpen) return;
    // Without any density the page still works: it starts from the platform's guess and what
    // the user matches becomes the typed density.
    isProvisional_ = !(RulerCanvas::dpi > 0);
    if (isProvisional_) {
        provisionalDpi_ = platform::GuessedDpi();
        RulerCanvas::dpi = provisionalDpi_;
        RulerCanvas::dpc = provisionalDpi_ / 2.54f;
        RulerCanvas::UpdateRulerValues();
        RulerCanvas::UpdateRulerView();
    }
    const float initial = LongSidePixels(RulerCanvas::correction);
    LayOutForScreen(initial);
    if (platform::Label* label = knownLengthUnit.get())
        label->SetText(locale::LocalesAPI::GetValueFromKey(RulerCanvas::isInch ? "ruler.inch" : "ruler.cm"));
    if (platform::TextField* field = inputField_KnownLength.get()) field->SetText("");

    HideWhatIsBehind();
    if (bool* held = modesTouchesHeld ? modesTouchesHeld() : nullptr) {
        savewindowWasOpen_ = *held;
        *held = true;  // the measuring modes leave the touches to this page
    }
    GetNode()->SetActive(true);
    isOpen = true;
    isDragging = false;
    longSide = initial;
    Layout();
    ShowFactor();
}

void CardCalibrationPage::LayOutForScreen(float cardLong) {
    laidOutFor_ = {Width(), Height()};
    isUpright = ChooseUpright(cardLong);
    nearEdge = isUpright ? std::round(Height() / 2 + cardLong / 2) : std::round(Width() / 2 - cardLong / 2);

    const float unit = RulerCanvas::isInch ? kKnownLineInches : kKnownLineCm;
    knownLinePixels = std::round(std::min(unit * RulerCanvas::interval, 0.8f * Width()));
    if (Node* line = knownLengthLine.get()) {
        // Its length in screen pixels, through the scale its block is drawn at on this screen
        // (the block may not be laid out for it yet: the page is shown after this).
        const float s = CanvasScale(*line) * (line->Parent() ? BlockScale(*line->Parent()) : 1);
        line->SetSizeDelta({knownLinePixels / s, line->SizeDelta().y});
    }
    // The controls start beyond the strips' numbers; where the card itself must lie over the
    // numbers, the page hides them and the controls only keep clear of the ticks.
    const bool hide = ReachesNumbers(cardLong);
    if (RulerCanvas* ruler = RulerCanvas::Current(); ruler && hide != numbersHidden) ruler->ShowHorizontalNumbers(!hide);
    numbersHidden = hide;
    PlaceControls(cardLong);
}

void CardCalibrationPage::SaveCard() {
    if (!isOpen) return;
    if (isProvisional_) {
        // No density to calibrate: what the card showed becomes the typed density. The stored
        // factor stays and applies on top, so it is divided out: the ruler then draws exactly
        // what the card showed.
        const float stored = RulerCanvas::ReadStoredCorrection();
        const float dpi = provisionalDpi_ * RulerCanvas::correction / stored;
        RulerCanvas::correction = stored;
        isProvisional_ = false;
        if (ScreenDensity::StoreTypedDpi(dpi, dpi)) Toast(locale::LocalesAPI::GetValueFromKey(SavedToastKey()));
    } else if (Mode0Controller* mode = calibrationMode ? calibrationMode() : nullptr) {
        mode->SaveCorrection();
    } else {
        // The calibration mode's save, for a scene without it.
        config::stored::correction.Set(RulerCanvas::correction);
        platform::Prefs::Save();
        Toast(locale::LocalesAPI::GetValueFromKey(SavedToastKey()));
    }
    Close();
}

void CardCalibrationPage::Close() {
    if (!isOpen) return;
    RulerCanvas::correction = RulerCanvas::ReadStoredCorrection();
    if (isProvisional_) {
        RulerCanvas::dpi = 0;
        RulerCanvas::dpc = 0;
        isProvisional_ = false;
    }
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
    if (platform::TextField* field = inputField_KnownLength.get()) field->Blur();
    if (RulerCanvas* ruler = RulerCanvas::Current(); ruler && numbersHidden) ruler->ShowHorizontalNumbers(true);
    numbersHidden = false;
    isOpen = false;
    isDragging = false;
    GetNode()->SetActive(false);
    RestoreWhatWasBehind();
    if (bool* held = modesTouchesHeld ? modesTouchesHeld() : nullptr) *held = savewindowWasOpen_;
}

bool CardCalibrationPage::ChooseUpright(float cardLong) {
    // Best lying clear of the strips' numbers, across (along the strips' ticks) where it can.
    const float shortSide = cardLong * (kCardShortMm / kCardLongMm);
    const float between = Height() - 2 * RulerCanvas::StripDepth();
    const bool clearAcross = cardLong <= kFitShare * Width() && shortSide <= between;
    const bool clearDown = cardLong <= between && shortSide <= kFitShare * Width();
    if (clearAcross || clearDown) return !clearAcross;
    // Over the numbers either way: the way its long side fits the screen.
    const bool fitsAcross = cardLong <= kFitShare * Width();
    const bool fitsDown = cardLong <= kFitShare * Height();
    return !fitsAcross && (fitsDown || Height() > Width());
}

void CardCalibrationPage::PlaceControls(float cardLong) {
    const float s = CanvasScale(*GetNode());
    const float strips = numbersHidden ? RulerCanvas::TickDepth() / s + kControlsMargin
                                       : (24 + 1.6f * RulerCanvas::dpc * RulerCanvas::correction / 1.5f) / s;
    // The card's distance from the top and the bottom of the screen, in units.
    const float shortSide = cardLong * (kCardShortMm / kCardLongMm);
    const float above = (isUpright ? Height() - nearEdge : (Height() - shortSide) / 2) / s;
    const float below = (isUpright ? nearEdge - cardLong : (Height() - shortSide) / 2) / s;
    // The handle's grip (upright: on the bottom edge) stands 7 units out of the card, and
    // its touch band half the edge's reach.
    const float gripOut = isUpright ? 7 : 0, bandIn = isUpright ? kEdgeReach / 2 : 0;
    const float topHeight = topBlock.get() ? topBlock->SizeDelta().y * BlockScale(*topBlock.get()) : 0;
    const float bottomHeight = bottomBlock.get() ? bottomBlock->SizeDelta().y * BlockScale(*bottomBlock.get()) : 0;
    // Inside the card, clear of its edges and of the handle's band, the blocks leave the
    // readout its room, or they do not go there.
    const float tall = (isUpright ? cardLong : shortSide) / s;
    const bool roomInside = tall - topHeight - bottomHeight - bandIn - 2 * kControlsMargin >= kReadoutHeight;
    // Each block lies between the strips and the card where it has room there, else inside
    // the card where that has room, else just beyond the strips.
    const auto clear = [&](float height, float gap, float edgeOut, float edgeIn) {
        if (strips + height + edgeOut <= gap || !roomInside) return strips;
        return std::max(strips, gap + edgeIn + kControlsMargin);
    };
    if (Node* n = topBlock.get()) n->SetAnchoredPosition({0, -clear(topHeight, above, 0, 0)});
    if (Node* n = bottomBlock.get()) n->SetAnchoredPosition({0, clear(bottomHeight, below, gripOut, bandIn)});
}

float CardCalibrationPage::BlockScale(const Node& block) const {
    const ui::PageFit* fit = block.GetComponent<ui::PageFit>();
    if (!fit) return 1;
    return ui::PageFit::ScaleFor({Width() / CanvasScale(*GetNode()), fit->minimum.y}, fit->minimum);
}

bool CardCalibrationPage::ReachesNumbers(float cardLong) const {
    const float tall = isUpright ? cardLong : cardLong * (kCardShortMm / kCardLongMm);
    return tall > Height() - 2 * RulerCanvas::StripDepth();
}

void CardCalibrationPage::NudgeEdge(float pixels) {
    if (isOpen) SetLongSide(longSide + pixels);
}

void CardCalibrationPage::ApplyKnownLength(float length) {
    const float perUnit = RulerCanvas::isInch ? RulerCanvas::dpi : RulerCanvas::dpc;
    if (!isOpen || !(length > 0) || !(perUnit > 0)) return;
    const float factor = knownLinePixels / (length * perUnit);
    if (!std::isfinite(factor) || factor < RulerCanvas::kMinCorrection || factor > RulerCanvas::kMaxCorrection) return;
    RulerCanvas::correction = factor;
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
    longSide = LongSidePixels(factor);
    Layout();
    ShowFactor();
}

void CardCalibrationPage::SetLongSide(float pixels) {
    // The far edge stays on the screen, and the factor within the ruler's bounds.
    const float room = isUpright ? nearEdge : Width() - nearEdge;
    const float least = LongSidePixels(RulerCanvas::kMinCorrection);
    pixels = std::clamp(pixels, least, std::max(std::min(std::max(room, 1.0f), LongSidePixels(RulerCanvas::kMaxCorrection)), least));
    longSide = pixels;
    RulerCanvas::correction = CorrectionForLongSide(pixels);
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
    Layout();
    ShowFactor();
}

void CardCalibrationPage::Layout() {
    Node* outline = cardOutline.get();
    if (!outline) return;
    // A card made longer (a drag, a typed length) may come to reach the numbers: they step
    // aside then too, until the page closes.
    if (RulerCanvas* ruler = RulerCanvas::Current(); ruler && isOpen && !numbersHidden && ReachesNumbers(longSide)) {
        ruler->ShowHorizontalNumbers(false);
        numbersHidden = true;
    }
    const float shortSide = longSide * (kCardShortMm / kCardLongMm);
    const platform::Rect px = isUpright
                                  ? platform::Rect{Width() / 2 - shortSide / 2, nearEdge - longSide, shortSide, longSide}
                                  : platform::Rect{nearEdge, Height() / 2 - shortSide / 2, longSide, shortSide};
    PlaceInPixels(*outline, px);
    PlaceReadout(px);
    // Two pixels at any scale; the fixed short edge, where the card is laid against, twice that.
    const float hairline = 2.0f / CanvasScale(*outline);
    const char* fixedEdge = isUpright ? "lineTop" : "lineLeft";
    for (const char* name : {"lineTop", "lineBottom", "lineLeft", "lineRight"}) {
        Node* n = outline->Find(name);
        if (!n) continue;
        const float t = name == std::string_view(fixedEdge) ? 2 * hairline : hairline;
        const bool across = name == std::string_view("lineTop") || name == std::string_view("lineBottom");
        n->SetSizeDelta(across ? Vec2{0, t} : Vec2{t, 0});
    }
    // The handle lies on the far short edge (the bottom one upright, else the right one): a
    // band wide enough for a finger, with the drawn edge line and a grip along its middle.
    if (Node* edge = cardEdge.get()) {
        const float line = std::max(3.0f / CanvasScale(*edge), 1.0f);
        if (isUpright) edge->SetLayout({0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, kEdgeReach});
        else edge->SetLayout({1, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {kEdgeReach, 0});
        if (Node* n = edge->Find("edgeLine"))
            n->SetLayout(isUpright ? Vec2{0, 0.5f} : Vec2{0.5f, 0}, isUpright ? Vec2{1, 0.5f} : Vec2{0.5f, 1},
                         {0.5f, 0.5f}, {0, 0}, isUpright ? Vec2{0, line} : Vec2{line, 0});
        if (Node* n = edge->Find("grip"))
            n->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, isUpright ? Vec2{64, 14} : Vec2{14, 64});
    }
}

void CardCalibrationPage::PlaceReadout(platform::Rect card) {
    // The factor with the hint under it. Where the controls reach into the card, they stack
    // in the part the controls leave free, the hint's box no taller than what is left of it
    // (its text fits itself to that box); elsewhere they keep their built place.
    Node* factor = cardFactor.get() ? cardFactor->GetNode() : nullptr;
    Node* hint = cardOutline.get() ? cardOutline->Find("cardHint") : nullptr;
    if (!factor || !hint) return;
    float low = card.y, high = card.y + card.h;
    if (Node* n = bottomBlock.get()) low = std::max(low, n->WorldRect().y + n->WorldRect().h);
    if (Node* n = topBlock.get()) high = std::min(high, n->WorldRect().y);
    const bool crowded = low > card.y || high < card.y + card.h;
    const float s = CanvasScale(*factor);
    const float middle = card.y + card.h / 2;
    if (!crowded || !(high > low)) {
        factor->SetAnchoredPosition({0, 40});
        hint->SetAnchoredPosition({0, 10});
        hint->SetSizeDelta({hint->SizeDelta().x, kHintHeight});
        return;
    }
    constexpr float kFactorHeight = 40, kGap = 4;
    // Centred on the free part, as tall as built where it has room.
    const float stack = std::min((high - low) / s, kFactorHeight + kHintHeight + 2 * kGap);
    const float top = ((high + low) / 2 - middle) / s + stack / 2 - kGap;
    const float room = stack - 2 * kGap - kFactorHeight;
    factor->SetAnchoredPosition({0, top - kFactorHeight / 2});
    hint->SetAnchoredPosition({0, top - kFactorHeight});
    hint->SetSizeDelta({hint->SizeDelta().x, std::clamp(room, 1.0f, kHintHeight)});
}

void CardCalibrationPage::ShowFactor() {
    if (platform::Label* label = cardFactor.get())
        label->SetText(platform::Text::FormatNumber(RulerCanvas::correction, "0.0000"));
}

// The page shows the ruler itself, so whatever interface lies over the ruler (the mode's
// panel, the settings page) steps aside while it is open and comes back as it was.
void CardCalibrationPage::HideWhatIsBehind() {
    hidden_.clear();
    Node* parent = GetNode()->Parent();
    if (!parent) return;
    for (const auto& child : parent->Children()) {
        if (child.get() == GetNode()) break;
        if (child->ActiveSelf()) {
            hidden_.emplace_back(child.get());
            child->SetActive(false);
        }
    }
}

void CardCalibrationPage::RestoreWhatWasBehind() {
    for (const auto& n : hidden_)
        if (Node* node = n.get()) node->SetActive(true);
    hidden_.clear();
}

bool CardCalibrationPage::HitsEdge(Vec2 p) const {
    const Node* edge = cardEdge.get();
    return edge && edge->ActiveInHierarchy() && edge->ClipRect().Contains(p);
}

void CardCalibrationPage::Update() {
    if (!isOpen) return;
    // A turned or resized screen: the same card, laid out again for it.
    if (Width() != laidOutFor_.x || Height() != laidOutFor_.y) {
        isDragging = false;
        LayOutForScreen(longSide);
        Layout();
    }
    // The page is topmost: the back key (Escape on a desktop) is its alone.
    if (Input::TakeBackKey()) {
        Close();
        return;
    }
    // The arrow pointing the way the far edge moves: one pixel, ten with Shift.
    const char* longer = isUpright ? "Down" : "Right";
    const char* shorter = isUpright ? "Up" : "Left";
    for (const auto& [mods, step] : {std::pair{platform::kModNone, 1.0f}, {platform::kModShift, 10.0f}}) {
        if (Input::GetKeyDown(longer, mods)) NudgeEdge(step);
        if (Input::GetKeyDown(shorter, mods)) NudgeEdge(-step);
    }
    // The arrows were this page's: nothing under it answers them too. Other keys stay.
    std::vector<platform::KeyPress> rest;
    for (const platform::KeyPress& k : Input::KeysDown())
        if (k.name != "Up" && k.name != "Down" && k.name != "Left" && k.name != "Right") rest.push_back(k);
    if (rest.size() != Input::KeysDown().size()) Input::SetKeys(std::move(rest));
}

void CardCalibrationPage::LateUpdate() {
    if (!isOpen) return;
    const auto begin = [this](Vec2 p) {
        isDragging = true;
        dragStart_ = Along(p);
        dragStartLongSide_ = longSide;
    };
    const auto follow = [this](Vec2 p) { SetLongSide(dragStartLongSide_ + Along(p) - dragStart_); };

    const platform::PointerState pointer = Input::Pointer();
    if (pointer.down && HitsEdge(pointer.position)) begin(pointer.position);
    if (isDragging && !Input::TouchCount()) {
        if (pointer.held) follow(pointer.position);
        if (pointer.up) isDragging = false;
    }
    if (Input::TouchCount() == 0) return;
    const platform::Touch& touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began && HitsEdge(touch.position)) begin(touch.position);
    else if (!isDragging) return;
    if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) follow(touch.position);
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        follow(touch.position);
        isDragging = false;
    }
}

void CardCalibrationPage::DumpState(platform::StateWriter& w) const {
    w.Field("isOpen", isOpen);
    w.Field("isUpright", isUpright);
    w.Field("nearEdge", nearEdge);
    w.Field("longSide", longSide);
    w.Field("shortSide", longSide * (kCardShortMm / kCardLongMm));
    w.Field("knownLinePixels", knownLinePixels);
    w.Field("isDragging", isDragging);
    w.Field("numbersHidden", numbersHidden);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kCardCalibrationPageSurface = platform::ScriptSurface("CardCalibrationPage")
    .Op("TryToOpen", &CardCalibrationPage::TryToOpen)
    .Op("SaveCard", &CardCalibrationPage::SaveCard)
    .Op("Close", &CardCalibrationPage::Close)
    .Op("NudgeEdge", &CardCalibrationPage::NudgeEdge)
    .Op("ApplyKnownLength", &CardCalibrationPage::ApplyKnownLength);
}  // namespace

}  // namespace ruler::scale
