#include "ui/android_toast_controller_script.h"

#include "platform/bridge.h"

namespace ruler::ui {

AndroidToastControllerScript::~AndroidToastControllerScript() {
    if (inst == this) inst = nullptr;
}

void AndroidToastControllerScript::ShowAndroidToast(const std::string& text) {
    toastString = text;
    platform::Bridge::PostToast(text);
}

}  // namespace ruler::ui
