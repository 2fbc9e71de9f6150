#include "platform/runtime/keys.h"

#include <SDL.h>

#include <strings.h>

#include <cctype>

namespace ruler::platform {

std::optional<KeyPress> ParseKeyName(std::string_view text, std::string& error) {
    KeyPress key;
    std::string_view rest = text;
    // A "+" at the very end is the plus key itself ("ctrl++").
    for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        const std::string mod(rest.substr(0, plus));
        if (strcasecmp(mod.c_str(), "shift") == 0) key.mods |= kModShift;
        else if (strcasecmp(mod.c_str(), "ctrl") == 0) key.mods |= kModCtrl;
        else if (strcasecmp(mod.c_str(), "alt") == 0) key.mods |= kModAlt;
        else {
            error = "unknown modifier \"" + mod + "\" in key \"" + std::string(text) + "\" (shift, ctrl, alt)";
            return std::nullopt;
        }
        rest.remove_prefix(plus + 1);
    }
    const std::string name(rest);
    const SDL_Keycode code = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        error = "unknown key \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    key.name = SDL_GetKeyName(code);
    return key;
}

bool TypesText(const KeyPress& key) {
    if (key.mods & (kModCtrl | kModAlt)) return false;
    return key.name == "Space" || (key.name.size() == 1 && static_cast<unsigned char>(key.name[0]) > ' ');
}

std::string TypedCharacter(const KeyPress& key) {
    if (key.name == "Space") return " ";
    std::string text = key.name;
    if (text.size() == 1 && !(key.mods & kModShift)) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace ruler::platform
