#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/log.h"

namespace ruler::platform {
namespace {
std::string& Last() {
    static std::string text;
    return text;
}
}  // namespace

bool Clipboard::SetText(const std::string& utf8) {
    Last() = utf8;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;  // no desktop: kept for the dump alone
    if (SDL_SetClipboardText(utf8.c_str()) != 0) {
        Log::Debug(std::string("[Clipboard] the desktop refused the text: ") + SDL_GetError());
        return false;
    }
    return true;
}

const std::string& Clipboard::LastText() { return Last(); }

void Clipboard::ResetForTests() { Last().clear(); }

}  // namespace ruler::platform
