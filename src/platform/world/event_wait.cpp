// The desktop's event wait: SDL's own, which sleeps in the window system's event wait.
#include "platform/world/event_wait.h"

#include <SDL.h>

namespace ruler::platform {

void WaitForEvent(int timeoutMs) {
    if (timeoutMs < 0) SDL_WaitEvent(nullptr);
    else SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace ruler::platform
