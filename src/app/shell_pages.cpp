#include "app/shell_pages.h"

#include <string>

#include "app/contact_links.h"
#include "app/density_card.h"
#include "app/notifs.h"
#include "app/notifs_controller.h"
#include "app/rate.h"
#include "app/rate_custom.h"
#include "app/rate_dialog.h"
#include "app/rate_dialog_custom.h"
#include "app/rate_dialog_view.h"
#include "app/rate_mail_to_plugin.h"
#include "app/settings_page_script.h"
#include "locale/locale_component.h"
#include "modes/main_controller.h"
#include "platform/runtime/node.h"
#include "platform/world/notify.h"
#include "platform/drawing/rich_text.h"
#include "platform/runtime/scene.h"
#include "platform/harness/tour.h"
#include "ui/clickable_text_link_listener.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {

using platform::Node;
using platform::Ref;
using platform::Vec2;
using platform::Tone;

Ref<SettingsPageScript>& SettingsPage() {
    static Ref<SettingsPageScript> page;
    return page;
}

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
    label->SetColor(Tone::Accent);
    auto* link = n->AddComponent<LocaleLinkComponent>();
    link->prefix = std::string("<link=\"") + linkId + "\">";
    link->key = key;
    link->postfix = "</link>";
    n->AddComponent<ui::ClickableTextLinkListener>()->textMessage = label;
    n->SetActive(ShowsControlFor(LegalPageAddress(linkId)));
}

}  // namespace

RateCustom* BuildRatePrompt(Node& host, Node& canvasUI) {
    Node* node = host.CreateChild("Rate");
    auto* rate = node->AddComponent<Rate>();
    rate->rateDialogTemplate = MakeRateDialogTemplate();
    rate->rateDialogParent = ui::MakeNode(canvasUI, "rateDialogParent", ui::kStretch, {0, 0}, {0, 0});
    auto* custom = node->AddComponent<RateCustom>();
    custom->rate = rate;
    return custom;
}

SettingsPageScript* BuildSettingsPage(Node& canvasUI, RateCustom* rateCustom) {
    platform::Image* background = ui::MakeImage(canvasUI, "SettingsPage", ui::kStretch, {0, 0}, {0, 0}, Tone::Face);
    Node& page = *background->GetNode();  // opaque and catching presses: nothing behind it reacts
    page.AddComponent<ui::PageFit>();
    auto* script = page.AddComponent<SettingsPageScript>();
    const Ref<SettingsPageScript> target(script);

    Localized(ui::MakeLabel(page, "title", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, -26}, {-130, 44}, "", 26, Tone::Ink),
              "settings.title")
        ->SetBold(true);
    ui::MakeRoundButton(page, "buttonCloseSettings", ui::kTopRight, {-14, -14}, 48, ui::IconKind::Close, [target] {
        if (SettingsPageScript* s = target.get()) s->Close();
    });

    // The language card: the whole card steps to the next language.
    platform::Image* border = ui::MakeImage(page, "buttonNextLanguage", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, -96}, {-32, 96},
                                            Tone::CardBorder, 14);
    Node& card = *border->GetNode();
    ui::MakeImage(card, "fill", ui::kStretch, {0, 0}, {-3, -3}, Tone::Card, 13)->SetRaycastTarget(false);
    Localized(ui::MakeLabel(card, "caption", {{0, 1}, {1, 1}, {0, 1}}, {18, -12}, {-80, 26}, "", 15, Tone::InkSoft,
                            platform::TextAlign::Left),
              "settings.language");
    script->currentLocaleValue = ui::MakeLabel(card, "currentLocaleValue", {{0, 0}, {1, 0}, {0, 0}}, {18, 12},
                                               {-140, 40}, "", 22, Tone::Ink, platform::TextAlign::Left);
    ui::MakeLabel(card, "next", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-18, 0}, {40, 60}, "\u203A", 40, Tone::Accent);
    card.AddComponent<platform::Button>()->Bind([target] {
        if (SettingsPageScript* s = target.get()) s->SettingButtonPress(SettingsPageScript::kNextLanguage);
    });
    // The way back is one tap too: its own control on the card, in front of the card's.
    platform::Image* back = ui::MakeImage(card, "buttonPreviousLanguage", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-66, 0},
                                          {48, 64}, {0, 0, 0, 0});
    ui::MakeLabel(*back->GetNode(), "previous", ui::kStretch, {0, 0}, {0, 0}, "\u2039", 40, Tone::Accent);
    back->GetNode()->AddComponent<platform::Button>()->Bind([target] {
        if (SettingsPageScript* s = target.get()) s->PreviousLanguage();
    });

    // Asking for a rating from here does not count as the once-per-run prompt.
    const Ref<RateCustom> rating(rateCustom);
    LocalizeCaption(ui::MakeTextButton(page, "buttonRateUs", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}, {0, -222}, {260, 48}, "",
                                       [rating] {
                                           RateCustom* custom = rating.get();
                                           Rate* maker = custom ? custom->rate.get() : nullptr;
                                           RateDialog* open = maker ? maker->currentRateDialog.get() : nullptr;
                                           if (maker && (!open || open->IsClosed())) maker->ShowDialog();
                                       },
                                       false),
                    "settings.rateUs");
    if (Node* rateUs = page.Find("buttonRateUs"); rateUs && !RatingLeadsSomewhere()) rateUs->SetActive(false);

    BuildDensityCard(page, -290);

    MakeLegalLink(page, "privacyLink", 78, "privacy", "settings.privacyPolicy");
    MakeLegalLink(page, "termsLink", 36, "terms", "settings.termsOfUse");

    page.SetActive(false);
    return script;
}

