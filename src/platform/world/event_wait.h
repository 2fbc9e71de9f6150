#pragma once
// The window loop's wait for its next event: returns once an event is queued or `timeoutMs`
// milliseconds have passed (a negative timeout waits for an event however long it takes).
// Events arrive in SDL's queue; what the loop does with them is up to it.

namespace ruler::platform {

void WaitForEvent(int timeoutMs);

}  // namespace ruler::platform
