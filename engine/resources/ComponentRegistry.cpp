/*
 * Keeps one table from component type name to factory, which Add fills and Create and Has search.
 */
#include "engine/resources/ComponentRegistry.h"

#include <map>

namespace ink {
namespace {
// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
    return t;
}
}  // namespace

// Adding a name again replaces its earlier factory.
void ComponentRegistry::Add(std::string name, Factory factory) { Table()[std::move(name)] = std::move(factory); }

Component* ComponentRegistry::Create(std::string_view name, GameObject& go) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    return it->second(go);
}

bool ComponentRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

}  // namespace ink
