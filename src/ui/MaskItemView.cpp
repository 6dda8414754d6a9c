#include "src/ui/MaskItemView.h"

#include "engine/scene/GameObject.h"

MaskItemView::MaskItemView(ink::GameObject* itemGO) : ItemGO(itemGO) {}

void MaskItemView::SetData(ink::Transform& window) {
    ink::GameObject* go = ItemGO.get();
    if (!go) return;
    go->SetLayer(window.gameObject().layer());
    go->SetName("Mask");
    go->transform().SetParent(window.parent(), false);
    // From the end, so the window's index below is where it stands now whether
    // the mask was under this parent before or not.
    go->transform().SetAsLastSibling();
    int index = window.GetSiblingIndex();
    go->transform().SetSiblingIndex(index);
    window.SetSiblingIndex(index + 1);
    State = UIMaskState::Use;
    go->SetActive(true);
}

void MaskItemView::ClearData() {
    State = UIMaskState::None;
    if (ink::GameObject* go = ItemGO.get()) go->SetActive(false);
}
