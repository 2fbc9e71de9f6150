#pragma once
// Whether the desktop has a program for addresses of a scheme ("market", "mailto"): asks
// xdg-mime for the default handler of x-scheme-handler/SCHEME. Always true in record-only
// runs (headless: the phone has its store), false when xdg-mime is missing or the scheme
// is not a plain scheme name.
#include <string_view>

namespace ruler::platform {

bool HasSchemeHandler(std::string_view scheme);

}  // namespace ruler::platform
