#include "app/settings/settings_page.h"

#include <string>

#include "app/contact_links.h"
#include "app/settings/density_card.h"
#include "app/rating/rate.h"
#include "app/rating/rate_custom.h"
#include "app/rating/rate_dialog.h"
#include "app/settings/settings_page_script.h"
#include "config/settings_table.h"
#include "locale/locale_component.h"
#include "platform/drawing/theme.h"
#include "platform/drawing/rich_text.h"
#include "platform/runtime/node.h"
#include "ui/choice_row.h"
#include "ui/clickable_text_link_listener.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/row_stack.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {

using platform::Node;
using platform::Ref;

// Under the title, where the rows start; under the last row, the legal links' band.
constexpr float kRowsTop = 70;
constexpr float kFooter = 112 + 16;

// What a row's builder may need besides the page.
struct RowContext {
    Node& page;
    SettingsPageScript& script;
    RateCustom* rating;
};

// One row of the page: its space under the row above and the builder of its node, which is
// top-anchored on the page (the stack places it).
struct SettingsRow {
    float spaceAbove;
    Node* (*build)(const RowContext&);
};

// A localised link: the locale text wrapped in a link tag, written to the rich-text label
// as markup so the link listener finds it after every language change.
class LocaleLinkComponent : public locale::LocaleComponent {
public:
    const char* ClassName() const override { return "LocaleLinkComponent"; }
    void DoLocale() override {
        LocaleComponent::DoLocale();
        if (auto* rich = GetNode() ? GetNode()->GetComponent<platform::RichLabel>() : nullptr)
            rich->SetMarkup(LocalizedText());
    }
};

platform::Label* Localized(platform::Label* label, const char* key) {
    label->GetNode()->AddComponent<locale::LocaleComponent>()->key = key;
    return label;
}

void LocalizeCaption(platform::Button* button, const char* key) {
    if (Node* label = button->GetNode()->FindDescendant("label"))
        label->AddComponent<locale::LocaleComponent>()->key = key;
}

void MakeLegalLink(Node& page, const char* name, float y, const char* linkId, const char* key) {
    Node* n = ui::MakeNode(page, name, {{0, 0}, {1, 0}, {0.5f, 0}}, {0, y}, {-32, 34});
    auto* label = n->AddComponent<platform::RichLabel>();
    label->SetFontSize(16);
    label->SetColor(platform::Tone::Accent);
    auto* link = n->AddComponent<LocaleLinkComponent>();
    link->prefix = std::string("<link=\"") + linkId + "\">";
    link->key = key;
    link->postfix = "</link>";
    n->AddComponent<ui::ClickableTextLinkListener>()->textMessage = label;
    n->SetActive(ShowsControlFor(LegalPageAddress(linkId)));
}

// The language card: the whole card steps to the next language, its own control back.
Node* BuildLanguageRow(const RowContext& at) {
    const Ref<SettingsPageScript> target(&at.script);
    platform::Image* border = ui::MakeImage(at.page, "buttonNextLanguage", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0},
                                            {-32, 96}, platform::Tone::CardBorder, 14);
    Node& card = *border->GetNode();
    ui::MakeImage(card, "fill", ui::kStretch, {0, 0}, {-3, -3}, platform::Tone::Card, 13)->SetRaycastTarget(false);
    Localized(ui::MakeLabel(card, "caption", {{0, 1}, {1, 1}, {0, 1}}, {18, -12}, {-80, 26}, "", 15, platform::Tone::InkSoft,
                            platform::TextAlign::Left),
              "settings.language");
    at.script.currentLocaleValue = ui::MakeLabel(card, "currentLocaleValue", {{0, 0}, {1, 0}, {0, 0}}, {18, 12},
                                                 {-140, 40}, "", 22, platform::Tone::Ink, platform::TextAlign::Left);
    ui::MakeLabel(card, "next", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-18, 0}, {40, 60}, "\u203A", 40, platform::Tone::Accent);
    card.AddComponent<platform::Button>()->Bind([target] {
        if (SettingsPageScript* s = target.get()) s->SettingButtonPress(SettingsPageScript::kNextLanguage);
    });
    // The way back is one tap too: its own control on the card, in front of the card's.
    platform::Image* back = ui::MakeImage(card, "buttonPreviousLanguage", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-66, 0},
                                          {48, 64}, {0, 0, 0, 0});
    ui::MakeLabel(*back->GetNode(), "previous", ui::kStretch, {0, 0}, {0, 0}, "\u2039", 40, platform::Tone::Accent);
    back->GetNode()->AddComponent<platform::Button>()->Bind([target] {
        if (SettingsPageScript* s = target.get()) s->PreviousLanguage();
    });
    return &card;
}

