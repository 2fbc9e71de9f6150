#include "platform/world/scheme_handler.h"

#include <cctype>
#include <string>

#include "platform/world/bridge.h"
#include "platform/world/program_output.h"

namespace ruler::platform {
namespace {
bool PlainScheme(std::string_view s) {
    if (s.empty() || s.size() > 32 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

bool HasSchemeHandler(std::string_view scheme) {
    if (Bridge::RecordOnly()) return true;
    if (!PlainScheme(scheme)) return false;
    const std::string handler = FirstLineOf({"xdg-mime", "query", "default", "x-scheme-handler/" + std::string(scheme)});
    return handler.find_first_not_of(" \t\r") != std::string::npos;
}

}  // namespace ruler::platform
