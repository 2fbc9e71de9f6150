#pragma once
// An ordered list of handlers, each a method bound to an object. Two handlers are equal when
// they bind the same method to the same object. Subscribing and unsubscribing replace the
// whole list atomically (compare-and-swap on an immutable snapshot), so any thread may change
// it; invoking walks the list as it stood when the invocation began, so handlers may
// subscribe, unsubscribe or destroy their owner meanwhile. A handler whose owner has been
// destroyed is skipped.
//
// The snapshot pointer sits behind a tiny mutex held only to copy or swap it: the standard
// library's atomic shared pointer here is built on a lock bit that ThreadSanitizer cannot
// see, and the mutex costs the same uncontended.
#include <mutex>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/object.h"

namespace ruler::platform {

template <class... Args>
class CallbackList {
public:
    struct Handler {
        const void* object = nullptr;
        const void* method = nullptr;
        std::weak_ptr<const bool> alive;  // empty when the owner is not an Object
        bool checksAlive = false;
        std::function<void(Args...)> call;
    };
    using Snapshot = std::shared_ptr<const std::vector<Handler>>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Binds `Method` of `object`. The method's identity is the address of a per-method tag.
    template <auto Method, class T>
    void Subscribe(T* object) {
        Handler h = MakeHandler<Method>(object);
        Replace([&](std::vector<Handler>& list) { list.push_back(h); });
    }

    template <auto Method, class T>
    void Unsubscribe(T* object) {
        RemoveLast(object, MethodTag<Method>());
    }

    // A free-standing handler with an explicit identity (owner, key); used for lambdas.
    void Subscribe(const void* owner, const void* key, std::function<void(Args...)> call) {
        Handler h{owner, key, {}, false, std::move(call)};
        Replace([&](std::vector<Handler>& list) { list.push_back(h); });
    }
    void Unsubscribe(const void* owner, const void* key) { RemoveLast(owner, key); }

    void Clear() {
        std::lock_guard lock(mutex_);
        list_ = Empty();
    }

    void Invoke(Args... args) const {
        const Snapshot snapshot = Handlers();
        for (const Handler& h : *snapshot) {
            if (h.checksAlive) {
                auto token = h.alive.lock();
                if (!token || !*token) continue;
            }
            h.call(args...);
        }
    }

    std::size_t Count() const { return Handlers()->size(); }
    Snapshot Handlers() const {
        std::lock_guard lock(mutex_);
        return list_;
    }

private:
    template <auto Method>
    static const void* MethodTag() {
        static const char tag = 0;
        return &tag;
    }

    template <auto Method, class T>
    static Handler MakeHandler(T* object) {
        Handler h;
        h.object = object;
        h.method = MethodTag<Method>();
        if constexpr (std::is_base_of_v<Object, T>) {
            h.alive = object->AliveToken();
            h.checksAlive = true;
        }
        h.call = [object](Args... args) { std::invoke(Method, object, args...); };
        return h;
    }

    void RemoveLast(const void* object, const void* method) {
        Replace([&](std::vector<Handler>& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->object == object && it->method == method) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    template <class Edit>
    void Replace(Edit&& edit) {
        Snapshot current = Handlers();
        for (;;) {
            auto next = std::make_shared<std::vector<Handler>>(*current);
            edit(*next);
            std::lock_guard lock(mutex_);
            if (list_ == current) {  // nobody replaced it meanwhile: swap
                list_ = std::move(next);
                return;
            }
            current = list_;  // lost the race: edit the newer list
        }
    }

    static Snapshot Empty() { return std::make_shared<const std::vector<Handler>>(); }

    mutable std::mutex mutex_;
    Snapshot list_{Empty()};
};

}  // namespace ruler::platform
