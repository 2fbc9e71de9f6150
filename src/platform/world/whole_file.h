#pragma once
// Writes a file whole or not at all: the text goes to a new file beside it, is synced, and
// is then renamed over the path. A full disk or a file size limit leaves whatever was at the
// path as it was (and no half-written or empty file), and says why.
#include <filesystem>
#include <string>

namespace ruler::platform {

// False, with the system's words in `error`, when the file could not be written.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text, std::string& error);

}  // namespace ruler::platform
