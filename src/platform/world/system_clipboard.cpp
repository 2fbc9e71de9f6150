/*
 * Connects Clipboard to SDL's clipboard through two functions that check on each call whether SDL
 * video is running, so installing may come before a window opens.
 */
#include "platform/world/system_clipboard.h"

#include <SDL.h>

#include "platform/runtime/clipboard.h"

namespace ruler::platform {
namespace {
bool HasWindowSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::optional<std::string> GetText() {
    if (!HasWindowSystem()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

bool SetText(std::string_view utf8) {
    if (!HasWindowSystem()) return false;
    // SDL needs a terminating null, which a string_view does not promise.
    const std::string copy(utf8);
    SDL_SetClipboardText(copy.c_str());
    return true;
}
}  // namespace

void InstallSystemClipboard() { Clipboard::UseSystem({GetText, SetText}); }

}  // namespace ruler::platform
