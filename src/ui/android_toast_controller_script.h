#pragma once
// Shows short toasts. Each request hands its own copy of the text to the platform's toast
// queue, so two requests in one frame show two toasts with their own texts.
#include <string>

#include "platform/runtime/component.h"

namespace ruler::ui {

class AndroidToastControllerScript : public platform::Component {
public:
    static AndroidToastControllerScript* Current() { return inst_; }  // the one registered last
    ~AndroidToastControllerScript() override;
    const char* ClassName() const override { return "AndroidToastControllerScript"; }

    void ShowAndroidToast(const std::string& toastString);
    std::string toastString;

protected:
    void Awake() override { inst_ = this; }

private:
    static inline AndroidToastControllerScript* inst_ = nullptr;
};

}  // namespace ruler::ui
