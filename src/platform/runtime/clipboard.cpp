#include "platform/runtime/clipboard.h"

namespace ruler::platform {
namespace {
std::string& Local() {
    static std::string text;
    return text;
}
Clipboard::System& SystemClipboard() {
    static Clipboard::System system;
    return system;
}
}  // namespace

std::string Clipboard::GetText() {
    if (const auto& get = SystemClipboard().get)
        if (std::optional<std::string> text = get()) return std::move(*text);
    return Local();
}

void Clipboard::SetText(std::string_view utf8) {
    if (const auto& set = SystemClipboard().set; set && set(utf8)) return;
    Local().assign(utf8);
}

void Clipboard::UseSystem(System system) { SystemClipboard() = std::move(system); }

}  // namespace ruler::platform
