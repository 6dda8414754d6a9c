#pragma once
// A list of callbacks invoked together, in the order they were added.
//
//   proxy->triggerEnter.Add<&SodierView::OnTriggerEnter>(this);     // member function
//   proxy->triggerEnter.Remove<&SodierView::OnTriggerEnter>(this);
//   int id = proxy->triggerEnter.Add([](ink::Collider& c) { ... });  // lambda
//   proxy->triggerEnter.Remove(id);
//
// Invocation walks the list as it was when it began: a callback added meanwhile
// is first called by the next invocation, one removed meanwhile is not called
// again. Adding the same receiver and member function twice adds it once.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class... Args>
class Multicast {
public:
    using Fn = std::function<void(Args...)>;

    Multicast() = default;
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;
    ~Multicast() {
        for (size_t i = 0; i < size_; ++i) DropFunction(at(i));
        if (data_ != inline_) delete[] data_;
    }

    template <auto Method, class C>
    void Add(C* receiver) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>, "Add<&Class::Method>(this)");
        for (size_t i = 0; i < size_; ++i) {
            const Entry& e = at(i);
            if (!e.removed && e.receiver == receiver && e.thunk == &Thunk<Method, C>) return;
        }
        Push({receiver, &Thunk<Method, C>, 0, false});
    }
    template <auto Method, class C>
    void Remove(C* receiver) {
        RemoveIf([&](const Entry& e) { return e.id == 0 && e.receiver == receiver && e.thunk == &Thunk<Method, C>; });
    }
    // Removes every callback bound to `receiver`.
    void RemoveReceiver(const void* receiver) {
        RemoveIf([&](const Entry& e) { return e.id == 0 && e.receiver == receiver; }, true);
    }

    // Returns an id for Remove(id); never 0.
    int Add(Fn fn) {
        Push({new Fn(std::move(fn)), &CallFunction, ++nextId_, false});
        return nextId_;
    }
    void Remove(int id) {
        RemoveIf([&](const Entry& e) { return e.id == id && id != 0; });
    }

    void Invoke(Args... args) {
        const size_t n = size_;
        if (n == 0) return;
        ++invoking_;
        struct Guard {
            Multicast& m;
            ~Guard() {
                if (--m.invoking_ == 0 && m.dirty_) m.Compact();
            }
        } guard{*this};
        for (size_t i = 0; i < n; ++i) {
            // Read afresh each time: a callback may have added (and moved the list).
            const Entry e = at(i);
            if (!e.removed) e.thunk(e.receiver, args...);
        }
    }

    bool empty() const {
        for (size_t i = 0; i < size_; ++i)
            if (!at(i).removed) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (size_t i = 0; i < size_; ++i) n += !at(i).removed;
        return n;
    }
    void Clear() { RemoveIf([](const Entry&) { return true; }, true); }

private:
    // A member function's receiver and thunk (id 0), or a function held on the
    // heap (receiver) with the thunk that calls it and its id. A removed
    // function is freed only when no invocation is running, so one that
    // removes itself keeps running.
    struct Entry {
        void* receiver;
        void (*thunk)(void*, Args...);
        int id;
        bool removed;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);

    template <auto Method, class C>
    static void Thunk(void* receiver, Args... args) {
        (static_cast<C*>(receiver)->*Method)(args...);
    }
    static void CallFunction(void* fn, Args... args) { (*static_cast<Fn*>(fn))(args...); }
    static void DropFunction(Entry& e) {
        if (e.id != 0) delete static_cast<Fn*>(e.receiver);
        e.receiver = nullptr;
    }

    // The first entries live in the object itself: invoking a list of one or
    // two callbacks (a view's trigger handlers) reads no other memory.
    static constexpr size_t kInline = 2;
    Entry& at(size_t i) { return data_[i]; }
    const Entry& at(size_t i) const { return data_[i]; }
    void Push(const Entry& e) {
        if (size_ == capacity_) {
            const size_t grown = capacity_ * 2;
            Entry* more = new Entry[grown];
            std::memcpy(more, data_, size_ * sizeof(Entry));
            if (data_ != inline_) delete[] data_;
            data_ = more;
            capacity_ = grown;
        }
        data_[size_++] = e;
    }

    template <class Pred>
    void RemoveIf(Pred pred, bool all = false) {
        for (size_t i = 0; i < size_; ++i) {
            Entry& e = at(i);
            if (e.removed || !pred(e)) continue;
            e.removed = true;
            dirty_ = true;
            if (!all) break;
        }
        if (invoking_ == 0 && dirty_) Compact();
    }
    void Compact() {
        size_t kept = 0;
        for (size_t i = 0; i < size_; ++i) {
            Entry& e = at(i);
            if (e.removed) DropFunction(e);
            else data_[kept++] = e;
        }
        size_ = kept;
        dirty_ = false;
    }

    Entry inline_[kInline];
    Entry* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = kInline;
    int nextId_ = 0;
    int invoking_ = 0;
    bool dirty_ = false;
};
