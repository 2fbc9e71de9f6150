#pragma once
// Makes the rating dialog from its template under its parent node and reports, through
// OnDialogClosed, when the dialog it made closes. A field being typed in when the dialog
// opens keeps its text and caret under it, and typing resumes there once the dialog closes.
#include "platform/runtime/callback_list.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/template.h"
#include "platform/drawing/text_field.h"

namespace ruler::app {

class RateDialog;

class Rate : public platform::Component {
public:
    const char* ClassName() const override { return "Rate"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::Template rateDialogTemplate;
    platform::Ref<platform::Node> rateDialogParent;  // this component's node when unset
    // The dialog made last; null once it is destroyed.
    platform::Ref<RateDialog> currentRateDialog;
    platform::CallbackList<> OnDialogClosed;

    void ShowDialog();

private:
    void DialogClosed();
    platform::TextField::HeldFocus heldFocus_;
};

}  // namespace ruler::app
