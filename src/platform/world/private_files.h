#pragma once
// What the app keeps about its user (preferences, saved results, usage events) is for that
// user alone: the folders it creates for it are 0700 and the files 0600, as the base
// directory rules ask of folders made on demand. A folder or file that is already there
// keeps its mode; whoever made it chose it.
#include <filesystem>
#include <string>
#include <system_error>

namespace ruler::platform {

// Creates `dir` and any missing folder above it, each 0700. Fails (`ec`) when something on
// the way is not a folder or cannot be made.
void CreatePrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);

// Creates `file` empty and 0600 when nothing (not even a dangling link) is at that path, so
// that whatever writes it next writes a private file; anything already there is left as is.
void CreatePrivateFile(const std::filesystem::path& file);

// Appends `text` to `file`, creating it 0600 when nothing is there. A link at the path is
// not followed: the append fails, as it does when the text could not be written whole.
bool AppendToPrivateFile(const std::filesystem::path& file, const std::string& text);

}  // namespace ruler::platform
