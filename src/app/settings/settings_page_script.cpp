/*
 * Reacts to the settings page being opened, closed and used to change the language. Both language
 * steps end in LanguageChanged, which refreshes the shown name and then reschedules the reminders,
 * so a new way of changing the language has to go through it too. OnOpen expects the opener to
 * have activated the node already; Close deactivates it.
 */
#include "app/settings/settings_page_script.h"

#include "app/app.h"
#include "app/notices/notifs_controller.h"
#include "locale/locales_api.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/harness/script_surface.h"

namespace ruler::app {

void SettingsPageScript::OnOpen() {
    App::TryToShowRepeatable(false);
    ShowLocaleName();
}

void SettingsPageScript::Close() {
    GetNode()->SetActive(false);
    App::TryToShowRepeatable(false);
}

void SettingsPageScript::SettingButtonPress(int button) {
    // Tested first, so that another number neither steps the locale nor reschedules the reminders.
    if (button != kNextLanguage) return;
    locale::LocalesAPI::SetNextLocale();
    LanguageChanged();
}

void SettingsPageScript::PreviousLanguage() {
    locale::LocalesAPI::SetPrevLocale();
    LanguageChanged();
}

void SettingsPageScript::LanguageChanged() {
    ShowLocaleName();
    NotifsController::ResheduleNotifs();
}

void SettingsPageScript::Update() {
    // Taken, like every page that answers it: the platform learns that the back key was used.
    if (platform::Input::TakeBackKey()) Close();
}

void SettingsPageScript::ShowLocaleName() {
    // With no label wired, the language still changes and just the name is not shown.
    if (platform::Label* label = currentLocaleValue.get()) label->SetText(locale::LocalesAPI::GetValueFromKey("locale.name"));
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kSettingsPageScriptSurface = platform::ScriptSurface("SettingsPageScript")
    .Op("OnOpen", &SettingsPageScript::OnOpen)
    .Op("Close", &SettingsPageScript::Close)
    .Op("SettingButtonPress", &SettingsPageScript::SettingButtonPress)
    .Op("PreviousLanguage", &SettingsPageScript::PreviousLanguage);
}  // namespace

}  // namespace ruler::app
