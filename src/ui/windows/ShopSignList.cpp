/*
 * Builds the rows of views that the shop and sign-in windows show. Init must succeed first: it
 * finds the parent and template in the live window, then takes a copy of the template's
 * description from the layout. Show makes missing views from that copy, hides the surplus and has
 * Place position the rest. Views are kept between calls, so a later Show reuses them in the same
 * order.
 */
#include "src/ui/windows/ShopSignList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/data/LocalAssetMgr.h"
#include "src/data/TableText.h"

namespace {
// Walks down one name at a time, taking the first child that matches. The result points into
// `root` and lives no longer than it, so Init copies it before its hold on the layout ends.
const ink::ObjectDesc* FindDesc(const ink::ObjectDesc& root, std::string_view path) {
    const ink::ObjectDesc* at = &root;
    for (std::string_view part : tabletext::Split(path, '/')) {
        auto it = std::find_if(at->children.begin(), at->children.end(),
                               [&](const ink::ObjectDesc& c) { return c.name == part; });
        if (it == at->children.end()) return nullptr;
        at = &*it;
    }
    return at;
}
}  // namespace

bool ShopSignList::Init(ink::GameObject& window, std::string_view windowName, std::string_view parentPath,
                        std::string_view templateName) {
    where_ = std::string(windowName);
    const std::string templatePath = std::string(parentPath) + "/" + std::string(templateName);
    ink::Transform* parent = window.transform().Find(parentPath);
    ink::Transform* tmpl = window.transform().Find(templatePath);
    if (!parent || !tmpl) {
        ink::Log::Error(where_ + ": no " + (parent ? templatePath : std::string(parentPath)) + " in its layout");
        return false;
    }
    parent_ = &parent->gameObject();
    template_ = &tmpl->gameObject();
    template_->SetActive(false);
    std::shared_ptr<ink::Prefab> layout = LocalAssetMgr::Instance().Load_UI(windowName);
    const ink::ObjectDesc* desc = layout ? FindDesc(layout->root, templatePath) : nullptr;
    if (!desc) {
        ink::Log::Error(where_ + ": the layout has no template " + templatePath + " to copy");
        return false;
    }
    templateDesc_ = *desc;
    templateDesc_.active = true;
    ready_ = true;
    return true;
}

ink::GameObject* ShopSignList::templateObject() const { return template_.get(); }

std::vector<ink::GameObject*> ShopSignList::Show(size_t count) {
    std::vector<ink::GameObject*> shown;
    if (!ready_ || !parent_) return shown;
    // References whose object is gone read as null; dropping them lets the loop below make new
    // views in their stead.
    std::erase_if(views_, [](const ink::Ref<ink::GameObject>& v) { return !v; });
    while (views_.size() < count) {
        ink::GameObject* copy = ink::InstantiateDesc(templateDesc_, &parent_->transform(), where_ + " list");
        if (!copy) break;
        copy->SetName(templateDesc_.name + std::to_string(views_.size() + 1));  // "item1", "item2", ...
        views_.push_back(copy);
    }
    for (size_t i = 0; i < views_.size(); ++i) {
        ink::GameObject* v = views_[i].get();
        const bool on = i < count;
        v->SetActive(on);
        if (!on) continue;
        Place(*v, i, count);
        shown.push_back(v);
    }
    return shown;
}

void ShopSignList::Place(ink::GameObject& view, size_t index, size_t count) const {
    auto* rt = view.GetComponent<ink::RectTransform>();
    auto* tmpl = template_ ? template_->GetComponent<ink::RectTransform>() : nullptr;
    auto* parent = parent_ ? parent_->GetComponent<ink::RectTransform>() : nullptr;
    if (!rt || !tmpl || !parent) return;
    const ink::Vec2 first = tmpl->anchoredPosition();
    const ink::Vec2 cell = tmpl->size();
    const float gap = std::max(0.0f, first.x);
    const float width = parent->size().x;
    // n cells need n * cell + (n - 1) * gap, hence the extra gap on the width: 320 wide with cells
    // of 100 and a gap of 10 gives 330 / 110 = 3 to a row. A parent narrower than one cell still
    // gets 1, which keeps the divisions below off zero.
    const size_t perRow = std::max<size_t>(1, static_cast<size_t>(std::floor((width + gap) / (cell.x + gap))));
    const size_t row = index / perRow, col = index % perRow;
    // Index is below count, so the subtraction can't wrap. With 5 views, 3 to a row, index 4 is
    // row 1, col 1 and its row holds 2: 210 wide, so left is (320 - 210) / 2 = 55 and x is 55 +
    // 110 = 165.
    const size_t inRow = std::min(perRow, count - row * perRow);
    const float rowWidth = inRow * cell.x + (inRow - 1) * gap;
    const float left = std::max(0.0f, (width - rowWidth) / 2);
    rt->SetAnchoredPosition({left + col * (cell.x + gap), first.y - row * (cell.y + gap)});
}
