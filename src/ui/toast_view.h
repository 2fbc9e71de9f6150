#pragma once
// Draws the toasts over the app: each for about two seconds, one after another, as a dark
// rounded label near the bottom of the screen.
#include <deque>
#include <string>

#include "platform/runtime/component.h"
#include "platform/drawing/widgets.h"

namespace ruler::ui {

class ToastView : public platform::Component {
public:
    static constexpr double kShowSeconds = 2.0;
    const char* ClassName() const override { return "ToastView"; }

    platform::Ref<platform::Image> background;
    platform::Ref<platform::Label> text;

protected:
    void Update() override;

private:
    std::deque<std::string> queue_;
    double shownSince_ = -1;
};

}  // namespace ruler::ui
