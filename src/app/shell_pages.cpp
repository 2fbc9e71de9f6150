#include "app/shell_pages.h"

#include "app/notices/notifs.h"
#include "app/notices/notifs_controller.h"
#include "app/rating/rate.h"
#include "app/rating/rate_custom.h"
#include "app/rating/rate_dialog.h"
#include "app/rating/rate_dialog_custom.h"
#include "app/rating/rate_dialog_view.h"
#include "app/rating/rate_mail_to_plugin.h"
#include "app/settings/settings_page_script.h"
#include "modes/main_controller.h"
#include "platform/runtime/node.h"
#include "platform/world/notify.h"
#include "platform/runtime/scene.h"
#include "platform/harness/tour.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {

using platform::Node;
using platform::Ref;

Ref<SettingsPageScript>& SettingsPage() {
    static Ref<SettingsPageScript> page;
    return page;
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
