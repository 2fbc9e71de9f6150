#include "modes/mode_views.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "locale/locale_component.h"
#include "modes/level_layout.h"
#include "modes/main_controller.h"
#include "modes/all_mode_controllers.h"
#include "platform/world/display.h"
#include "ruler/below_top_strip.h"
#include "ruler/card_calibration_view.h"
#include "ruler/mode0_controller.h"
#include "ruler/ruler_canvas.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::modes {

using platform::Color;
using platform::Label;
using platform::Node;
using platform::TextAlign;
using platform::Vec2;
using ui::Anchor;
using platform::Tone;

namespace {

// The pixel layers' value labels sit at the left edge and the vertical middle; their pivot is
// the text's right end, so a label placed right of an edge reads back towards it.
constexpr Anchor kValueAnchor{{0, 0.5f}, {0, 0.5f}, {1, 0.5f}};

// Font sizes in the pixel layers follow the interface scale, so they match the buttons.
int PixelFont(float units) { return std::max(12, static_cast<int>(std::lround(units * platform::Display::UiScale()))); }

void Localize(Label* label, const char* key) { label->GetNode()->AddComponent<locale::LocaleComponent>()->key = key; }

// A value with its unit above it, right-aligned on the node's pivot.
struct ValueLabel {
    platform::Ref<Node> tr;
    platform::Ref<Label> value;
    platform::Ref<Label> unit;
};

// The value label's fonts and box at the interface scale of now.
void SizeValueLabel(const ValueLabel& v) {
    const int valueFont = PixelFont(30);
    const int unitFont = PixelFont(16);
    const Vec2 size{static_cast<float>(valueFont) * 6, static_cast<float>(valueFont) * 1.3f};
    v.tr->SetSizeDelta(size);
    v.value->SetFontSize(valueFont);
    v.unit->SetFontSize(unitFont);
    v.unit->GetNode()->SetSizeDelta({size.x, static_cast<float>(unitFont) * 1.3f});
}

// Sizes a value label again when the interface scale changes (a browser's zoom), so the
// pixel layers' texts keep matching the buttons.
class ValueLabelScale : public platform::Component {
public:
    const char* ClassName() const override { return "ValueLabelScale"; }
    ValueLabel label;
    float sizedFor = 0;

protected:
    void Update() override {
        const float scale = platform::Display::UiScale();
        if (scale == sizedFor) return;
        sizedFor = scale;
        SizeValueLabel(label);
    }
};

ValueLabel MakeValueLabel(Node& parent, const std::string& trName, const std::string& valueName,
                          const std::string& unitName, platform::Paint color) {
    ValueLabel v;
    v.tr = ui::MakeNode(parent, trName, kValueAnchor, {0, 0}, {0, 0});
    v.value =
        ui::MakeLabel(*v.tr.get(), valueName, ui::kStretch, {0, 0}, {0, 0}, "", PixelFont(30), color, TextAlign::Right);
    v.value->SetBold(true);
    v.unit = ui::MakeLabel(*v.tr.get(), unitName, {{1, 1}, {1, 1}, {1, 0}}, {0, 0}, {0, 0}, "", PixelFont(16), color,
                           TextAlign::BottomRight);
    SizeValueLabel(v);
    auto* follow = v.tr->AddComponent<ValueLabelScale>();
    follow->label = v;
    follow->sizedFor = platform::Display::UiScale();
    return v;
}

// A shaded span over the full height whose anchored x is its left edge; its mask shows what
// the container inside it holds (the white copies), with the container's origin on the
// screen's when shifted by minus the span's left edge.
struct Panel {
    Node* mask = nullptr;
    Node* contain = nullptr;
};
Panel MakeSpanPanel(Node& modeTr, const std::string& containName, Vec2 screen) {
    auto* span = ui::MakeImage(modeTr, "panelMask", {{0, 0}, {0, 1}, {0, 0}}, {0, 0}, {0, 0}, Tone::Accent);
    span->SetRaycastTarget(false);
    span->GetNode()->SetMask(true);
    return {span->GetNode(), ui::MakeNode(*span->GetNode(), containName, ui::kBottomLeft, {0, 0}, screen)};
}

// A rectangle placed by its top-left corner: anchored position (x, -y) and size (w, h).
Panel MakeRectPanel(Node& modeTr, const std::string& containName, Vec2 screen) {
    auto* rect = ui::MakeImage(modeTr, "panelMask", ui::kTopLeft, {0, 0}, {0, 0}, Tone::Accent);
    rect->SetRaycastTarget(false);
    rect->GetNode()->SetMask(true);
    return {rect->GetNode(), ui::MakeNode(*rect->GetNode(), containName, ui::kTopLeft, {0, 0}, screen)};
}

// The close control in the top-right corner of a mode's interface layer.
platform::Button* CloseButton(Node& adapt, std::function<void()> onClose) {
    return ui::MakeRoundButton(adapt, "buttonClose", ui::kTopRight, {-8, -8}, 44, ui::IconKind::Close,
                               "ruler.button.close", std::move(onClose));
}
void CloseMode() {
    if (MainController::Current()) MainController::Current()->CloseMode();
}

// Segment and two-edge modes: dark label, then the span over it with the white copies.
template <class C>
C* BuildSpanMode(const ModePageContext& c, const std::string& containName) {
    MainController& main = c.main;
    Node& modeTr = *c.slot.tr.get();
    C& mode = *modeTr.AddComponent<C>();
    const Vec2 screen = c.screen;
    const ValueLabel dark = MakeValueLabel(modeTr, "meterTextTr", "meterText", "meterCmInch", platform::Tone::Ink);
    const Panel panel = MakeSpanPanel(modeTr, containName, screen);
    const ValueLabel white =
        MakeValueLabel(*panel.contain, "meterTextMaskTr", "meterTextMask", "meterCmInchMask", platform::Tone::OnAccent);
    c.slot.maskContain = panel.contain;
    mode.mainController = &main;
    mode.panelMask = panel.mask;
    mode.panelMaskContain = panel.contain;
    mode.meterTextTr = dark.tr;
    mode.meterText = dark.value;
    mode.meterCmInch = dark.unit;
    mode.meterTextMaskTr = white.tr;
    mode.meterTextMask = white.value;
    mode.meterCmInchMask = white.unit;
    MakeCloseButton(*c.slot.adapt.get());
    return &mode;
}

Mode4Controller* BuildTwoAxisMode(const ModePageContext& c) {
    MainController& main = c.main;
    Node& modeTr = *c.slot.tr.get();
    Mode4Controller& mode = *modeTr.AddComponent<Mode4Controller>();
    const Vec2 screen = c.screen;
    const ValueLabel height = MakeValueLabel(modeTr, "meterTextTr", "meterText", "meterCmInch", platform::Tone::Ink);
    const ValueLabel width = MakeValueLabel(modeTr, "meterTextYTr", "meterTexty", "meterCmInchy", platform::Tone::Ink);
    const Panel panel = MakeRectPanel(modeTr, "mode4PanelMaskContain", screen);
    const ValueLabel heightWhite =
        MakeValueLabel(*panel.contain, "meterTextMaskTr", "meterTextMask", "meterCmInchMask", Tone::OnAccent);
    const ValueLabel widthWhite =
        MakeValueLabel(*panel.contain, "meterTextMaskYTr", "meterTextMasky", "meterCmInchMasky", platform::Tone::OnAccent);
    c.slot.maskContain = panel.contain;
    mode.mainController = &main;
    mode.panelMask = panel.mask;
    mode.panelMaskContain = panel.contain;
    mode.meterTextTr = height.tr;
    mode.meterText = height.value;
    mode.meterCmInch = height.unit;
    mode.meterTextYTr = width.tr;
    mode.meterTexty = width.value;
    mode.meterCmInchy = width.unit;
    mode.meterTextMaskTr = heightWhite.tr;
    mode.meterTextMask = heightWhite.value;
    mode.meterCmInchMask = heightWhite.unit;
    mode.meterTextMaskYTr = widthWhite.tr;
    mode.meterTextMasky = widthWhite.value;
    mode.meterCmInchMasky = widthWhite.unit;
    MakeCloseButton(*c.slot.adapt.get());
    return &mode;
}

// Calibration: the factor in the middle with a hint, save and reset below it.
scale::Mode0Controller* BuildCalibration(const ModePageContext& c) {
    Node& adapt = *c.slot.adapt.get();
    scale::Mode0Controller& mode = *c.slot.tr.get()->AddComponent<scale::Mode0Controller>();
    auto* factor = ui::MakeLabel(adapt, "meterCorrection", ui::kCenter, {0, 60}, {300, 64}, "", 44, platform::Tone::Ink);
    factor->SetBold(true);
    mode.meterCorrection = factor;
    auto* hint = ui::MakeLabel(adapt, "calibrationHint", ui::kCenter, {0, 4}, {280, 48}, "", 16, Tone::InkSoft);
    hint->SetWrap(true);
    Localize(hint, "calibration.hint");
    scale::Mode0Controller* m = &mode;
    auto* reset = ui::MakeTextButton(
        adapt, "buttonResetCorrection", ui::kCenter, {-70, -54}, {128, 44}, "Reset", [m] { m->ResetCorrection(); },
        false);
    auto* save = ui::MakeTextButton(adapt, "buttonSaveCorrection", ui::kCenter, {70, -54}, {128, 44}, "Save",
                                    [m] { m->SaveCorrection(); });
    Localize(reset->GetNode()->FindDescendant("label")->GetComponent<Label>(), "calibration.reset");
    Localize(save->GetNode()->FindDescendant("label")->GetComponent<Label>(), "calibration.save");
    scale::MakeCardCalibrationButton(adapt, -110, 268);
    // Leaving discards what was not saved, then returns to the plain ruler.
    CloseButton(adapt, [m] {
        m->Exit();
        CloseMode();
    });
    return m;
}

Node* Disc(Node& parent, const std::string& name, Vec2 pos, float radius, platform::Paint color) {
    auto* img = ui::MakeImage(parent, name, ui::kCenter, pos, {radius * 2, radius * 2}, color, radius);
    img->SetRaycastTarget(false);
    return img->GetNode();
}
Node* Bar(Node& parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size, platform::Paint color) {
    auto* img = ui::MakeImage(parent, name, a, pos, size, color);
    img->SetRaycastTarget(false);
    return img->GetNode();
}

// A tube with its bubble; the bubble moves along the tube's own x axis.
Node* Tube(Node& parent, const std::string& name, Vec2 pos, float rotation, float bubbleRadius, float travel,
           const std::string& bubbleName) {
    const float length = 2 * (travel + bubbleRadius) + 8;
    const float thickness = 2 * bubbleRadius + 8;
    auto* tube = ui::MakeImage(parent, name, ui::kCenter, pos, {length + 4, thickness + 4}, Tone::CardBorder,
                               thickness * 0.5f + 2);
    tube->SetRaycastTarget(false);
    Node* t = tube->GetNode();
    t->SetRotation(rotation);
    ui::MakeImage(*t, "fill", ui::kStretch, {0, 0}, {-4, -4}, Tone::Card, thickness * 0.5f)->SetRaycastTarget(false);
    for (float side : {-1.0f, 1.0f})
        Bar(*t, side < 0 ? "markLeft" : "markRight", ui::kCenter, {side * (bubbleRadius + 4), 0}, {2, thickness},
            Tone::InkSoft);
    return Disc(*t, bubbleName, {0, 0}, bubbleRadius, Tone::Accent);
}

// The level: x tube above the dial, y tube beside it (its x axis pointing up, so a
// negative offset moves the bubble down), the readings under the dial. Its layout places
// the block and the hint on the screen.
Mode5Controller* BuildLevel(const ModePageContext& c) {
    Node& modeTr = *c.slot.tr.get();
    Node& adapt = *c.slot.adapt.get();
    Mode5Controller& mode = *modeTr.AddComponent<Mode5Controller>();
    constexpr float kBubble = 24;              // bubble radius
    constexpr float kTravel = 120;             // tube offset at one unit of acceleration
    constexpr float kDial = 90 + kBubble + 6;  // the circular bubble travels 90 pixels per unit
    Node* level = ui::MakeNode(modeTr, "level", ui::kCenter, {0, 0}, {0, 0});
    mode.xbubbleTr = Tube(*level, "xTube", {0, kDial + 90}, 0, kBubble, kTravel, "xbubbleTr");
    mode.ybubbleTr = Tube(*level, "yTube", {kDial + 60, 0}, 90, kBubble, kTravel, "ybubbleTr");
    auto* layout = modeTr.AddComponent<LevelLayout>();
    layout->level = level;
    layout->readouts.yTube = mode.ybubbleTr->Parent();

    Node* dial = Disc(*level, "dial", {0, 0}, kDial + 2, Tone::CardBorder);
    Disc(*dial, "dialFill", {0, 0}, kDial, Tone::Card);
    Node* lines = ui::MakeNode(*dial, "linesTr", ui::kCenter, {0, 0}, {0, 0});
    Bar(*lines, "lineAlong", ui::kCenter, {0, 0}, {3, kDial * 2 - 8}, Tone::AccentSoft);
    Bar(*lines, "lineToBubble", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}}, {0, 0}, {3, kDial - 4}, Tone::Accent);
    Bar(*lines, "lineAcross", ui::kCenter, {0, 0}, {kDial * 2 - 8, 2}, Tone::InkSoft);
    lines->SetActive(false);
    mode.linesTr = lines;
    Disc(*dial, "centreRing", {0, 0}, kBubble + 6, Tone::InkSoft);
    Disc(*dial, "centreRingFill", {0, 0}, kBubble + 4, Tone::Card);
    mode.cbubbleTr = Disc(*dial, "cbubbleTr", {0, 0}, kBubble, Tone::Accent);

    const int captionFont = PixelFont(14);
    const int numberFont = PixelFont(24);
    const float column = std::max(110.0f, static_cast<float>(numberFont) * 3.2f);
    const float captionY = -(kDial + 20 + static_cast<float>(captionFont));
    const float numberY = captionY - static_cast<float>(captionFont + numberFont) * 0.75f;
    const Vec2 captionSize{column * 1.8f, static_cast<float>(captionFont) * 1.4f};
    const Vec2 numberSize{column * 1.8f, static_cast<float>(numberFont) * 1.4f};
    struct Axis {
        const char* caption;
        const char* key;
        const char* number;
        float x;
        platform::Ref<platform::Label>* field;
    } axes[] = {{"xAxisCaption", "level.xAxis", "xText", -column, &mode.xText},
                {"yAxisCaption", "level.yAxis", "yText", column, &mode.yText}};
    layout->readouts.captionY = captionY;
    layout->readouts.numberY = numberY;
    layout->readouts.captionWidth = captionSize.x;
    for (int i = 0; i < 2; ++i) {
        const Axis& a = axes[i];
        Label* caption = ui::MakeLabel(*level, a.caption, ui::kCenter, {a.x, captionY}, captionSize, "", captionFont,
                                       Tone::InkSoft);
        Localize(caption, a.key);
        Label* number =
            ui::MakeLabel(*level, a.number, ui::kCenter, {a.x, numberY}, numberSize, "0.00", numberFont, Tone::Ink);
        number->SetBold(true);
        *a.field = number;
        layout->readouts.captions[i] = caption;
        layout->readouts.numbers[i] = number->GetNode();
    }

    auto* hint = ui::MakeLabel(adapt, "levelHint", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}, {0, 96}, {300, 48}, "", 16,
                               Tone::InkSoft);
    hint->SetWrap(true);
    Localize(hint, "level.hint");
    mode.hint = hint->GetNode()->GetComponent<locale::LocaleComponent>();
    layout->hint = hint;
    // The level shows no top strip (its layout keeps clear of the close control).
    layout->close = CloseButton(adapt, CloseMode)->GetNode();
    return &mode;
}

