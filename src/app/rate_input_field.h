#pragma once
// The feedback form's one text field: holds the text as typed, shows it in its label (or
// its placeholder while empty) and raises its change and end-of-edit events. A script's
// type step reaches it as typing would.
#include <string>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/text_input.h"
#include "platform/widgets.h"

namespace ruler::app {

class FeedbackInputField : public platform::Component, public platform::TextInputTarget {
public:
    const char* ClassName() const override { return "FeedbackInputField"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::Ref<platform::Label> textComponent;
    platform::Ref<platform::Node> placeholder;
    platform::CallbackList<const std::string&> OnValueChanged;
    platform::CallbackList<const std::string&> OnEndEdit;

    const std::string& GetText() const { return text; }
    void SetTextAsTyped(std::string typed) override;

protected:
    void Awake() override { Refresh(); }

private:
    void Refresh();
    std::string text;
};

}  // namespace ruler::app
