#pragma once
// Base of everything that lives in the scene (scene objects and components), and
// the generational handles that refer to them. A handle to a destroyed object
// reads as none; it never dangles. Slot 0 is never used, so a zero handle is none.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>

namespace ink {

class Object;
void DestroyImmediate(Object* object);

struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

namespace detail {
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The handle slots as Resolve reads them, kept in step with the registry's
// table each time the table grows or shrinks (inline: handles are resolved in
// every inner loop).
struct HandleTable {
    const HandleSlot* slots = nullptr;
    size_t count = 0;
};
extern HandleTable g_handles;
// See Object::liveChanges().
inline uint64_t g_liveChanges = 0;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // True between the Destroy() call and the end-of-frame removal.
    bool destroyPending() const { return destroyPending_; }

    // Looks up a live object; none when the id is zero or its object is gone.
    static Object* Resolve(ObjectId id);
    // A hint that `id` is about to be resolved: its slot is loaded ahead.
    static void PrefetchSlot(ObjectId id);
    // Number of live objects (for tests and leak checks).
    static size_t LiveCount();
    // Handle slots held for objects alive now or before (for tests).
    static size_t SlotCapacity();
    // Gives back the handle slots past the highest one in use (a crowd of
    // objects has gone); handles to the objects that held them still resolve
    // to nothing, also once the slots are made again.
    static void ReleaseIdleSlots();
    // Counts the changes that can make a component stop (or start) receiving
    // calls: an object freed or marked for destruction, a component added,
    // removed, enabled or disabled, an object's activeInHierarchy changed. A
    // check of those made at one count still holds while the count is the
    // same (event delivery relies on it).
    static uint64_t liveChanges() { return detail::g_liveChanges; }

private:
    friend class World;
    friend void DestroyImmediate(Object*);
    ObjectId id_;
    bool destroyPending_ = false;
    bool destroying_ = false;  // its destroy callbacks are running (re-entrancy guard)
};

inline Object* Object::Resolve(ObjectId id) {
    if (!id || id.slot >= detail::g_handles.count) return nullptr;
    const detail::HandleSlot& s = detail::g_handles.slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

inline void Object::PrefetchSlot(ObjectId id) {
#if defined(__GNUC__) || defined(__clang__)
    if (id.slot < detail::g_handles.count) __builtin_prefetch(&detail::g_handles.slots[id.slot]);
#else
    (void)id;
#endif
}

namespace detail {
// A handle to an object that is gone was dereferenced: a programming error.
// Debug builds stop at an assertion naming the type; release builds log the
// error and end the run (engine/core/Failure.h). Never a null dereference.
[[noreturn]] void DeadHandle(const std::type_info& type);
}  // namespace detail

// A typed handle. `get()` returns the object, or nullptr once it is destroyed:
// the checked way to use a handle that may be dead. `->` and `*` are for
// handles known to be alive, and stop the run on one that is not.
// `Ref<const T>` is the read-only handle: made from a const object (or from a
// `Ref<T>`), it only ever gives back a const one.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
    template <class U>
        requires(std::is_same_v<const U, T> && !std::is_const_v<U>)
    Ref(const Ref<U>& other) : id_(other.id()) {}
    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* Checked() const {
        T* t = get();
        if (!t) detail::DeadHandle(typeid(T));
        return t;
    }
    ObjectId id_;
};

}  // namespace ink

template <>
struct std::hash<ink::ObjectId> {
    size_t operator()(const ink::ObjectId& id) const noexcept {
        return std::hash<uint64_t>()((static_cast<uint64_t>(id.generation) << 32) | id.slot);
    }
};
