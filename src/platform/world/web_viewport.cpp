// The browser's viewport as the app's window. The page opens the window at the viewport's
// size in device pixels (--screen) with SDL's own high-density scaling off, so the app draws
// one pixel per device pixel and the page shows the canvas at the viewport's CSS size; when
// the viewport changes (rotation, a resized browser window, a new pixel ratio) the page calls
// this to resize the window, which the window loop then lays out again.
#include <SDL.h>
#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_viewport_changed(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The app has one window; SDL numbers windows from 1.
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            SDL_SetWindowSize(window, width, height);
            return;
        }
    }
}
