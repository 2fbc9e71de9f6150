/*
 * Builds the density card and keeps its four lines current. Each frame Update compares the ruler's
 * state with the last one shown, lets Refresh rewrite the texts if it differs, and then calls
 * LayOut, which measures the texts and resizes the card. The builder connects the labels and the
 * frame to the script, and LayOut does nothing until the first label and the frame are set.
 */
#include "app/settings/density_card.h"

#include <algorithm>
#include <cmath>

#include "locale/locale_component.h"
#include "locale/locales_api.h"
#include "platform/runtime/node.h"
#include "platform/runtime/text.h"
#include "platform/drawing/text_metrics.h"
#include "ruler/card_calibration_view.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::app {

using locale::LocalesAPI;
using platform::Label;
using platform::Node;
using platform::Ref;
using platform::Text;
using scale::RulerCanvas;
using scale::ScreenDensity;
using platform::Tone;

// The rows of the card, in units: each line is a row, or two where its text wraps.
namespace density_rows {
constexpr float kInset = 18;      // from the card's sides
constexpr float kFirstRow = -40;  // the first line's top, below the caption
constexpr float kRow = 26;
constexpr float kBottomPad = 6;
}  // namespace density_rows
using namespace density_rows;

namespace {
// The locale text of `key` with {0} and {1} replaced.
std::string Fill(const char* key, const std::string& a, const std::string& b = "") {
    // Only the first occurrence of each mark is replaced, and 3 is the length of a mark. A text
    // without the mark stays as it is.
    std::string text = LocalesAPI::GetValueFromKey(key);
    for (const auto& [mark, value] : {std::pair<const char*, const std::string&>{"{0}", a}, {"{1}", b}})
        if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string Number(float value, const char* pattern) { return Text::FormatNumber(value, pattern); }

void Set(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.get()) l->SetText(text);
}
}  // namespace

void DensityCardScript::Refresh() {
    const std::optional<platform::Density> d = ScreenDensity::Current();
    const ScreenDensity::Source source = ScreenDensity::CurrentSource();
    // With no known density both figures are shown as 0, so the line keeps its shape.
    Set(densityValues, Fill("settings.densityValues", Number(d ? d->xdpi : 0, "0.##"), Number(d ? d->ydpi : 0, "0.##")));
    Set(densitySource, Fill("settings.densitySource",
                            LocalesAPI::GetValueFromKey(std::string("density.source.") + ScreenDensity::SourceName(source))));
    Set(densityFactor, Fill("settings.densityFactor", Number(RulerCanvas::correction, "0.0000")));
    // These are the calibrated figures: a dpi of 160 with a correction of 1.05 shows 168 pixels
    // per inch.
    Set(densityScale, Fill("settings.densityScale", Number(RulerCanvas::dpc * RulerCanvas::correction, "0.00"),
                           Number(RulerCanvas::dpi * RulerCanvas::correction, "0.00")));
}

void DensityCardScript::Update() {
    // Compared every frame, rewritten only when something it shows moved.
    const Shown now{LocalesAPI::currentLocale, RulerCanvas::dpi, RulerCanvas::correction,
                    static_cast<int>(ScreenDensity::CurrentSource())};
    // Shown starts with -1 in every field, values the real state is not expected to have, so the
    // first frame writes the texts. LayOut still runs on unchanged frames because the card's width
    // can change on its own.
    if (now != shown_) {
        shown_ = now;
        Refresh();
    }
    LayOut();
}

void DensityCardScript::LayOut() {
    const Ref<Label>* rows[] = {&densityValues, &densitySource, &densityFactor, &densityScale};
    Label* first = densityValues.get();
    Node* frame = card.get();
    if (!first || !frame) return;
    const platform::Rect local = first->GetNode()->LocalRect(), world = first->GetNode()->WorldRect();
    std::string texts;
    for (const Ref<Label>* row : rows)
        if (Label* l = row->get()) texts += l->GetText() + '\n';
    // Measuring is skipped while width and texts are the same. The newline after each text keeps
    // "ab", "c" distinct from "a", "bc".
    if (world.w == laidOutWidth_ && texts == laidOutTexts_) return;
    laidOutWidth_ = world.w;
    laidOutTexts_ = texts;
    // Font sizes are in units but the measured width is in world pixels, so the font is scaled to
    // match. A local width of zero falls back to 1 to avoid dividing by it.
    const float scale = local.w > 0 ? world.w / local.w : 1;
    float y = kFirstRow;
    for (const Ref<Label>* row : rows) {
        Label* l = row->get();
        if (!l) continue;
        const int pixels = static_cast<int>(std::lround(static_cast<float>(l->FontSize()) * scale));
        const int lines = std::clamp(platform::CountLines(l->GetText(), pixels, false, static_cast<int>(world.w)), 1, 2);
        // One line gives 26 - 2 = 24 units and two give 50. The 2 units return as the gap below,
        // so the next row starts 26 or 52 lower.
        const float height = kRow * static_cast<float>(lines) - 2;
        l->GetNode()->SetAnchoredPosition({kInset, y});
        l->GetNode()->SetSizeDelta({-2 * kInset, height});
        y -= height + 2;
    }
    // Four single lines bring y from -40 to -144, so the height is 144 + 6 = 150, the height the
    // card is built with. Each wrapped line adds 26.
    frame->SetSizeDelta({frame->SizeDelta().x, -y + kBottomPad});
}

Node* BuildDensityCard(Node& page) {
    constexpr ui::Anchor kTopStretch{{0, 1}, {1, 1}, {0.5f, 1}};
    constexpr ui::Anchor kRowAnchor{{0, 1}, {1, 1}, {0, 1}};
    auto* border = ui::MakeImage(page, "densityCard", kTopStretch, {0, 0}, {-32, 150}, platform::Tone::CardBorder, 14);
    Node& card = *border->GetNode();
    ui::MakeImage(card, "fill", ui::kStretch, {0, 0}, {-3, -3}, Tone::Card, 13)->SetRaycastTarget(false);
    auto* caption = ui::MakeLabel(card, "caption", kRowAnchor, {18, -12}, {-36, 24}, "", 15, Tone::InkSoft,
                                  platform::TextAlign::Left);
    caption->GetNode()->AddComponent<locale::LocaleComponent>()->key = "settings.density";
    auto* script = card.AddComponent<DensityCardScript>();
    // Names and fields are paired by index, so both arrays must keep the same order.
    const char* names[] = {"densityValues", "densitySource", "densityFactor", "densityScale"};
    Ref<Label>* fields[] = {&script->densityValues, &script->densitySource, &script->densityFactor,
                            &script->densityScale};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = Ref<Label>(ui::MakeLabel(card, names[i], kRowAnchor,
                                              {kInset, kFirstRow - kRow * static_cast<float>(i)}, {-2 * kInset, kRow - 2},
                                              "", 16, Tone::Ink, platform::TextAlign::Left));
        // Without wrapping, a long text would stay on one line although LayOut gives it two rows.
        fields[i]->get()->SetWrap(true);
    }
    script->card = Ref<Node>(&card);
    return &card;
}

Node* BuildCardCalibrationControl(Node& page) {
    Node* button = scale::MakeCardCalibrationButton(page, 0, 268)->GetNode();
    // Re-anchors the button to the page's top centre at offset zero, leaving its vertical place to
    // the page's layout.
    button->SetLayout({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {268, 44});
    return button;
}

}  // namespace ruler::app
