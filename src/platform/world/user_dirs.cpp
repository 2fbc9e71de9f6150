#include "platform/world/user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace ruler::platform {

namespace fs = std::filesystem;

std::optional<fs::path> UserDirs::ParseEntry(std::string_view text, std::string_view name, const fs::path& home) {
    std::optional<fs::path> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.starts_with(name) || line.substr(name.size(), 2) != "=\"") continue;
        line.remove_prefix(name.size() + 2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) value += line[++i];
            else if (line[i] == '"') {
                closed = true;
                break;
            } else value += line[i];
        }
        if (!closed) continue;
        // Only "$HOME/..." or an absolute path are allowed in this file.
        if (value == "$HOME") found = home;
        else if (value.starts_with("$HOME/")) found = home / value.substr(6);
        else if (value.starts_with("/")) found = fs::path(value);
        // A later line of the same name wins, as when the file is sourced by a shell.
    }
    return found;
}

std::optional<fs::path> UserDirs::Documents() {
    const char* homeEnv = std::getenv("HOME");
    if (!homeEnv || !*homeEnv) return std::nullopt;
    const fs::path home(homeEnv);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path file = (config && *config == '/' ? fs::path(config) : home / ".config") / "user-dirs.dirs";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::stringstream s;
        s << in.rdbuf();
        if (auto dir = ParseEntry(s.str(), "XDG_DOCUMENTS_DIR", home)) return dir;
    }
    return home;
}

}  // namespace ruler::platform
