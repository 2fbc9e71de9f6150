#pragma once
// Resumable routines (C++20 coroutines) run by the scene once per frame for the component
// that started them. A routine yields with `co_await NextFrame{}` or waits real (unscaled)
// time with `co_await WaitSeconds{s}`; the headless virtual clock drives the waits there.
#include <coroutine>
#include <exception>
#include <utility>

namespace ruler::platform {

struct NextFrame {};
struct WaitSeconds {
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        double resumeAt = 0;  // real time at which the routine may continue
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) { resumeAt = 0; return {}; }
        std::suspend_always await_transform(WaitSeconds w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Resumes when due at real time `now`; returns false once finished.
    bool Step(double now);
    // The real time at which it may continue; 0 when it waits for the next frame.
    double ResumeAt() const { return handle_ && !handle_.done() ? handle_.promise().resumeAt : 0; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

}  // namespace ruler::platform
