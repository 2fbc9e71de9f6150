#include "platform/world/clipboard.h"

#include <SDL.h>

namespace ruler::platform {
namespace {
std::string& Local() {
    static std::string text;
    return text;
}
bool HasWindowSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

std::string Clipboard::GetText() {
    if (!HasWindowSystem()) return Local();
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void Clipboard::SetText(std::string_view utf8) {
    if (!HasWindowSystem()) {
        Local().assign(utf8);
        return;
    }
    const std::string copy(utf8);
    SDL_SetClipboardText(copy.c_str());
}

}  // namespace ruler::platform
