/*
 * Lays out number labels and tick artwork along the top, bottom and left of the screen, each in a
 * white and a dark copy. UpdateRulerValues turns screen size, density, correction and unit into a
 * static interval and static counts, and UpdateRulerView hands these to the instance held in
 * inst_, so the first must run before the second. Label lists grow before the interval setters
 * position them. Update repeats this chain when the display or its size changes.
 */
#include "ruler/ruler_canvas.h"

#include <climits>
#include <cmath>
#include <string>

#include "platform/harness/calls.h"
#include "platform/drawing/text_metrics.h"
#include "platform/world/display.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "ruler/screen_density.h"
#include "ruler/screen_dpi_utils.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::scale {

using platform::Node;
using platform::Vec2;

// The first instance alive becomes the one the static functions act on; a later one does not
// displace it.
RulerCanvas::RulerCanvas() {
    if (!inst_) inst_ = this;
    for (auto* list : {&numbersTopWhite, &numbersTopDark, &numbersBottomWhite, &numbersBottomDark, &numbersLeftWhite,
                       &numbersLeftDark})
        list->reserve(static_cast<std::size_t>(numbersCountMax));
}

// Only the registered instance clears the pointer, so destroying another one leaves the static
// functions working.
RulerCanvas::~RulerCanvas() {
    if (inst_ == this) inst_ = nullptr;
}

void RulerCanvas::ResetStatics() {
    interval = 0;
    correction = 1;
    isInch = false;
    isInchPrev = false;
    dpi = 0;
    dpc = 0;
    horNumbersCount = 0;
    vertNumbersCount = 0;
}

// Both limits are accepted as valid. A non-finite or out-of-range value yields 1, which leaves the
// measured density unscaled.
float RulerCanvas::ReadStoredCorrection() {
    const float stored = config::stored::correction.Get();
    if (!std::isfinite(stored) || stored < kMinCorrection || stored > kMaxCorrection) {
        platform::Log::Debug("[RulerCanvas] stored correction " + std::to_string(stored) + " is unusable; using 1");
        return 1.0f;
    }
    return stored;
}

void RulerCanvas::Start() {
    // Images must be collected before UpdateRulerView below, or a stored inch setting could not
    // swap the artwork there.
    CollectImages();
    isInch = config::stored::isInch.Get();
    ScreenDensity::AdoptStartMonitor();
    correction = ReadStoredCorrection();
    // Noting the change count now keeps the first Update from treating earlier display changes as
    // new.
    displayChanges_ = platform::Display::Changes();
    dpi = ScreenDPIUtils::GetDPI();
    dpc = ScreenDPIUtils::GetDPI() / 2.54f;
    AlignWhiteStrips();
    UpdateRulerValues();
    UpdateRulerView();
}

// Records the size it aligned for, which Update compares with the current one to decide whether a
// new layout is due.
void RulerCanvas::AlignWhiteStrips() {
    laidOutWidth_ = platform::Display::Width();
    laidOutHeight_ = platform::Display::Height();
    const float h = static_cast<float>(laidOutHeight_);
    if (numbersTopWhiteParent) numbersTopWhiteParent->SetWorldPivot({0, h});
    if (numbersBottomWhiteParent) numbersBottomWhiteParent->SetWorldPivot({0, 0});
    if (numbersLeftWhiteParent) numbersLeftWhiteParent->SetWorldPivot({0, h});
}

// Takes a new correction and density but keeps the unit, then recomputes the values before showing
// them.
void RulerCanvas::FollowDisplay() {
    correction = ScreenDensity::FollowMonitorChange();
    dpi = ScreenDPIUtils::GetDPI();
    dpc = ScreenDPIUtils::GetDPI() / 2.54f;
    UpdateRulerValues();
    UpdateRulerView();
}

void RulerCanvas::Update() {
    if (platform::Display::Changes() != displayChanges_) {
        displayChanges_ = platform::Display::Changes();
        FollowDisplay();
    }
    // A size change is checked apart from the change count, so both can be handled in one frame.
    // On this path correction and density stay as they are.
    if (platform::Display::Width() == laidOutWidth_ && platform::Display::Height() == laidOutHeight_) return;
    AlignWhiteStrips();
    UpdateRulerValues();
    UpdateRulerView();
}

