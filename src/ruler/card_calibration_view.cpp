/*
 * Builds the card-calibration page as a tree of nodes and hands the parts its script works on to
 * `CardCalibrationPage` through references. Three groups hang under one transparent full-screen
 * page: the title and buttons at the top, the outline with its drag handle, and the known-length
 * controls at the bottom. Sizes given as zero for the outline, its edge band and the edge line are
 * placeholders, because the page sets them once it knows the card's orientation. The outline has
 * to be built before the factor and hint labels, which are placed inside it.
 */
#include "ruler/card_calibration_view.h"

#include "locale/locale_component.h"
#include "platform/runtime/node.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "ruler/card_calibration_page.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::scale {

using platform::Label;
using platform::Node;
using platform::Ref;
using platform::TextAlign;
using platform::Vec2;
using ui::Anchor;
using platform::Tone;

namespace {
// An anchor gives the low corner, the high corner and the pivot as fractions, with y counted from
// the bottom. Where the two corners differ, a size is added to the parent's: the title's -40
// leaves 20 units free at each side.
constexpr Anchor kTopStretch{{0, 1}, {1, 1}, {0.5f, 1}};
constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};

// The labels passed here are built with empty text, so what they show comes from the key given to
// the component.
Label* Localized(Label* label, const char* key) {
    label->GetNode()->AddComponent<locale::LocaleComponent>()->key = key;
    return label;
}
// Relies on the button keeping its caption in a descendant named "label" that carries a `Label`.
// With no such node the button is left with the text it was built with.
void LocalizeCaption(platform::Button* button, const char* key) {
    if (Node* n = button->GetNode()->FindDescendant("label")) Localized(n->GetComponent<Label>(), key);
}

// Takes no presses, so a bar never keeps one from the page beneath it. With a stretched anchor,
// the zero in `size` makes the bar exactly as long as its parent's side, and it follows when the
// parent is resized.
Node* Bar(Node& parent, const char* name, Anchor a, Vec2 size, platform::Paint color) {
    auto* img = ui::MakeImage(parent, name, a, {0, 0}, size, color);
    img->SetRaycastTarget(false);
    return img->GetNode();
}

// The card's outline: a faint fill with a line on each side, and the drag handle on the far
// short edge (the page lays it out for the card's orientation).
void BuildOutline(Node& page, CardCalibrationPage& script) {
    auto* fill = ui::MakeImage(page, "cardOutline", ui::kBottomLeft, {0, 0}, {0, 0}, Tone::AccentSoft);
    fill->SetRaycastTarget(false);
    Node& outline = *fill->GetNode();
    const float line = 1;  // the page sets two pixels when it lays the card out
    Bar(outline, "lineTop", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, line}, Tone::Accent);
    Bar(outline, "lineBottom", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, line}, Tone::Accent);
    Bar(outline, "lineLeft", {{0, 0}, {0, 1}, {0, 0.5f}}, {line, 0}, Tone::Accent);
    Bar(outline, "lineRight", {{1, 0}, {1, 1}, {1, 0.5f}}, {line, 0}, Tone::Accent);
    // An invisible parent for the line and the grip, so both move together with the far edge. It
    // takes no presses, as the script tests the pointer's distance from the edge itself, with a
    // reach of `kEdgeReach`.
    auto* band = ui::MakeImage(outline, "cardEdge", ui::kCenter, {0, 0}, {0, 0}, {0, 0, 0, 0});
    band->SetRaycastTarget(false);
    Node& edge = *band->GetNode();
    Bar(edge, "edgeLine", ui::kCenter, {0, 0}, Tone::Accent);
    ui::MakeImage(edge, "grip", ui::kCenter, {0, 0}, {64, 14}, Tone::Accent, 7)->SetRaycastTarget(false);
    script.cardOutline = Ref<Node>(&outline);
    script.cardEdge = Ref<Node>(&edge);
}

