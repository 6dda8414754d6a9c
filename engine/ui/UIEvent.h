#pragma once
// A multicast callback list (a button's onClick). Listeners run in the order they
// were added. Adding or removing listeners while the event is being invoked takes
// effect from the next invocation: Invoke walks a copy of the list.
//
// Two ways to add a listener: a plain function (remove it by the id AddListener
// returned), or a receiver and a member function (remove it by the same pair, so
// a window's ClearMsg can undo its InitMsg without keeping ids).
#include <cstdint>
#include <functional>
#include <vector>

namespace ink {

class UIEvent {
public:
    using ListenerId = uint64_t;

    ListenerId AddListener(std::function<void()> fn);
    template <class T>
    ListenerId AddListener(T* receiver, void (T::*method)()) {
        return AddKeyed(receiver, MethodKey(method), [receiver, method] { (receiver->*method)(); });
    }

    void RemoveListener(ListenerId id);
    template <class T>
    void RemoveListener(T* receiver, void (T::*method)()) {
        RemoveKeyed(receiver, MethodKey(method));
    }
    void RemoveAllListeners();

    void Invoke();
    size_t listenerCount() const { return listeners_.size(); }

private:
    struct Listener {
        ListenerId id;
        const void* receiver;  // nullptr for plain functions
        std::vector<unsigned char> method;
        std::function<void()> fn;
    };
    template <class M>
    static std::vector<unsigned char> MethodKey(M method) {
        std::vector<unsigned char> key(sizeof(M));
        const auto* bytes = reinterpret_cast<const unsigned char*>(&method);
        key.assign(bytes, bytes + sizeof(M));
        return key;
    }
    ListenerId AddKeyed(const void* receiver, std::vector<unsigned char> method, std::function<void()> fn);
    void RemoveKeyed(const void* receiver, const std::vector<unsigned char>& method);

    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace ink
