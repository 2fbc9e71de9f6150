#pragma once
// Which file a path names right now (its device and inode), so a store that keeps a file
// open can tell when that file is no longer the one at its path: removed, or another file
// renamed over it.
#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace ruler::platform {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file at `path` (links followed, as opening it would); nullopt when nothing is there
// or it cannot be looked at.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path);

}  // namespace ruler::platform