// Gives one more than the whole steps that fit: extent 1920 and step 100 make 19 + 1 = 20, so the
// last number may lie past the edge. A step of zero gives infinity or NaN and returns -1, which
// adds no labels.
int RulerCanvas::NumbersCountFor(int extent, float step) {
    const float q = std::floor(static_cast<float>(extent) / step);
    if (!std::isfinite(q)) return -1;
    // Casting a float outside the int range is undefined, so both ends are caught first. INT_MAX -
    // 1 rounds up to 2^31 as a float, and any smaller float still leaves room for the + 1.
    if (q >= static_cast<float>(INT_MAX - 1)) return INT_MAX;
    if (q <= static_cast<float>(INT_MIN)) return INT_MIN + 1;
    return static_cast<int>(q) + 1;
}

// Truncates to whole sizes, so 25.9 becomes 25, and caps at 1000 so that the cast stays in range.
// NaN, infinity, zero and negative bases give 0.
int RulerCanvas::FontSizeFor(float labelBase) {
    constexpr float kLargestFont = 1000.0f;
    if (!std::isfinite(labelBase) || labelBase <= 0) return 0;
    return static_cast<int>(std::fmin(labelBase, kLargestFont));
}

void RulerCanvas::UpdateRulerValues() {
    // At 96 dpi with correction 1, a centimetre is about 37.8 px; a width of 1920 then holds 50
    // whole steps, and horNumbersCount becomes 51.
    interval = (isInch ? dpi : dpc) * correction;
    const int w = platform::Display::Width();
    const int h = platform::Display::Height();
    horNumbersCount = NumbersCountFor(w, interval);
    vertNumbersCount = NumbersCountFor(h, interval);
}

// Does nothing without a registered instance. Counts go first because each interval setter places
// only the labels that its strip already has.
void RulerCanvas::UpdateRulerView() {
    RulerCanvas* r = inst_;
    if (!r) return;
    r->SetTopNumbersCount(horNumbersCount);
    r->SetBottomNumbersCount(horNumbersCount);
    r->SetLeftNumbersCount(vertNumbersCount);
    r->SetTopInterval(interval);
    r->SetBottomInterval(interval);
    r->SetLeftInterval(interval);
    // Latch the unit only once the artwork was really applied: before the ruler's start has
    // collected the images there is nothing to draw on yet.
    if (isInch != isInchPrev && r->imagesCollected_) {
        // Segments added by the setters above still carry the previous unit's artwork, because
        // Artwork follows isInchPrev. Swapping the sprite after them covers the new segments too,
        // and only then is the unit latched.
        if (isInch) r->SetLinesSpriteInch();
        else r->SetLinesSpriteCm();
        isInchPrev = isInch;
    }
}

// Refreshes the top and bottom strips only. The left strip and a pending unit change wait for
// UpdateRulerView.
void RulerCanvas::UpdateRulerViewHor() {
    RulerCanvas* r = inst_;
    if (!r) return;
    r->SetTopNumbersCount(horNumbersCount);
    r->SetBottomNumbersCount(horNumbersCount);
    r->SetTopInterval(interval);
    r->SetBottomInterval(interval);
}

// Strips only grow: a count of 12 after 20 leaves all 20 labels, and a negative count adds none.
// The strip's lists and count are references to the members, so the changes made here persist.
void RulerCanvas::GrowStrip(StripLists strip, int count) {
    const int target = std::min(platform::Display::IsWindow() ? kWindowNumbersCountMax : numbersCountMax, count);
    for (int index = strip.count; index < target; ++index) {
        Number white, dark;
        if (Node* n = platform::Instantiate(numbersWhiteTemplate, *strip.whiteParent)) {
            white = {n, n->GetComponent<platform::Label>()};
        }
        if (Node* n = platform::Instantiate(numbersDarkTemplate, *strip.darkParent)) {
            dark = {n, n->GetComponent<platform::Label>()};
        }
        // Numbering starts at 1, as no label is made for zero: index 0 shows "1" and is later
        // placed one step in.
        const std::string digits = std::to_string(index + 1);
        for (Number* num : {&white, &dark}) {
            if (num->rectTransform) num->rectTransform->SetName("Number" + digits);
            if (num->text) num->text->SetText(digits);
        }
        // The address of the referenced count tells which strip this is. Labels created while the
        // horizontal numbers are hidden start out inactive as well.
        const bool horizontal = &strip.count != &numbersLeftCount;
        for (Number* num : {&white, &dark})
            if (num->rectTransform && horizontal && !horizontalNumbersShown_) num->rectTransform->SetActive(false);
        // Entries are added even when a template gave no node, so that index i means the same
        // number in both lists. Users of the lists therefore check for null.
        strip.white.push_back(white);
        strip.dark.push_back(dark);
    }
    if (target > strip.count) strip.count = target;
}

