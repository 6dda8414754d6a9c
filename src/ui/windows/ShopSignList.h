#pragma once
// The list part shared by the shop and sign-in windows: views made from a
// hidden template child of the window, laid out in rows under a list parent.
//
// On every rebuild the first views are reused, missing ones are copied from
// the template (the template's own description in the window's layout, so a
// copy starts as the template was authored), and views beyond the count are
// hidden. Copies are named after the template with their place from 1
// ("item1", "item2", ...), so input scripts can click them by path. Views are
// placed row by row, as many to a row as fit the parent with
// the template's left offset as the gap, each row centred, the first row where the
// template sits.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Resource.h"
#include "engine/scene/Object.h"

namespace ink {
class GameObject;
class Transform;
}  // namespace ink

class ShopSignList {
public:
    // Finds the list parent and the template at `parentPath` and
    // `parentPath + "/" + templateName` of `window`, and the template's
    // description in the layout "ui/Win_" + `windowName`. Logs what is missing.
    bool Init(ink::GameObject& window, std::string_view windowName, std::string_view parentPath,
              std::string_view templateName);

    // Makes sure `count` views are shown and returns their objects in order
    // (the rest hidden); a view that could not be made is left out.
    std::vector<ink::GameObject*> Show(size_t count);

    ink::GameObject* templateObject() const;

private:
    void Place(ink::GameObject& view, size_t index, size_t count) const;

    ink::Ref<ink::GameObject> parent_;
    ink::Ref<ink::GameObject> template_;
    ink::ObjectDesc templateDesc_;
    bool ready_ = false;
    std::string where_;
    std::vector<ink::Ref<ink::GameObject>> views_;
};
