// The hand-over of the system's look from whichever thread learnt it to the main thread.
#include <atomic>

#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/world/system_look.h"

namespace ruler::platform {
namespace {
constexpr int kNone = -1;
std::atomic<int> reported{kNone};

void TakeReport() {
    const int look = reported.exchange(kNone);
    if (look != kNone) Theme::SetSystemLook(static_cast<Look>(look));
}
}  // namespace

void SystemLook::Report(Look look) {
    reported.store(static_cast<int>(look));
    FrameWake::Notify();
}

void SystemLook::Listen() { FrameHooks::AddFrameStart(TakeReport); }

}  // namespace ruler::platform
