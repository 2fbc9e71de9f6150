#pragma once
// The rating dialog's root: raises OnClosed when the dialog closes, once.
#include "platform/runtime/callback_list.h"
#include "platform/runtime/component.h"

namespace ruler::app {

class RateDialog : public platform::Component {
public:
    const char* ClassName() const override { return "RateDialog"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::CallbackList<> OnClosed;
    // Raises OnClosed; a dialog closes only once, so later calls raise nothing.
    void Close();
    bool IsClosed() const { return isClosed; }

private:
    bool isClosed = false;
};

}  // namespace ruler::app
