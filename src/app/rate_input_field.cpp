#include "app/rate_input_field.h"

#include "platform/node.h"
#include "platform/state_writer.h"

namespace ruler::app {

void FeedbackInputField::SetTextAsTyped(std::string typed) {
    text = std::move(typed);
    Refresh();
    OnValueChanged.Invoke(text);
    OnEndEdit.Invoke(text);
}

void FeedbackInputField::Refresh() {
    if (platform::Label* label = textComponent.get()) label->SetText(text);
    if (platform::Node* hint = placeholder.get()) hint->SetActive(text.empty());
}

void FeedbackInputField::DumpState(platform::StateWriter& w) const { w.Field("text", text); }

}  // namespace ruler::app
