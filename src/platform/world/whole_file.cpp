/*
 * Carries a text to its path through a temporary file, where the first step to fail stops the
 * rename, supplies the error text and has the temporary file removed.
 */
#include "platform/world/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ruler::platform {
namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so the caller gets one to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // As a file made by an ordinary create would be: readable as the user's umask allows.
    const mode_t mask = umask(0);
    umask(mask);
    // mkstemp creates the file with mode 0600; a umask of 022 makes it 0644 here.
    fchmod(fd, 0666 & ~mask);
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // Saved at once, since close and unlink can overwrite errno.
    int failure = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        error = std::strerror(failure);
    }
    return ok;
}

}  // namespace ruler::platform
