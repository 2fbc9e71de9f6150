#pragma once
// Files the app is handed to read whole (the script, settings, ad and remote behaviour, the
// locale tables) are read up to one bound, so a huge file or an endless one such as
// /dev/zero stops with a clear reason instead of filling memory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ruler::platform {

inline constexpr std::uintmax_t kMaxInputFileBytes = 4u << 20;  // 4 MiB

// The whole file, or nullopt and `why`: the system's reason ("No such file or directory"),
// "is a directory", or "larger than 4 MiB (4194304 bytes)". Files the user names may be pipes
// or devices (a script from a pipe); the app's own data files (`regularOnly`) must be regular
// files, and nothing else is waited on: a FIFO in their place is "not a regular file".
std::optional<std::string> ReadInputFile(const std::filesystem::path& path, std::string& why,
                                         bool regularOnly = false);

}  // namespace ruler::platform
