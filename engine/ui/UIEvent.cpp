#include "engine/ui/UIEvent.h"

#include <algorithm>

namespace ink {

UIEvent::ListenerId UIEvent::AddListener(std::function<void()> fn) { return AddKeyed(nullptr, {}, std::move(fn)); }

UIEvent::ListenerId UIEvent::AddKeyed(const void* receiver, std::vector<unsigned char> method, std::function<void()> fn) {
    if (!fn) return 0;
    ListenerId id = nextId_++;
    listeners_.push_back({id, receiver, std::move(method), std::move(fn)});
    return id;
}

void UIEvent::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UIEvent::RemoveKeyed(const void* receiver, const std::vector<unsigned char>& method) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.receiver == receiver && l.method == method; });
}

void UIEvent::RemoveAllListeners() { listeners_.clear(); }

void UIEvent::Invoke() {
    // A listener may add or remove listeners (a click that closes its window);
    // walking a copy keeps this invocation's list stable. Clicks are rare, so the
    // copy costs nothing that matters.
    std::vector<Listener> copy = listeners_;
    for (auto& l : copy) l.fn();
}

}  // namespace ink
