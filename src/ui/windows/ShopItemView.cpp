/*
 * Fills one shop card from a ShopItemInfo and passes taps on to the shop. The constructor looks up
 * the card's parts once, and SetData can then be called repeatedly to show another item or a new
 * state. The item's state decides everything visible: icon opacity, label, lock and in-use marks.
 * OnClick reads the same state to choose between using and unlocking.
 */
#include "src/ui/windows/ShopItemView.h"

#include <string>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/game/meta/ShopMgr.h"
#include "src/support/Util.h"

namespace {
// The ink of each item, by its place in the shop (the icon is tinted with it).
const ink::Color kInks[] = {
    {0.16f, 0.42f, 1.0f, 1}, {0.2f, 0.74f, 0.34f, 1}, {0.93f, 0.22f, 0.16f, 1}, {0.62f, 0.3f, 0.86f, 1},
    {1.0f, 0.55f, 0.15f, 1}, {0.1f, 0.7f, 0.72f, 1},  {1.0f, 0.78f, 0.15f, 1},  {0.2f, 0.2f, 0.24f, 1},
};
const ink::Color kInk{0.06f, 0.08f, 0.18f, 1};

// The labels draw plain text: a progress text "<color=#RRGGBB>v</color>/n"
// becomes "v/n" drawn in that colour.
std::string PlainProgress(const std::string& text, ink::Color& color) {
    // Set first, so that each early return below leaves the text unchanged and in the default ink.
    color = kInk;
    const std::string open = "<color=#", close = "</color>";
    if (text.rfind(open, 0) != 0) return text;
    const size_t end = text.find('>');
    const size_t closeAt = text.find(close);
    // The prefix has 8 characters, so '>' must be at index 14, which leaves exactly six characters
    // for the colour.
    if (end == std::string::npos || closeAt == std::string::npos || end != open.size() + 6) return text;
    // "<color=#FF0000>3</color>/10" gives rgb 0xFF0000, the colour (0.75, 0, 0) and the text
    // "3/10". Green is darkened more than the others, to 0.62.
    const unsigned long rgb = std::stoul(text.substr(open.size(), 6), nullptr, 16);
    // Darkened a little: pure green and red are hard to read on the pale card.
    color = {((rgb >> 16) & 255) / 255.0f * 0.75f, ((rgb >> 8) & 255) / 255.0f * 0.62f, (rgb & 255) / 255.0f * 0.75f, 1};
    return text.substr(end + 1, closeAt - end - 1) + text.substr(closeAt + close.size());
}

ink::GameObject* Part(ink::GameObject& card, std::string_view name) {
    ink::Transform* t = card.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

ShopItemView::ShopItemView(ink::GameObject& card) : go_(&card) {
    icon_ = Util::GetChildControl<ink::Image>(&card, "imgIcon");
    txtDesc_ = Util::GetChildControl<ink::Text>(&card, "txtDesc");
    txtProgress_ = Util::GetChildControl<ink::Text>(&card, "txtProgress");
    imgLock_ = Part(card, "imgLock");
    imgInUse_ = Part(card, "imgInUse");
    // The button is given this view's address, so the view must stay in place while the card can
    // be tapped.
    if (auto* button = card.GetComponent<ink::Button>()) button->onClick.AddListener(this, &ShopItemView::OnClick);
}

void ShopItemView::SetData(std::shared_ptr<ShopItemInfo> info) {
    info_ = std::move(info);
    // With no item the card keeps its previous look, and OnClick ignores taps.
    if (!info_) return;
    // Must come before itemState is read, or the card would show the state from the previous
    // refresh.
    info_->Refresh();
    const ShopItemState state = info_->itemState;
    if (icon_) {
        const auto& ids = ShopMgr::Instance().itemInfoList;
        size_t place = 0;
        while (place < ids.size() && ids[place] != info_) ++place;
        // The tints repeat after eight items: place 9 gives 9 % 8 = 1, the green. An item that is
        // not in the list gets the list's size as its place and still a valid tint.
        ink::Color ink = kInks[place % std::size(kInks)];
        if (state == ShopItemState::Lock) ink.a = 0.45f;
        icon_->color = ink;
    }
    if (txtDesc_) txtDesc_->SetText(info_->GetDesc());
    if (txtProgress_) {
        ink::Color color;
        std::string text = state == ShopItemState::Lock ? PlainProgress(info_->GetProgress(), color) : std::string();
        if (state == ShopItemState::InUse) text = "IN USE";
        else if (state == ShopItemState::CanUse) text = "USE";
        // For a locked item PlainProgress has already set the colour through its reference
        // parameter; the other states have not set one yet.
        if (state != ShopItemState::Lock) color = kInk;
        txtProgress_->SetText(std::move(text));
        txtProgress_->color = color;
    }
    if (imgLock_) imgLock_->SetActive(state == ShopItemState::Lock);
    if (imgInUse_) imgInUse_->SetActive(state == ShopItemState::InUse);
}

// A tap on the item already in use does nothing. The card is not redrawn here; its look changes
// with the next SetData.
void ShopItemView::OnClick() {
    if (!info_) return;
    if (info_->itemState == ShopItemState::CanUse)
        ShopMgr::Instance().SetUseItemId(info_->Id());
    else if (info_->itemState == ShopItemState::Lock)
        info_->TryUnLockItem();
}
