/*
 * Builds a bordered card with a caption and four text lines, and keeps the lines in step with the
 * ruler's density state. BuildDensityCard makes the nodes and hands the labels to the script on
 * the card's node. Refresh then fills them from the statics of ScreenDensity and RulerCanvas, on
 * enable and whenever Update finds a compared value changed.
 */
#include "app/density_card.h"

#include "locale/locale_component.h"
#include "locale/locales_api.h"
#include "platform/runtime/node.h"
#include "platform/runtime/text.h"
#include "ruler/card_calibration_view.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"
#include "ui/palette.h"
#include "ui/ui_factory.h"

namespace ruler::app {

using locale::LocalesAPI;
using platform::Label;
using platform::Node;
using platform::Ref;
using platform::Text;
using scale::RulerCanvas;
using scale::ScreenDensity;
using ui::Palette;

namespace {
// The locale text of `key` with {0} and {1} replaced.
std::string Fill(const char* key, const std::string& a, const std::string& b = "") {
    std::string text = LocalesAPI::GetValueFromKey(key);
    // Each mark is replaced once, at its first occurrence; a text without the mark stays as it is.
    // The 3 is the length of a mark.
    for (const auto& [mark, value] : {std::pair<const char*, const std::string&>{"{0}", a}, {"{1}", b}})
        if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string Number(float value, const char* pattern) { return Text::FormatNumber(value, pattern); }

void Set(const Ref<Label>& label, const std::string& text) {
    // An unwired label is skipped, so Refresh can run before all four are set.
    if (Label* l = label.get()) l->SetText(text);
}
}  // namespace

void DensityCardScript::Refresh() {
    const std::optional<platform::Density> d = ScreenDensity::Current();
    const ScreenDensity::Source source = ScreenDensity::CurrentSource();
    // With no density known, both figures are written from 0.
    Set(densityValues, Fill("settings.densityValues", Number(d ? d->xdpi : 0, "0.##"), Number(d ? d->ydpi : 0, "0.##")));
    Set(densitySource, Fill("settings.densitySource",
                            LocalesAPI::GetValueFromKey(std::string("density.source.") + ScreenDensity::SourceName(source))));
    Set(densityFactor, Fill("settings.densityFactor", Number(RulerCanvas::correction, "0.0000")));
    // With a dpc of 40 and a correction of 1.05, the first figure is 42.
    Set(densityScale, Fill("settings.densityScale", Number(RulerCanvas::dpc * RulerCanvas::correction, "0.00"),
                           Number(RulerCanvas::dpi * RulerCanvas::correction, "0.00")));
}

void DensityCardScript::Update() {
    // Compared every frame, rewritten only when something it shows moved.
    const Shown now{LocalesAPI::currentLocale, RulerCanvas::dpi, RulerCanvas::correction,
                    static_cast<int>(ScreenDensity::CurrentSource())};
    // A line that comes to show another value needs it in Shown too, or a change to it alone goes
    // unnoticed here.
    if (now == shown_) return;
    shown_ = now;
    Refresh();
}

void BuildDensityCard(Node& page, float y) {
    constexpr ui::Anchor kTopStretch{{0, 1}, {1, 1}, {0.5f, 1}};
    constexpr ui::Anchor kRow{{0, 1}, {1, 1}, {0, 1}};
    auto* border = ui::MakeImage(page, "densityCard", kTopStretch, {0, y}, {-32, 150}, Palette::cardBorder, 14);
    Node& card = *border->GetNode();
    ui::MakeImage(card, "fill", ui::kStretch, {0, 0}, {-3, -3}, Palette::card, 13)->SetRaycastTarget(false);
    auto* caption = ui::MakeLabel(card, "caption", kRow, {18, -12}, {-36, 24}, "", 15, Palette::inkSoft,
                                  platform::TextAlign::Left);
    caption->GetNode()->AddComponent<locale::LocaleComponent>()->key = "settings.density";
    auto* script = card.AddComponent<DensityCardScript>();
    const char* names[] = {"densityValues", "densitySource", "densityFactor", "densityScale"};
    Ref<Label>* fields[] = {&script->densityValues, &script->densitySource, &script->densityFactor,
                            &script->densityScale};
    // Row tops lie at -40, -66, -92 and -118; the last row, 24 high, ends at -142, inside the
    // card's 150.
    for (int i = 0; i < 4; ++i)
        *fields[i] = Ref<Label>(ui::MakeLabel(card, names[i], kRow, {18, -40.0f - 26.0f * static_cast<float>(i)},
                                              {-36, 24}, "", 16, Palette::ink, platform::TextAlign::Left));
    // The control hangs from the page, not the card: with y at -100 the card ends at -250 and the
    // control starts at -266.
    scale::MakeCardCalibrationButton(page, 0, 268)->GetNode()->SetLayout({0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                                                         {0, y - 166}, {268, 44});
}

}  // namespace ruler::app
