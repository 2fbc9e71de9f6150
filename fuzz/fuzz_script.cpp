// Script files: any bytes as JSON Lines steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/harness/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)ruler::platform::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
