#pragma once
// Types shared across the advertising subsystem: the delegate types, ADSAPI's callback lists
// (subscribable by anyone, raised only by ADSAPI), the kept-handler fields through which a
// subscriber leaves a list again, and the thread-safe log sink slot.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/simulated/adsdk.h"
#include "platform/runtime/callback_list.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::ads {

class ADSAPI;

using Action = std::function<void()>;
using OnTimerTickDelegate = std::function<void(float deltaTime)>;
using OnRewardDelegate = std::function<void(const platform::adsdk::Reward& reward)>;
using OnCompleteDelegate = std::function<void(bool isShowed)>;
using OnLogDelegate = std::function<void(const std::string& message)>;

// A callback list of ADSAPI. Subscribing and unsubscribing are safe from any thread and
// during an invocation (immutable snapshots swapped by compare-and-swap).
template <class... Args>
class AdsCallbackList {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const void* owner, const void* key, Handler handler) {
        list_.Subscribe(owner, key, std::move(handler));
    }
    void Unsubscribe(const void* owner, const void* key) { list_.Unsubscribe(owner, key); }
    template <auto Method, class T>
    void Subscribe(T* object) {
        list_.template Subscribe<Method>(object);
    }
    template <auto Method, class T>
    void Unsubscribe(T* object) {
        list_.template Unsubscribe<Method>(object);
    }
    std::size_t Count() const { return list_.Count(); }
    bool Empty() const { return list_.Count() == 0; }

private:
    friend class ADSAPI;
    void Invoke(Args... args) const { list_.Invoke(args...); }
    void Clear() { list_.Clear(); }

    platform::CallbackList<Args...> list_;
};

// A handler that its owner subscribed and keeps, so that it can leave the list later. Its
// identity in the list is this field's address.
template <class... Args>
class KeptHandler {
public:
    KeptHandler() = default;
    KeptHandler(const KeptHandler&) = delete;
    KeptHandler& operator=(const KeptHandler&) = delete;

    void Subscribe(AdsCallbackList<Args...>& list, std::function<void(Args...)> handler) {
        list.Subscribe(this, this, std::move(handler));
        list_ = &list;
    }
    // Leaves the list; the field itself is cleared separately, as the owners' steps say.
    void Unsubscribe() const {
        if (list_) list_->Unsubscribe(this, this);
    }
    void Clear() { list_ = nullptr; }
    explicit operator bool() const { return list_ != nullptr; }

private:
    AdsCallbackList<Args...>* list_ = nullptr;
};

// The log sink slot: written by the app on the main thread, called from any thread. The
// current sink is an immutable shared value, so a call in flight keeps the one it started with.
class LogSink {
public:
    LogSink() = default;
    explicit LogSink(OnLogDelegate sink) { *this = std::move(sink); }
    LogSink(const LogSink&) = delete;

    LogSink& operator=(OnLogDelegate sink) {
        sink_.store(sink ? std::make_shared<const OnLogDelegate>(std::move(sink)) : nullptr);
        return *this;
    }
    LogSink& operator=(std::nullptr_t) {
        sink_.store(nullptr);
        return *this;
    }
    explicit operator bool() const { return sink_.load() != nullptr; }
    void operator()(const std::string& message) const {
        if (auto sink = sink_.load()) (*sink)(message);
    }

private:
    gaps::AtomicSharedPtr<const OnLogDelegate> sink_;
};

}  // namespace ruler::ads
