#include "app/rate_dialog.h"

#include "platform/state_writer.h"

namespace ruler::app {

void RateDialog::Close() {
    if (isClosed) return;
    isClosed = true;
    OnClosed.Invoke();
}

void RateDialog::DumpState(platform::StateWriter& w) const { w.Field("isClosed", isClosed); }

}  // namespace ruler::app
