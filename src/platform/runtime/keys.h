#pragma once
// Key names as scripts and components spell them: SDL's names ("Escape", "Right", "A"),
// with modifiers joined in front by "+" ("shift+Right", "ctrl+q").
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/input.h"

namespace ruler::platform {

// Parses "ctrl+shift+Left"; nullopt and `error` for an unknown key or modifier. The name
// comes back as SDL spells it ("a" gives "A").
std::optional<KeyPress> ParseKeyName(std::string_view text, std::string& error);

// Whether the key types a character of its own (a letter, a digit, punctuation, space) when
// pressed without Ctrl or Alt: the focused text field gets those as text input instead.
bool TypesText(const KeyPress& key);
// The text such a key types on a plain layout: "a", "A" with Shift, " " for Space.
std::string TypedCharacter(const KeyPress& key);

}  // namespace ruler::platform
