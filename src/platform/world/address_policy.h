#pragma once
// Which addresses the app hands to the desktop's opener: web pages (http, https), mail
// (mailto) and the store's own link (market). Anything else, a file or a program's handler
// say, is refused, and so is anything the opener could read as an option.
#include <string>
#include <string_view>

namespace ruler::platform {

// Whether `address` may be opened; when not, `why` says so in a few words.
bool IsOpenableAddress(std::string_view address, std::string& why);

}  // namespace ruler::platform
