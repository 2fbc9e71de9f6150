#pragma once
// The services' asynchronous results: every operation answers later, through a Task, at a
// pump of the platform on the main thread (see services_platform.h).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ruler::platform::services {

namespace detail {
// Runs `work` on the main thread at the first pump at or after now + `delaySeconds`.
void Schedule(double delaySeconds, std::function<void()> work);
}  // namespace detail

// The result of an operation that only completes.
struct Done {};

// An asynchronous result: completes once, with a value or a fault. Copies share one state.
template <class T>
class Task {
public:
    using Continuation = std::function<void(const Task&)>;

    Task() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const { return state_->completed; }
    bool IsFaulted() const { return state_->faulted; }
    const std::string& Error() const { return state_->error; }
    // The value; a default value for a fault.
    const T& Result() const { return state_->result; }

    // Runs `then` after the task completed, whatever its outcome. ContinueWith promises no
    // particular thread, ContinueWithOnMainThread the main thread; here every task completes
    // on the main thread, so both run there. A continuation added to a finished task runs
    // at the next pump, never inside the call that adds it.
    void ContinueWith(Continuation then) const { Then(std::move(then)); }
    void ContinueWithOnMainThread(Continuation then) const { Then(std::move(then)); }

    // The producer's side; the first of the two calls wins.
    void Complete(T result) const {
        if (state_->completed) return;
        state_->result = std::move(result);
        Finish();
    }
    void Fault(std::string error) const {
        if (state_->completed) return;
        state_->faulted = true;
        state_->error = std::move(error);
        Finish();
    }

private:
    struct State {
        bool completed = false;
        bool faulted = false;
        std::string error;
        T result{};
        std::vector<Continuation> continuations;
    };

    void Then(Continuation then) const {
        if (!state_->completed) {
            state_->continuations.push_back(std::move(then));
            return;
        }
        detail::Schedule(0, [self = *this, then = std::move(then)] { then(self); });
    }
    void Finish() const {
        state_->completed = true;
        std::vector<Continuation> list = std::move(state_->continuations);
        state_->continuations.clear();
        for (const Continuation& c : list) c(*this);
    }

    std::shared_ptr<State> state_;
};

}  // namespace ruler::platform::services
