#pragma once
// The settings page: shows the current language's name and steps to the next (or back to
// the previous) language
// (the whole interface follows, and the reminders are rescheduled in the new language).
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

    // Button numbers of SettingButtonPress.
    static constexpr int kNextLanguage = 0;
    static constexpr int kPreviousLanguage = 1;

    void OnOpen();
    void Close();
    void SettingButtonPress(int button);

protected:
    void Update() override;

private:
    void ShowLocaleName();
};

}  // namespace ruler::app