void RulerCanvas::SetTopNumbersCount(int count) {
    GrowStrip({numbersTopWhite, numbersTopDark, numbersTopWhiteParent, numbersTopDarkParent, numbersTopCount}, count);
}
void RulerCanvas::SetBottomNumbersCount(int count) {
    GrowStrip({numbersBottomWhite, numbersBottomDark, numbersBottomWhiteParent, numbersBottomDarkParent,
               numbersBottomCount},
              count);
}
void RulerCanvas::SetLeftNumbersCount(int count) {
    GrowStrip({numbersLeftWhite, numbersLeftDark, numbersLeftWhiteParent, numbersLeftDarkParent, numbersLeftCount},
              count);
}

namespace {
// Label base b: two thirds of a calibrated centimetre, from the static interval.
float LabelBase() { return RulerCanvas::interval / 1.5f / (RulerCanvas::isInch ? 2.54f : 1.0f); }

// In a window, enough segments of ten units for the whole extent: copies of the first.
void EnsureSegments(std::vector<Node*>& segments, std::vector<platform::Image*>& images, int extent, float v,
                    const std::shared_ptr<const platform::Sprite>& artwork) {
    // Needs an existing segment to copy and a positive, finite interval; the negated test also
    // stops NaN.
    if (!platform::Display::IsWindow() || segments.empty() || !(v > 0) || !std::isfinite(v)) return;
    // With extent 1920 and v 37.8, 1920 / 378 is about 5.08, so 6 segments are wanted. Clamping
    // before the cast keeps a tiny interval from asking for a huge or unrepresentable number.
    const float wanted = std::ceil(static_cast<float>(extent) / (10.0f * v));
    const std::size_t needed = static_cast<std::size_t>(std::clamp(wanted, 5.0f, 200.0f));
    // This points to the node itself and not into the vector, so it stays valid when push_back
    // reallocates.
    const Node* first = segments.front();
    const auto* art = first->GetComponent<platform::Image>();
    while (segments.size() < needed) {
        // The last character of the first segment's name gives way to the new index.
        Node* seg = first->Parent()->CreateChild(first->Name().substr(0, first->Name().size() - 1) +
                                                 std::to_string(segments.size()));
        // The zero position is provisional; PlaceSegments, which the interval setters call next,
        // moves the segment to its offset.
        seg->SetLayout(first->AnchorMin(), first->AnchorMax(), first->Pivot(), {0, 0}, first->SizeDelta());
        seg->SetScale(first->Scale());
        seg->SetRotation(first->Rotation());
        auto* img = seg->AddComponent<platform::Image>();
        img->SetSprite(artwork);
        if (art) img->SetColor(art->GetPaint());
        img->SetRaycastTarget(false);
        segments.push_back(seg);
        // An empty image list means CollectImages has not run yet; it will then pick up this
        // segment from the node list.
        if (!images.empty()) images.push_back(img);
    }
}

// Segment k starts ten units after the one before: with v 40, segment 2 begins at 800 and is 400
// long. Going down means negative y. White and dark nodes are moved in pairs, up to the shorter
// list.
void PlaceSegments(const std::vector<Node*>& white, const std::vector<Node*>& dark, float v, bool down) {
    const std::size_t n = std::min(white.size(), dark.size());
    for (std::size_t k = 0; k < n; ++k) {
        const float along = 10.0f * static_cast<float>(k) * v;
        const Vec2 pos = down ? Vec2{0, -along} : Vec2{along, 0};
        for (Node* seg : {white[k], dark[k]}) {
            seg->SetAnchoredPosition(pos);
            seg->SetSizeDelta({10.0f * v, 20.0f});
        }
    }
}
}  // namespace

float RulerCanvas::StripDepth() {
    // Ticks are 20 px; a number's centre sits 15 px + b in, and its line is about 1.2 b tall.
    const float b = std::isfinite(LabelBase()) ? std::max(LabelBase(), 0.0f) : 0.0f;
    // For an interval of 37.8 px in centimetres, b is 25.2 and the font size 25, so the depth is
    // 15 + 25.2 + 15 = 55.2. A tiny or unusable interval falls back to the 20 px of the ticks.
    return std::max(20.0f, 15.0f + b + 0.6f * static_cast<float>(FontSizeFor(b)));
}

