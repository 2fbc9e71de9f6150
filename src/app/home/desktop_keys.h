#pragma once
// The app's keyboard: the back key (Escape on a desktop) closes the topmost page that has a
// way out, in the order they stack (an open ad, the rating dialog, the delete confirmation,
// the saved-results page, the save window, then a measuring mode back to the plain ruler;
// the settings page answers it itself); the introduction takes Escape to skip and Enter,
// Space or Right for its next page. Ctrl+Q quits, saving first; F11 toggles full
// screen. It runs before every other component in a frame: a key it answers is taken, so
// nothing under the page sees it too, and while an ad is open no key reaches the app.
#include "platform/runtime/component.h"

namespace ruler::app {

class DesktopKeys : public platform::Component {
public:
    const char* ClassName() const override { return "DesktopKeys"; }

protected:
    void Update() override;

private:
    // While the introduction is up: Escape skips it; Enter, Space and Right turn its page.
    // True when a key was answered there (none then reaches what lies under it).
    bool Intro();
    // True when the back key closed something.
    bool Back();
};

}  // namespace ruler::app
