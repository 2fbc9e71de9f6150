/*
 * Makes a dialog from the template and remembers the RateDialog found in it. The text focus is
 * held from then until that dialog's OnClosed reaches DialogClosed, which resumes typing and
 * passes the event on.
 */
#include "app/rating/rate.h"

#include <utility>

#include "app/rating/rate_dialog.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/harness/script_surface.h"

namespace ruler::app {

void Rate::ShowDialog() {
    platform::Node* parent = rateDialogParent ? rateDialogParent.get() : GetNode();
    platform::Node* made = parent ? platform::Instantiate(rateDialogTemplate, *parent) : nullptr;
    RateDialog* dialog = made ? made->GetComponentInChildren<RateDialog>() : nullptr;
    currentRateDialog = dialog;
    // A missing parent, node or RateDialog all end here, before the focus is held, so no hold is
    // left waiting for a close that cannot come.
    if (!dialog) {
        platform::Log::Debug("[Rate] the rating dialog template made no dialog");
        return;
    }
    heldFocus_ = platform::TextField::HoldFocus();
    // Bound to this component's liveness: a dialog outliving its maker raises nothing here.
    dialog->OnClosed.Subscribe<&Rate::DialogClosed>(this);
}

void Rate::DialogClosed() {
    // The exchange leaves an empty hold behind, and typing is resumed before the listeners run.
    platform::TextField::ResumeFocus(std::exchange(heldFocus_, {}));
    OnDialogClosed.Invoke();
}

void Rate::DumpState(platform::StateWriter& w) const { w.Field("hasDialog", static_cast<bool>(currentRateDialog)); }

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kRateSurface = platform::ScriptSurface("Rate")
    .Op("ShowDialog", &Rate::ShowDialog);
}  // namespace

}  // namespace ruler::app