// The known-length path: a line, what to do with it, and the field for its length.
void BuildKnownLength(Node& page, CardCalibrationPage& script) {
    // The block's 112 units are filled from the bottom up: the field takes 4 to 48, the caption 52
    // to 92, and the line stands at 104 with its 16-unit ticks reaching to about 112. A taller
    // caption or field needs the parts above it moved too.
    Node& block = *ui::MakeNode(page, "cardBottom", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, 112});
    block.AddComponent<ui::PageFit>()->widthOnly = true;
    Node* line = Bar(block, "knownLengthLine", kBottom, {200, 1.2f}, Tone::Ink);
    line->SetAnchoredPosition({0, 104});
    // Each tick is anchored to an end of the line, so the ticks still mark its true ends after the
    // line's length is changed.
    Bar(*line, "tickStart", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {1.2f, 16}, Tone::Ink);
    Bar(*line, "tickEnd", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {1.2f, 16}, Tone::Ink);
    script.knownLengthLine = Ref<Node>(line);
    script.bottomBlock = Ref<Node>(&block);
    auto* caption = ui::MakeLabel(block, "knownLengthCaption", kBottom, {0, 52}, {320, 40}, "", 14, Tone::InkSoft);
    caption->SetWrap(true);
    Localized(caption, "card.knownLength");

    // With the unit label the field makes one row: the field spans -99 to 51 about the centre and
    // the unit 55 to 105.
    auto* frame = ui::MakeImage(block, "inputField_KnownLength", kBottom, {-24, 4}, {150, 44}, Tone::CardBorder, 10);
    Node& n = *frame->GetNode();
    n.SetMask(true);
    // Two units smaller on each side than the frame, which therefore shows as a border; the corner
    // radius drops by the same two, from 10 to 8.
    ui::MakeImage(n, "fill", ui::kStretch, {0, 0}, {-4, -4}, Tone::Field, 8)->SetRaycastTarget(false);
    auto* text = ui::MakeLabel(n, "text", ui::kStretch, {0, 0}, {-24, 0}, "", 18, Tone::Ink, TextAlign::Left);
    auto* hint = ui::MakeLabel(n, "placeholder", ui::kStretch, {0, 0}, {-24, 0}, "", 18, Tone::InkSoft,
                               TextAlign::Left);
    Localized(hint, "card.lengthPlaceholder");
    n.AddComponent<platform::Button>();
    auto* field = n.AddComponent<platform::TextField>();
    field->kind = platform::TextField::Kind::Decimal;
    field->textComponent = Ref<Label>(text);
    field->placeholder = Ref<Label>(hint);
    field->frame = Ref<platform::Image>(frame);
    field->frameColor = Tone::CardBorder;
    field->frameFocusedColor = Tone::Accent;
    script.inputField_KnownLength = Ref<platform::TextField>(field);
    script.knownLengthUnit = Ref<Label>(
        ui::MakeLabel(block, "knownLengthUnit", kBottom, {80, 4}, {50, 44}, "", 18, Tone::Ink, TextAlign::Left));
}
}  // namespace

CardCalibrationPage* BuildCardCalibrationPage(Node& canvasUI) {
    // Clear, so the ruler behind shows and follows; it still catches every press.
    Node& page = *ui::MakeImage(canvasUI, "CardCalibrationPage", ui::kStretch, {0, 0}, {0, 0}, {0, 0, 0, 0})->GetNode();
    // Its wake-up comes after the page is built, so it finds its field wired.
    CardCalibrationPage& s = *page.AddComponent<CardCalibrationPage>();
    // Must run first: it sets `cardOutline`, which is dereferenced unchecked further down.
    BuildOutline(page, s);
    BuildKnownLength(page, s);

    // Above the card, clear of the top strip's numbers: the title and the two controls.
    Node& top = *ui::MakeNode(page, "cardTop", kTopStretch, {0, 0}, {0, 84});
    top.AddComponent<ui::PageFit>()->widthOnly = true;
    auto* title = ui::MakeLabel(top, "title", kTopStretch, {0, 0}, {-40, 30}, "", 21, Tone::Ink);
    title->SetBold(true);
    Localized(title, "card.title");
    s.topBlock = Ref<Node>(&top);
    CardCalibrationPage* p = &s;
    constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
    // The two buttons leave a 16-unit gap in the middle, since each is 136 wide and centred 76
    // from the axis. Their callbacks hold a plain pointer to the script, which sits on the page
    // node above them.
    LocalizeCaption(ui::MakeTextButton(top, "buttonCloseCard", kTop, {-76, -38}, {136, 44}, "Cancel",
                                       [p] { p->Close(); }, false),
                    "card.cancel");
    LocalizeCaption(ui::MakeTextButton(top, "buttonSaveCard", kTop, {76, -38}, {136, 44}, "Save",
                                       [p] { p->SaveCard(); }),
                    "card.save");
    // Inside the outline, where the card will lie: how to use it and the factor it gives.
    Node& outline = *s.cardOutline.get();
    auto* factor = ui::MakeLabel(outline, "cardFactor", ui::kCenter, {0, 40}, {240, 40}, "", 28, Tone::Ink);
    factor->SetBold(true);
    s.cardFactor = Ref<Label>(factor);
    // The pivot is at the top, so the box hangs from 10 above the centre down to 110 below it,
    // while the factor takes 20 to 60 above. The height is shared with the page script, so change
    // it through the constant.
    auto* hint = ui::MakeLabel(outline, "cardHint", {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}}, {0, 10},
                               {-24, CardCalibrationPage::kHintHeight}, "", 15, Tone::InkSoft, TextAlign::Top);
    hint->SetWrap(true);
    Localized(hint, "card.hint");
    page.SetActive(false);
    return &s;
}

// The callback captures nothing and goes through the static `TryToOpen`, so the button may be
// built before the page is; a press without a page does nothing.
platform::Button* MakeCardCalibrationButton(Node& parent, float y, float width) {
    auto* button = ui::MakeTextButton(parent, "buttonCardCalibration", ui::kCenter, {0, y}, {width, 44},
                                      "Calibrate with a card", [] { CardCalibrationPage::TryToOpen(); }, false);
    LocalizeCaption(button, "card.open");
    return button;
}

}  // namespace ruler::scale