// The measuring layers draw over the dark number strips: a shaded panel covers the dark
// numbers under it, and its mask shows the white copies in their place.
void LayerOverDarkStrips(MainController& main) {
    const scale::RulerCanvas* ruler = scale::RulerCanvas::Current();
    if (!ruler) return;
    for (const ModeSlot& slot : main.slots) {
        Node* tr = slot.tr.get();
        int last = -1;
        for (Node* strip : {ruler->numbersTopDarkParent, ruler->numbersBottomDarkParent, ruler->numbersLeftDarkParent})
            if (strip && strip->Parent() == tr->Parent()) last = std::max(last, strip->SiblingIndex());
        // Moving a node towards the end shifts the ones after it back by one.
        if (last > tr->SiblingIndex()) tr->SetSiblingIndex(last);
    }
}

}  // namespace

scale::ModeController* BuildCalibrationPages(const ModePageContext& c) { return BuildCalibration(c); }
scale::ModeController* BuildSegmentPages(const ModePageContext& c) {
    return BuildSpanMode<Mode2Controller>(c, "mode2PanelMaskContain");
}
scale::ModeController* BuildTwoEdgesPages(const ModePageContext& c) {
    return BuildSpanMode<Mode3Controller>(c, "mode3PanelMaskContain");
}
scale::ModeController* BuildTwoAxesPages(const ModePageContext& c) { return BuildTwoAxisMode(c); }
scale::ModeController* BuildLevelPages(const ModePageContext& c) { return BuildLevel(c); }

platform::Button* MakeCloseButton(Node& adapt) {
    platform::Button* close = CloseButton(adapt, CloseMode);
    close->GetNode()->AddComponent<scale::BelowTopStrip>();
    return close;
}

void PopulateModeViews(MainController& main, Vec2 screen, std::function<void(int kind)> openSaveWindow) {
    for (ModeSlot& slot : main.slots) {
        slot.controller = slot.entry->buildPages({main, slot, screen});
        // Beside the close control, the save control opens the save window for the kind of
        // record the mode saves.
        if (const int kind = slot.entry->saveKind; kind > 0)
            ui::MakeRoundButton(*slot.adapt.get(), "buttonSave", ui::kTopRight, {-60, -8}, 44, ui::IconKind::Save,
                                "ruler.button.save", [open = openSaveWindow, kind] { open(kind); })
                ->GetNode()
                ->AddComponent<scale::BelowTopStrip>();
    }
    LayerOverDarkStrips(main);
}

}  // namespace ruler::modes
