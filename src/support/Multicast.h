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
#include <functional>
#include <type_traits>
#include <vector>

template <class... Args>
class Multicast {
public:
    using Fn = std::function<void(Args...)>;

    template <auto Method, class C>
    void Add(C* receiver) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>, "Add<&Class::Method>(this)");
        for (const Entry& e : entries_)
            if (!e.removed && e.receiver == receiver && e.thunk == &Thunk<Method, C>) return;
        entries_.push_back({receiver, &Thunk<Method, C>, {}, 0, false});
    }
    template <auto Method, class C>
    void Remove(C* receiver) {
        RemoveIf([&](const Entry& e) { return e.receiver == receiver && e.thunk == &Thunk<Method, C>; });
    }
    // Removes every callback bound to `receiver`.
    void RemoveReceiver(const void* receiver) {
        RemoveIf([&](const Entry& e) { return e.receiver == receiver; }, true);
    }

    // Returns an id for Remove(id); never 0.
    int Add(Fn fn) {
        entries_.push_back({nullptr, nullptr, std::move(fn), ++nextId_, false});
        return nextId_;
    }
    void Remove(int id) {
        RemoveIf([&](const Entry& e) { return e.id == id && id != 0; });
    }

    void Invoke(Args... args) {
        const size_t n = entries_.size();
        ++invoking_;
        struct Guard {
            Multicast& m;
            ~Guard() {
                if (--m.invoking_ == 0 && m.dirty_) m.Compact();
            }
        } guard{*this};
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].removed) continue;
            if (entries_[i].thunk) {
                entries_[i].thunk(entries_[i].receiver, args...);
            } else {
                Fn fn = entries_[i].fn;  // the callback may remove itself
                fn(args...);
            }
        }
    }

    bool empty() const {
        for (const Entry& e : entries_)
            if (!e.removed) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += !e.removed;
        return n;
    }
    void Clear() { RemoveIf([](const Entry&) { return true; }, true); }

private:
    struct Entry {
        void* receiver;
        void (*thunk)(void*, Args...);
        Fn fn;
        int id;
        bool removed;
    };

    template <auto Method, class C>
    static void Thunk(void* receiver, Args... args) {
        (static_cast<C*>(receiver)->*Method)(args...);
    }

    template <class Pred>
    void RemoveIf(Pred pred, bool all = false) {
        for (Entry& e : entries_) {
            if (e.removed || !pred(e)) continue;
            e.removed = true;
            dirty_ = true;
            if (!all) break;
        }
        if (invoking_ == 0 && dirty_) Compact();
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    int nextId_ = 0;
    int invoking_ = 0;
    bool dirty_ = false;
};
