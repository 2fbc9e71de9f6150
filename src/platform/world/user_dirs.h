#pragma once
// The user's well-known folders as the desktop names them (the XDG user directories):
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), the file the desktop's
// own tools keep, read the way they read it.
#include <filesystem>
#include <optional>
#include <string_view>

namespace ruler::platform {

class UserDirs {
public:
    // The documents folder: XDG_DOCUMENTS_DIR from the file, with $HOME expanded; the home
    // folder itself when the file does not name one (as the desktop's tools answer); none
    // without a home folder.
    static std::optional<std::filesystem::path> Documents();
    // The value of `name` (e.g. "XDG_DOCUMENTS_DIR") in the text of a user-dirs.dirs file:
    // "$HOME/Documents" or an absolute path in double quotes, backslash escapes allowed.
    // None when the line is absent or not of that form.
    static std::optional<std::filesystem::path> ParseEntry(std::string_view fileText, std::string_view name,
                                                           const std::filesystem::path& home);
};

}  // namespace ruler::platform