// Asking for a rating from here does not count as the once-per-run prompt. Hidden where the
// rating would lead nowhere; its place stays, so the rows under it do not move.
Node* BuildRateUsRow(const RowContext& at) {
    const Ref<RateCustom> rating(at.rating);
    platform::Button* button = ui::MakeTextButton(at.page, "buttonRateUs", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}, {0, 0},
                                                  {260, 48}, "",
                                                  [rating] {
                                                      RateCustom* custom = rating.get();
                                                      Rate* maker = custom ? custom->rate.get() : nullptr;
                                                      RateDialog* open = maker ? maker->currentRateDialog.get() : nullptr;
                                                      if (maker && (!open || open->IsClosed())) maker->ShowDialog();
                                                  },
                                                  false);
    LocalizeCaption(button, "settings.rateUs");
    if (!RatingLeadsSomewhere()) button->GetNode()->SetActive(false);
    return button->GetNode();
}

Node* BuildDensityRow(const RowContext& at) { return BuildDensityCard(at.page); }
Node* BuildCardCalibrationRow(const RowContext& at) { return BuildCardCalibrationControl(at.page); }

Node* BuildThemeRow(const RowContext& at) {
    namespace stored = config::stored;
    return ui::MakeChoiceRow(at.page, {"themeRow", "settings.theme",
                                       {{"themeLight", "settings.themeLight"},
                                        {"themeDark", "settings.themeDark"},
                                        {"themeContrast", "settings.themeContrast"},
                                        {"themeSystem", "settings.themeSystem"}},
                                       [] { return stored::theme.Index(); },
                                       [](std::size_t i) {
                                           stored::theme.Set(stored::kThemes.at(i));
                                           platform::Theme::Set(stored::kThemes.at(i));
                                       }});
}

Node* BuildEdgeLoupeRow(const RowContext& at) {
    namespace stored = config::stored;
    return ui::MakeChoiceRow(at.page, {"edgeLoupeRow", "settings.edgeLoupe",
                                       {{"edgeLoupeOn", "settings.on"}, {"edgeLoupeOff", "settings.off"}},
                                       [] { return stored::edgeLoupe.Get() ? std::size_t{0} : std::size_t{1}; },
                                       [](std::size_t i) { stored::edgeLoupe.Set(i == 0); }});
}

// The page's rows, top to bottom. A new setting is one row here; a stored one also has its
// entry in config/settings_table.h.
constexpr SettingsRow kRows[] = {
    {26, BuildLanguageRow}, {30, BuildRateUsRow}, {20, BuildDensityRow},
    {16, BuildCardCalibrationRow}, {20, BuildThemeRow}, {12, BuildEdgeLoupeRow},
};

}  // namespace

SettingsPageScript* BuildSettingsPage(Node& canvasUI, RateCustom* rateCustom) {
    platform::Image* background = ui::MakeImage(canvasUI, "SettingsPage", ui::kStretch, {0, 0}, {0, 0}, platform::Tone::Face);
    Node& page = *background->GetNode();  // opaque and catching presses: nothing behind it reacts
    auto* fit = page.AddComponent<ui::PageFit>();
    auto* script = page.AddComponent<SettingsPageScript>();
    const Ref<SettingsPageScript> target(script);

    Localized(ui::MakeLabel(page, "title", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, -26}, {-130, 44}, "", 26, platform::Tone::Ink),
              "settings.title")
        ->SetBold(true);
    ui::MakeRoundButton(page, "buttonCloseSettings", ui::kTopRight, {-14, -14}, 48, ui::IconKind::Close,
                        "ruler.button.close", [target] {
                            if (SettingsPageScript* s = target.get()) s->Close();
                        });

    auto* stack = page.AddComponent<ui::RowStack>();
    stack->top = -kRowsTop;
    stack->footer = kFooter;
    stack->minimumHeight = fit->minimum.y;
    const RowContext context{page, *script, rateCustom};
    for (const SettingsRow& row : kRows) stack->rows.push_back({Ref<Node>(row.build(context)), row.spaceAbove});
    stack->LayOut();

    MakeLegalLink(page, "privacyLink", 78, "privacy", "settings.privacyPolicy");
    MakeLegalLink(page, "termsLink", 36, "terms", "settings.termsOfUse");

    page.SetActive(false);
    return script;
}

}  // namespace ruler::app
