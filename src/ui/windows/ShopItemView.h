#pragma once
// One item of the shop window: its card shows the item's ink, its description
// and unlock progress, and a lock or in-use badge. The card is a button:
// clicking a usable item puts it in use; clicking a locked one tries to unlock
// it (which, when its condition holds, unlocks it through the shop manager).
#include <memory>

#include "engine/scene/Object.h"

namespace ink {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace ink
class ShopItemInfo;

class ShopItemView {
public:
    // Finds the card's parts ("imgIcon", "txtDesc", "txtProgress", "imgLock",
    // "imgInUse") and listens to its button.
    explicit ShopItemView(ink::GameObject& card);

    // Refreshes the record and shows it.
    void SetData(std::shared_ptr<ShopItemInfo> info);
    void OnClick();

    ink::GameObject* ItemGO() const { return go_.get(); }
    const std::shared_ptr<ShopItemInfo>& info() const { return info_; }

private:
    ink::Ref<ink::GameObject> go_;
    ink::Image* icon_ = nullptr;
    ink::Text* txtDesc_ = nullptr;
    ink::Text* txtProgress_ = nullptr;
    ink::GameObject* imgLock_ = nullptr;
    ink::GameObject* imgInUse_ = nullptr;
    std::shared_ptr<ShopItemInfo> info_;
};
