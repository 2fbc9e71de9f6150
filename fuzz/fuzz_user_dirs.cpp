// The user-dirs reader: arbitrary bytes as the desktop's user-dirs.dirs file, looked up for
// the documents folder; whatever it finds lies under the home folder or is absolute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/world/user_dirs.h"

using ruler::platform::UserDirs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto dir = UserDirs::ParseEntry(text, "XDG_DOCUMENTS_DIR", "/home/someone");
    if (dir && !dir->is_absolute()) std::abort();
    return 0;
}