// Reduces the interval to one centimetre first, so the depth is the same in both units: 96 px per
// inch and 37.8 px per centimetre both give about 18.1.
float RulerCanvas::TickDepth() {
    const float perCm = interval / (isInch ? 2.54f : 1.0f);
    return std::isfinite(perCm) ? std::max(0.48f * perCm, 0.0f) : 0.0f;
}

void RulerCanvas::ShowHorizontalNumbers(bool shown) {
    // The flag is kept for GrowStrip, which applies it to labels created later.
    horizontalNumbersShown_ = shown;
    for (const std::vector<Number>* strip : {&numbersTopWhite, &numbersTopDark, &numbersBottomWhite, &numbersBottomDark})
        for (const Number& num : *strip)
            if (Node* n = num.rectTransform.get()) n->SetActive(shown);
}

// Both lists must hold at least count entries, since they are indexed without a check. The
// position function gets the index, interval and label base, and has to be free of captures to
// convert to a plain function pointer.
void RulerCanvas::PlaceLabels(const std::vector<Number>& white, const std::vector<Number>& dark, int count, float v,
                              Vec2 (*position)(int i, float v, float b), bool down) {
    if (count <= 0) return;
    // The base comes from the static interval and not from v, so passing a different v moves the
    // labels without resizing them.
    const float b = LabelBase();
    const int fontSize = FontSizeFor(b);
    const bool window = platform::Display::IsWindow();
    const float extent = static_cast<float>(down ? platform::Display::Height() : platform::Display::Width());
    for (int i = 0; i < count; ++i) {
        const Vec2 pos = position(i, v, b);
        // In a window a number cut by the screen's edge would read as another ("10" as "1"):
        // only numbers that fit whole are drawn.
        bool whole = true;
        if (window) {
            // Half the label's size along the strip: line height going down, text width going
            // across.
            const float half = static_cast<float>(down ? platform::LineHeight(fontSize, false)
                                                       : platform::MeasureTextWidth(std::to_string(i + 1), fontSize, false)) /
                               2;
            // Downward positions are negative, so the sign is turned to measure from the top. On a
            // 1920 px width, label 19 at 1900 with a half width of 25 would end at 1925 and is
            // hidden.
            const float at = down ? -pos.y : pos.x;
            whole = at - half >= 0 && at + half <= extent;
        }
        for (const Number* num : {&white[static_cast<std::size_t>(i)], &dark[static_cast<std::size_t>(i)]}) {
            if (Node* n = num->rectTransform.get()) {
                n->SetAnchoredPosition(pos);
                if (window) n->SetActive(whole);
            }
            if (platform::Label* label = num->text.get()) label->SetFontSize(fontSize);
        }
    }
}

// Follows the unit last applied, not the one requested, so new segments match those already on
// screen.
std::shared_ptr<const platform::Sprite> RulerCanvas::Artwork() const { return isInchPrev ? linesInch : linesCm; }

// The setters share this order: add missing segments, place them, then place the labels. Top
// labels hang below the edge, so their y is negative: with v 40 and b 26, label "1" sits at (40,
// -41).
void RulerCanvas::SetTopInterval(float v) {
    EnsureSegments(linesTopWhite, linesTopWhiteImages, platform::Display::Width(), v, Artwork());
    EnsureSegments(linesTopDark, linesTopDarkImages, platform::Display::Width(), v, Artwork());
    PlaceSegments(linesTopWhite, linesTopDark, v, false);
    PlaceLabels(numbersTopWhite, numbersTopDark, numbersTopCount, v,
                [](int i, float s, float b) { return Vec2{static_cast<float>(i + 1) * s, -15.0f - b}; }, false);
}

// Mirrors the top strip with positive y, as these labels rise from the bottom edge.
void RulerCanvas::SetBottomInterval(float v) {
    EnsureSegments(linesBottomWhite, linesBottomWhiteImages, platform::Display::Width(), v, Artwork());
    EnsureSegments(linesBottomDark, linesBottomDarkImages, platform::Display::Width(), v, Artwork());
    PlaceSegments(linesBottomWhite, linesBottomDark, v, false);
    PlaceLabels(numbersBottomWhite, numbersBottomDark, numbersBottomCount, v,
                [](int i, float s, float b) { return Vec2{static_cast<float>(i + 1) * s, b + 15.0f}; }, false);
}

