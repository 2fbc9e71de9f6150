#pragma once
// The settings page: shows the current language's name and steps to the next language
// (button 0) or, by its own control, back to the previous one (the whole interface follows,
// and the reminders are rescheduled in the new language).
// Opening and closing give the repeatable interstitial its chance; the back key closes it.
// The component sits on the page's root node; the opening control makes the page visible.
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/widgets.h"

namespace ruler::app {

class SettingsPageScript : public platform::Component {
public:
    const char* ClassName() const override { return "SettingsPageScript"; }

    // Shows the current language's name.
    platform::Ref<platform::Label> currentLocaleValue;

    // The one button number SettingButtonPress answers; any other does nothing.
    static constexpr int kNextLanguage = 0;

    void OnOpen();
    void Close();
    void SettingButtonPress(int button);
    void PreviousLanguage();

protected:
    void Update() override;

private:
    void ShowLocaleName();
    // The interface and the reminders follow a language change.
    void LanguageChanged();
};

}  // namespace ruler::app
