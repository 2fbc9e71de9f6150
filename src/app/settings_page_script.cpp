#include "app/settings_page_script.h"

#include "app/app.h"
#include "app/notifs_controller.h"
#include "locale/locales_api.h"
#include "platform/input.h"
#include "platform/node.h"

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
    if (button == kNextLanguage) locale::LocalesAPI::SetNextLocale();
    else if (button == kPreviousLanguage) locale::LocalesAPI::SetPrevLocale();
    else return;
    ShowLocaleName();
    NotifsController::ResheduleNotifs();
}

void SettingsPageScript::Update() {
    if (platform::Input::BackKeyDown()) Close();
}

void SettingsPageScript::ShowLocaleName() {
    if (platform::Label* label = currentLocaleValue.get()) label->SetText(locale::LocalesAPI::GetValueFromKey("locale.name"));
}

}  // namespace ruler::app