// Here the screen height sets the segment count, x stays fixed at b + 15, and the numbers advance
// through negative y.
void RulerCanvas::SetLeftInterval(float v) {
    EnsureSegments(linesLeftWhite, linesLeftWhiteImages, platform::Display::Height(), v, Artwork());
    EnsureSegments(linesLeftDark, linesLeftDarkImages, platform::Display::Height(), v, Artwork());
    PlaceSegments(linesLeftWhite, linesLeftDark, v, true);
    PlaceLabels(numbersLeftWhite, numbersLeftDark, numbersLeftCount, v,
                [](int i, float s, float b) { return Vec2{b + 15.0f, -static_cast<float>(i + 1) * s}; }, true);
}

void RulerCanvas::CollectImages() {
    const std::pair<const std::vector<Node*>*, std::vector<platform::Image*>*> strips[] = {
        {&linesTopWhite, &linesTopWhiteImages},       {&linesTopDark, &linesTopDarkImages},
        {&linesBottomWhite, &linesBottomWhiteImages}, {&linesBottomDark, &linesBottomDarkImages},
        {&linesLeftWhite, &linesLeftWhiteImages},     {&linesLeftDark, &linesLeftDarkImages}};
    for (const auto& [nodes, images] : strips) {
        // Rebuilding each list at the node list's length keeps image i paired with node i; a node
        // without an image leaves a null that SetLinesSprite skips.
        images->assign(nodes->size(), nullptr);
        for (std::size_t i = 0; i < nodes->size(); ++i) (*images)[i] = (*nodes)[i]->GetComponent<platform::Image>();
    }
    // From here on UpdateRulerView may apply and latch a unit change.
    imagesCollected_ = true;
}

void RulerCanvas::SetLinesSprite(const std::shared_ptr<const platform::Sprite>& sprite) {
    for (auto* images : {&linesTopWhiteImages, &linesTopDarkImages, &linesBottomWhiteImages, &linesBottomDarkImages,
                         &linesLeftWhiteImages, &linesLeftDarkImages})
        for (platform::Image* image : *images)
            if (image) image->SetSprite(sprite);
}

void RulerCanvas::SetLinesSpriteCm() { SetLinesSprite(linesCm); }
void RulerCanvas::SetLinesSpriteInch() { SetLinesSprite(linesInch); }

// Reads only static values, so it works without an instance.
void RulerCanvas::WriteStatics(platform::StateWriter& w) {
    w.Field("interval", interval);
    w.Field("correction", correction);
    w.Field("isInch", isInch);
    w.Field("isInchPrev", isInchPrev);
    w.Field("dpi", dpi);
    w.Field("dpc", dpc);
    w.Field("horNumbersCount", horNumbersCount);
    w.Field("vertNumbersCount", vertNumbersCount);
    w.Field("stripDepth", StripDepth());
}

void RulerCanvas::DumpState(platform::StateWriter& w) const {
    w.Field("numbersTopCount", numbersTopCount);
    w.Field("numbersBottomCount", numbersBottomCount);
    w.Field("numbersLeftCount", numbersLeftCount);
    w.Field("numbersCountMax", numbersCountMax);
    // The first dark image of the top strip stands for all of them, as SetLinesSprite gives every
    // image the same sprite. The name is empty when there is no image or sprite.
    w.Field("linesSprite", linesTopDarkImages.empty() || !linesTopDarkImages[0] || !linesTopDarkImages[0]->GetSprite()
                               ? std::string_view{}
                               : std::string_view{linesTopDarkImages[0]->GetSprite()->Name()});
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kRulerCanvasSurface = platform::ScriptSurface("RulerCanvas")
    .Op("UpdateRulerValues", &RulerCanvas::UpdateRulerValues)
    .Op("UpdateRulerView", &RulerCanvas::UpdateRulerView)
    .Op("UpdateRulerViewHor", &RulerCanvas::UpdateRulerViewHor)
    .Op("SetTopNumbersCount", &RulerCanvas::SetTopNumbersCount)
    .Op("SetBottomNumbersCount", &RulerCanvas::SetBottomNumbersCount)
    .Op("SetLeftNumbersCount", &RulerCanvas::SetLeftNumbersCount)
    .Op("SetTopInterval", &RulerCanvas::SetTopInterval)
    .Op("SetBottomInterval", &RulerCanvas::SetBottomInterval)
    .Op("SetLeftInterval", &RulerCanvas::SetLeftInterval)
    .Op("SetLinesSpriteCm", &RulerCanvas::SetLinesSpriteCm)
    .Op("SetLinesSpriteInch", &RulerCanvas::SetLinesSpriteInch)
    .Statics(&RulerCanvas::WriteStatics);
}  // namespace

}  // namespace ruler::scale
