// The JSON resource loader on any file contents: templates, scenes, materials
// and plain JSON data, each loaded by path as the game loads its assets.
#include "engine/resources/Resources.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inkfuzz::QuietLog();
    static const bool rooted = [] {
        ink::Resources::SetRoot(inkfuzz::Scratch());
        return true;
    }();
    (void)rooted;
    inkfuzz::WriteFile(inkfuzz::Scratch() / "Fuzzed.json", data, size);
    ink::Resources::ClearCache();
    std::shared_ptr<ink::Resource> res = ink::Resources::LoadAny("Fuzzed");
    if (auto prefab = std::dynamic_pointer_cast<ink::Prefab>(res)) {
        // Walk the tree the way instantiation does.
        size_t objects = 0;
        std::vector<const ink::ObjectDesc*> todo{&prefab->root};
        while (!todo.empty()) {
            const ink::ObjectDesc* d = todo.back();
            todo.pop_back();
            ++objects;
            for (const auto& c : d->children) todo.push_back(&c);
        }
        (void)objects;
    }
    return 0;
}
