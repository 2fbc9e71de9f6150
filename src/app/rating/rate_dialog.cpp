/*
 * Turns the first Close into a single OnClosed event and ignores later ones.
 */
#include "app/rating/rate_dialog.h"

#include "platform/runtime/state_writer.h"
#include "platform/harness/script_surface.h"

namespace ruler::app {

void RateDialog::Close() {
    if (isClosed) return;
    // Set before the listeners run, so one that calls Close again or asks IsClosed finds the
    // dialog closed.
    isClosed = true;
    OnClosed.Invoke();
}

void RateDialog::DumpState(platform::StateWriter& w) const { w.Field("isClosed", isClosed); }

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kRateDialogSurface = platform::ScriptSurface("RateDialog")
    .Op("Close", &RateDialog::Close);
}  // namespace

}  // namespace ruler::app
