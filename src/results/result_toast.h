#pragma once
// The toasts of the saved-results pages go through the main controller's toast component,
// or the registered one when the scene wires none.
#include <string>

#include "modes/main_controller.h"
#include "ui/android_toast_controller_script.h"

namespace ruler::results {

inline void ShowResultToast(const modes::MainController* main, const std::string& text) {
    if (!main) main = modes::MainController::Current();
    auto* toasts =
        main ? dynamic_cast<ui::AndroidToastControllerScript*>(main->androidToastControllerScript.get()) : nullptr;
    if (!toasts) toasts = ui::AndroidToastControllerScript::Current();
    if (toasts) toasts->ShowAndroidToast(text);
}

}  // namespace ruler::results
