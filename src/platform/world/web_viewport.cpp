// The browser's viewport as the app's window. The page opens the window at the viewport's
// size in device pixels (--screen) with SDL's own high-density scaling off, so the app draws
// one pixel per device pixel and the page shows the canvas at the viewport's CSS size; when
// the viewport changes (rotation, a resized browser window, a new pixel ratio) the page calls
// this to resize the window, which the window loop then lays out again.
#include <emscripten.h>

#include "platform/world/window.h"

extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_viewport_changed(int width, int height) {
    ruler::platform::Window::RequestSize(width, height);
}

// The page's canvas was cleared (anything that sets a canvas's width or height clears it, SDL
// included, whenever it likes): the app draws it whole at its next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_canvas_cleared() { ruler::platform::Window::RequestRedraw(); }
