#include "platform/world/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ruler::platform {
namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};
}  // namespace

std::optional<std::string> ReadInputFile(const std::filesystem::path& path, std::string& why, bool regularOnly) {
    // Non-blocking, opening a FIFO returns at once instead of waiting for a writer.
    const Fd file{open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0))};
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
        return std::nullopt;
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return std::nullopt;
    }
    // Read one byte past the bound: the size a device or a pipe reports says nothing.
    std::string text;
    char buffer[64 * 1024];
    while (text.size() <= kMaxInputFileBytes) {
        const ssize_t n = read(file.fd, buffer, sizeof buffer);
        if (n == 0) return text;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    why = "larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB (" + std::to_string(kMaxInputFileBytes) +
          " bytes)";
    return std::nullopt;
}

}  // namespace ruler::platform
