#pragma once
// Quits the app; the store is saved first so nothing acknowledged is lost.
#include "platform/bridge.h"
#include "platform/component.h"
#include "platform/prefs.h"

namespace ruler::ui {

class QuitButtonScript : public platform::Component {
public:
    const char* ClassName() const override { return "QuitButtonScript"; }
    void QuitButtonPressed() {
        platform::Prefs::Save();
        platform::Bridge::Quit();
    }
};

}  // namespace ruler::ui
