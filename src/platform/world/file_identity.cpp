#include "platform/world/file_identity.h"

#include <sys/stat.h>

namespace ruler::platform {

std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace ruler::platform
