// The desktop writes files into the user's folders: it has no downloads.
#include "platform/world/download.h"

namespace ruler::platform {

bool Download::Available() { return false; }

void Download::Offer(const std::string&, const std::string&, const std::string&, const std::string&,
                     std::function<void(const Outcome&)> done) {
    if (done) done(Outcome{false, false, "no downloads on this platform"});
}

}  // namespace ruler::platform
