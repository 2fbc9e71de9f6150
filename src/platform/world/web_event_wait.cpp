// The browser's event wait. SDL's own wait has no way to sleep on the page's events: it polls
// its queue every millisecond, and under Asyncify each poll is a return to the browser and a
// timer callback (about 250 a second in an idle app). Here the wait is one promise, settled by
// a timer for the timeout or by the first event SDL queues: an event watch sees every event
// SDL queues (the page's input as SDL's handlers turn it into events, and the app's own
// wake-up events from FrameWake::Notify), and settling the promise resumes the app only once
// the handler that queued it has returned, so the event is in the queue by then.
#include "platform/world/event_wait.h"

#include <SDL.h>
#include <emscripten.h>

namespace {

// Asyncify makes the C++ caller wait for the promise: the app returns to the browser until it
// settles. Module.rulerWake settles it early; it is set only while the app waits.
EM_ASYNC_JS(void, ruler_web_wait_for_event, (int timeoutMs), {
    await new Promise(function(resolve) {
        var timer = 0;
        function wake() {
            if (timer) clearTimeout(timer);
            Module["rulerWake"] = null;
            resolve();
        }
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
        Module["rulerWake"] = wake;
    });
});

EM_JS(void, ruler_web_wake, (), {
    if (Module["rulerWake"]) Module["rulerWake"]();
});

int WakeOnEvent(void*, SDL_Event*) {
    ruler_web_wake();
    return 0;
}

}  // namespace

namespace ruler::platform {

void WaitForEvent(int timeoutMs) {
    static const bool watching = (SDL_AddEventWatch(WakeOnEvent, nullptr), true);
    (void)watching;
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
    ruler_web_wait_for_event(timeoutMs);
}

}  // namespace ruler::platform
