/*
 * Builds a card with a caption and a row of equally wide buttons, and paints them to match a
 * choice that is kept elsewhere. MakeChoiceRow creates the nodes and gives the content's two
 * callbacks to a ChoiceRowScript on the card. A press runs Choose, which calls the setter and then
 * lets Show ask the getter which index to paint. The script itself remembers only the index last
 * painted, and the accessibility state is answered from that.
 */
#include "ui/choice_row.h"

#include "locale/locale_component.h"
#include "platform/drawing/accessibility.h"
#include "platform/runtime/node.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::ui {
namespace {
constexpr float kInset = 18;       // the caption from the card's side
constexpr float kChoicesInset = 12;  // the choices from the card's sides and bottom
// The caption ends 30 below the card's top and the choices reach 12 + 40 = 52 above its bottom, so
// the 86 tall card leaves 4 between them. A larger value here needs a taller kChoiceRowHeight.
constexpr float kChoiceHeight = 40;
constexpr float kChoiceGap = 6;
}  // namespace

void ChoiceRowScript::Choose(std::size_t i) {
    if (choose) choose(i);
    Show();
}

void ChoiceRowScript::Show() {
    // Without a getter the first choice is shown; an index past the end leaves all of them
    // unfilled.
    shown_ = chosen ? chosen() : 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const bool on = i == shown_;
        if (platform::Image* fill = choices[i].fill.get()) fill->SetColor(on ? platform::Tone::Accent : platform::Tone::AccentSoft);
        if (platform::Label* label = choices[i].label.get()) label->SetColor(on ? platform::Tone::OnAccent : platform::Tone::Accent);
    }
}

platform::Node* MakeChoiceRow(platform::Node& parent, const ChoiceRowContent& content) {
    platform::Image* border = MakeImage(parent, content.name, {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0},
                                        {-32, kChoiceRowHeight}, platform::Tone::CardBorder, 14);
    platform::Node& card = *border->GetNode();
    // Inset by 1.5 on each side, so the image behind it shows as a thin outline.
    MakeImage(card, "fill", kStretch, {0, 0}, {-3, -3}, platform::Tone::Card, 13)->SetRaycastTarget(false);
    platform::Label* caption = MakeLabel(card, "caption", {{0, 1}, {1, 1}, {0, 1}}, {kInset, -8}, {-2 * kInset, 22}, "",
                                         15, platform::Tone::InkSoft, platform::TextAlign::Left);
    caption->GetNode()->AddComponent<locale::LocaleComponent>()->key = content.captionKey;

    // The row is one gap wider than its insets allow because each choice gives up half a gap on
    // either side; the outer choices then sit exactly kChoicesInset from the card's sides.
    platform::Node* row = MakeNode(card, "choices", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, kChoicesInset},
                                   {-2 * kChoicesInset + kChoiceGap, kChoiceHeight});
    auto* script = card.AddComponent<ChoiceRowScript>();
    script->chosen = content.chosen;
    script->choose = content.choose;
    // The callbacks below reach the script through this reference and test it first, so they do
    // nothing once it yields null.
    const platform::Ref<ChoiceRowScript> owner(script);
    const float n = static_cast<float>(content.choices.size());
    for (std::size_t i = 0; i < content.choices.size(); ++i) {
        const float from = static_cast<float>(i) / n, to = static_cast<float>(i + 1) / n;
        platform::Image* fill = MakeImage(*row, content.choices[i].name, {{from, 0}, {to, 1}, {0.5f, 0.5f}},
                                          {0, 0}, {-kChoiceGap, 0}, platform::Tone::AccentSoft, 10);
        platform::Node& choice = *fill->GetNode();
        platform::Label* label = MakeLabel(choice, "label", kStretch, {0, 0}, {-8, 0}, "", 15, platform::Tone::Accent);
        label->GetNode()->AddComponent<locale::LocaleComponent>()->key = content.choices[i].textKey;
        auto* accessible = choice.AddComponent<platform::AccessibleControl>();
        accessible->groupKey = content.captionKey;
        accessible->checked = [owner, i] {
            const ChoiceRowScript* row = owner.get();
            return row && row->Shown() == i;
        };
        choice.AddComponent<platform::Button>()->Bind([owner, i] {
            if (ChoiceRowScript* row = owner.get()) row->Choose(i);
        });
        // Must be pushed in the loop's order: Show matches positions in this list against the same
        // index the callbacks captured.
        script->choices.push_back({platform::Ref<platform::Image>(fill), platform::Ref<platform::Label>(label)});
    }
    return &card;
}

}  // namespace ruler::ui
