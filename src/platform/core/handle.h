#pragma once
// Weak references between scene objects and components. A handle reads as
// empty once its target has been destroyed, so nothing dangles after a
// destruction or a scene load.
#include <memory>

namespace eng {

/// Shared liveness record of one engine object; cleared when the object dies.
struct Life {
    void* target = nullptr;
};

/// Base of everything a handle can point at.
class Object {
public:
    Object() : life_(std::make_shared<Life>()) { life_->target = this; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->target = nullptr; }

    const std::shared_ptr<Life>& life() const { return life_; }
    /// True once destruction has been requested (it takes effect at the end of the frame).
    bool destroyPending() const { return destroyPending_; }

protected:
    friend class Engine;
    friend class Scene;
    friend class GameObject;
    bool destroyPending_ = false;

private:
    std::shared_ptr<Life> life_;
};

/// A reference that reads as empty once the target is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* t) {
        if (t) {
            life_ = static_cast<const Object*>(t)->life();
            ptr_ = t;
        }
    }
    template <class U>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

    T* get() const { return (life_ && life_->target) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace eng
