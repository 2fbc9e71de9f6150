/*
 * Turns a path into a read-only mapping of a whole regular file, and unmaps it when the owning
 * object is destroyed. Empty files and those above INT_MAX bytes give null.
 */
#include "platform/drawing/font_file.h"

#include <fcntl.h>
#include <climits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruler::platform {

std::unique_ptr<FontFile> FontFile::Map(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the S_ISREG test then turns
    // it away.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* data = MAP_FAILED;
    // SDL reads memory of at most INT_MAX bytes.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= INT_MAX)
        data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);  // the mapping keeps the file's pages
    if (data == MAP_FAILED) return nullptr;
    return std::unique_ptr<FontFile>(new FontFile(data, static_cast<std::size_t>(st.st_size)));
}

FontFile::~FontFile() { munmap(data_, size_); }

}  // namespace ruler::platform
