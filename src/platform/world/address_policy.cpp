#include "platform/world/address_policy.h"

#include <algorithm>

namespace ruler::platform {
namespace {
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string LowerScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}
}  // namespace

bool IsOpenableAddress(std::string_view address, std::string& why) {
    if (address.empty()) {
        why = "it is empty";
        return false;
    }
    if (address.front() == '-') {
        why = "it starts with '-'";
        return false;
    }
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        why = "it holds control characters";
        return false;
    }
    const std::string scheme = IsAsciiLetter(address.front()) ? LowerScheme(address) : std::string();
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "market") {
        why = "only http, https, mailto and market addresses are opened";
        return false;
    }
    if (address.size() == scheme.size() + 1) {
        why = "nothing follows the scheme";
        return false;
    }
    return true;
}

}  // namespace ruler::platform