void BuildShellPages(modes::MainController& main, Node& canvasUI) {
    Node& host = main.GetNode() ? *main.GetNode() : canvasUI;
    // The channel and the reminder schedule; the controller's start makes sure the channel
    // is registered before it reschedules.
    Node* reminders = host.CreateChild("Notifications");
    reminders->AddComponent<Notifs>();
    reminders->AddComponent<NotifsController>();

    Node* pages = ui::MakeNode(canvasUI, "ShellPages", ui::kStretch, {0, 0}, {0, 0});
    RateCustom* rate = BuildRatePrompt(host, *pages);
    SettingsPageScript* settings = BuildSettingsPage(*pages, rate);
    settings->GetNode()->SetSiblingIndex(0);  // under the rating dialog, which it can open
    SettingsPage() = settings;
}

void OpenSettingsPage() {
    SettingsPageScript* page = SettingsPage().get();
    if (!page) return;
    page->GetNode()->SetActive(true);
    page->OnOpen();
}

void CloseShellPages(platform::Scene& scene) {
    for (platform::Component* c : scene.ComponentsByClass("RateDialogCustom"))
        static_cast<RateDialogCustom*>(c)->PressClose();
    if (SettingsPageScript* page = SettingsPage().get()) page->GetNode()->SetActive(false);
}

void AddRatingTourPages() {
    using platform::Scene;
    using platform::Tour;
    auto dialog = [](Scene& scene) -> RateDialogCustom* {
        const auto found = scene.ComponentsByClass("RateDialogCustom");
        return found.empty() ? nullptr : static_cast<RateDialogCustom*>(found.front());
    };
    // The dialog fades in after its warm-up; each page change fades for most of a second.
    Tour::AddPage("rating-question", [](Scene& scene) {
        if (SettingsPageScript* page = SettingsPage().get()) page->GetNode()->SetActive(false);
        for (platform::Component* c : scene.ComponentsByClass("Rate")) static_cast<Rate*>(c)->ShowDialog();
    }, 90);
    Tour::AddPage("rating-stars", [dialog](Scene& scene) {
        if (RateDialogCustom* d = dialog(scene)) {
            d->PressYes();
            d->PressStar(4);
        }
    }, 60);
    Tour::AddPage("rating-feedback", [dialog](Scene& scene) {
        if (RateDialogCustom* d = dialog(scene)) d->PressRate();
    }, 60);
}

}  // namespace ruler::app
