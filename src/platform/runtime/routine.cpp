#include "platform/runtime/routine.h"

#include "platform/runtime/log.h"
#include "platform/runtime/time.h"

namespace ruler::platform {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    resumeAt = Time::RealtimeSinceStartup() + w.seconds;
    return {};
}

bool Routine::Step(double now) {
    if (Done()) return false;
    auto& promise = handle_.promise();
    if (promise.resumeAt > now + 1e-9) return true;
    handle_.resume();
    if (promise.error) {
        // A routine that throws ends; the app goes on.
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Debug(std::string("routine ended with an error: ") + e.what());
        } catch (...) {
            Log::Debug("routine ended with an unknown error");
        }
        promise.error = nullptr;
    }
    return !handle_.done();
}

}  // namespace ruler::platform
