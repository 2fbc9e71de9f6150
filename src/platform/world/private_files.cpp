#include "platform/world/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ruler::platform {

void CreatePrivateDirectories(const std::filesystem::path& dir, std::error_code& ec) {
    ec.clear();
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : dir) {
        prefix /= part;
        if (mkdir(prefix.c_str(), 0700) == 0) continue;
        const int err = errno;
        // Also past a refusal other than EEXIST: a read-only mount still holds its folders.
        std::error_code kind;
        if (std::filesystem::is_directory(prefix, kind)) continue;
        ec = err == EEXIST ? std::make_error_code(std::errc::not_a_directory) : std::error_code(err, std::generic_category());
        return;
    }
}

void CreatePrivateFile(const std::filesystem::path& file) {
    // O_EXCL: an existing file, or a link to one or to nowhere, is not touched.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) close(fd);
}

bool AppendToPrivateFile(const std::filesystem::path& file, const std::string& text) {
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0 && done == text.size();
}

}  // namespace ruler::platform
