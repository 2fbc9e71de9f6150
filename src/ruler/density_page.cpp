/*
 * Asks for the screen's density while the ruler has none. An always-active holder carries the
 * script, whose `Update` shows or hides the page inside it by looking at `RulerCanvas::dpi`. A
 * typed value passes through `ParseDpi` and `Apply` into `ScreenDensity`, from the button or the
 * Enter keys. `Apply` does not close the page: a later `Update` does, once the ruler's density is
 * no longer zero.
 */
#include "ruler/density_page.h"

#include <charconv>
#include <optional>
#include <string>

#include "locale/locale_component.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "ruler/ruler_canvas.h"
#include "ruler/card_calibration_view.h"
#include "ruler/screen_density.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::scale {
namespace {
using platform::Node;
using platform::Tone;

// Returns the label so that a call can be chained or stored where the label is made.
platform::Label* Localized(platform::Label* label, const char* key) {
    label->GetNode()->AddComponent<locale::LocaleComponent>()->key = key;
    return label;
}
}  // namespace

// Spaces are dropped wherever they stand and a comma counts as a decimal point, so "160,5" gives
// 160.5. A thousands separator is therefore refused: "1,234.5" becomes "1.234.5", and reading
// stops at the second point.
std::optional<float> DensityPageScript::ParseDpi(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c == ',' ? '.' : c;
    float v = 0;
    const auto r = gaps::from_chars(s.data(), s.data() + s.size(), v);
    // The parser is content with a number at the start, so the end pointer is compared too;
    // without that, "160dpi" would pass as 160.
    if (s.empty() || r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    // The check takes a value for each axis; one number is typed, so it stands for both.
    if (!platform::IsPlausible({v, v})) return std::nullopt;
    return v;
}

// A missing field, unreadable text and a value the store refuses all end the same way: the message
// appears and false is returned. Nothing is stored unless the text was parsed first.
bool DensityPageScript::Apply() {
    const platform::TextField* field = densityField.get();
    const std::optional<float> dpi = field ? ParseDpi(field->GetText()) : std::nullopt;
    // Stored, the ruler is drawn with it at once.
    if (!dpi || !ScreenDensity::StoreTypedDpi(*dpi, *dpi)) {
        if (platform::Label* m = message.get()) m->GetNode()->SetActive(true);
        return false;
    }
    // Clears the message left by an earlier refused try, so it is not still there if the page is
    // shown again.
    if (platform::Label* m = message.get()) m->GetNode()->SetActive(false);
    return true;
}

void DensityPageScript::Update() {
    // Shown exactly while the ruler has no density (once its start has read it).
    Node* page = GetNode()->Children().empty() ? nullptr : GetNode()->Children().front().get();
    const bool unknown = RulerCanvas::Current() && RulerCanvas::dpi == 0 && RulerCanvas::Current()->HasStarted();
    // Touches the node only when its state has to change, not on each frame.
    if (page && page->ActiveSelf() != unknown) page->SetActive(unknown);
    // The keys count only while the density is missing, so Enter pressed elsewhere in the app
    // stores nothing. `unknown` was read before this call, so the page goes at the next update at
    // the earliest.
    if (unknown && (platform::Input::GetKeyDown("Return") || platform::Input::GetKeyDown("Keypad Enter"))) Apply();
}

void DensityPageScript::DumpState(platform::StateWriter& w) const {
    w.Field("isShown", !GetNode()->Children().empty() && GetNode()->Children().front()->ActiveSelf());
}

// The opaque page has to be the holder's first child, as `Update` and `DumpState` both find it by
// that place and not by name.
void BuildDensityPage(Node& canvasUI) {
    // A holder that stays active (its script decides), with the opaque page inside.
    Node* holder = ui::MakeNode(canvasUI, "DensityPage", ui::kStretch, {0, 0}, {0, 0});
    holder->AddComponent<ui::PageFit>();
    auto* script = holder->AddComponent<DensityPageScript>();
    Node& page = *ui::MakeImage(*holder, "densityPage", ui::kStretch, {0, 0}, {0, 0}, Tone::Face)->GetNode();
    // Measured from the bottom of its 360 units, the card holds the refusal at 0 to 32, the button
    // at 40 to 88, the field at 104 to 148 and the text from 162 up to 312. The card-calibration
    // button hangs below it, starting 12 units under its lower edge.
    Node& card = *ui::MakeNode(page, "densityCard", ui::kCenter, {0, 0}, {320, 360});
    Localized(ui::MakeLabel(card, "title", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0}, {0, 40}, "", 24, Tone::Ink),
              "density.title")
        ->SetBold(true);
    auto* text = Localized(ui::MakeLabel(card, "text", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, -48}, {0, 150}, "", 16,
                                         Tone::InkSoft, platform::TextAlign::Top),
                           "density.text");
    text->SetWrap(true);

    auto* frame = ui::MakeImage(card, "densityField", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}, {0, 104}, {220, 44},
                                Tone::CardBorder, 10);
    Node& f = *frame->GetNode();
    f.SetMask(true);
    ui::MakeImage(f, "fill", ui::kStretch, {0, 0}, {-4, -4}, Tone::Field, 8)->SetRaycastTarget(false);
    auto* value = ui::MakeLabel(f, "text", ui::kStretch, {0, 0}, {-24, 0}, "", 18, Tone::Ink, platform::TextAlign::Left);
    auto* hint = Localized(ui::MakeLabel(f, "placeholder", ui::kStretch, {0, 0}, {-24, 0}, "", 16, Tone::InkSoft,
                                         platform::TextAlign::Left),
                           "density.placeholder");
    f.AddComponent<platform::Button>();
    auto* field = f.AddComponent<platform::TextField>();
    field->kind = platform::TextField::Kind::Decimal;
    field->textComponent = value;
    field->placeholder = hint;
    field->frame = frame;
    field->frameColor = Tone::CardBorder;
    field->frameFocusedColor = Tone::Accent;
    script->densityField = field;

    // The callback keeps a reference and looks the script up at each press, doing nothing when it
    // gets null.
    const platform::Ref<DensityPageScript> target(script);
    auto* apply = ui::MakeTextButton(card, "buttonApplyDensity", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}, {0, 40}, {220, 48},
                                     "", [target] {
                                         if (DensityPageScript* s = target.get()) s->Apply();
                                     });
    // The button is built with an empty caption, so without this step it would show no text.
    if (Node* label = apply->GetNode()->FindDescendant("label"))
        Localized(label->GetComponent<platform::Label>(), "density.apply");
    auto* refused = Localized(ui::MakeLabel(card, "densityRefused", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, 32}, "", 15,
                                            Tone::Ink),
                              "density.invalid");
    refused->SetBold(true);
    script->message = refused;
    // Or match a card on the screen, which needs no number at all.
    MakeCardCalibrationButton(card, -150, 260)->GetNode()->SetLayout({0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -12},
                                                                     {260, 44});
    refused->GetNode()->SetActive(false);
    // Starts hidden, so a screen whose density is already known does not flash the question before
    // the ruler has started.
    page.SetActive(false);
}

}  // namespace ruler::scale
