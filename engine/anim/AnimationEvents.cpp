#include "engine/anim/AnimationEvents.h"

#include <map>
#include <vector>

#include "engine/scene/GameObject.h"

namespace ink {
namespace {
struct Entry {
    std::type_index type;
    std::function<bool(Component&)> call;
};
std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Entry>, std::less<>> table;
    return table;
}
}  // namespace

void AnimationEvents::Add(std::string name, std::type_index type, Call call) {
    auto& entries = Table()[std::move(name)];
    for (auto& e : entries)
        if (e.type == type) {
            e.call = std::move(call);
            return;
        }
    entries.push_back({type, std::move(call)});
}

bool AnimationEvents::Has(std::string_view name) { return Table().find(name) != Table().end(); }
void AnimationEvents::Clear() { Table().clear(); }

int AnimationEvents::Send(GameObject& object, std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return 0;
    // The callee may add or remove components: call through handles taken first.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components())
        if (!c->destroyPending()) targets.emplace_back(c.get());
    int calls = 0;
    for (const auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->enabled()) continue;
        // One call per component, even when it matches entries of several of its bases.
        for (const auto& e : it->second)
            if (e.call(*c)) {
                ++calls;
                break;
            }
    }
    return calls;
}

}  // namespace ink
