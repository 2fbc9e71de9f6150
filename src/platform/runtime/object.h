#pragma once
// Liveness tokens and checked handles. A node or component is "dead" from the moment it is
// destroyed (behaviour stops at once) even though its memory lives until the end of the frame;
// a Ref<T> answers null for a dead or freed object, so nothing kept across frames dangles.
#include <memory>

namespace ruler::platform {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    bool IsAlive() const { return *alive_; }
    std::weak_ptr<const bool> AliveToken() const { return alive_; }

protected:
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Non-owning checked reference to a node or component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object), alive_(object ? object->AliveToken() : std::weak_ptr<const bool>{}) {}  // NOLINT

    T* get() const {
        auto token = alive_.lock();
        return (token && *token) ? object_ : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref{}; }

private:
    T* object_ = nullptr;
    std::weak_ptr<const bool> alive_;
};

}  // namespace ruler::platform
