#pragma once
// One start point of the current layout: its scene object and whether a stroke
// has taken it (started or ended on it). The gate manager owns the views; the
// line drawing reads IsOnPoint through PointMgr::GetItemView.
#include "engine/scene/GameObject.h"

class PointItemView {
public:
    explicit PointItemView(ink::GameObject* go) : ItemGO(go) {}

    void SetOnPoint(bool isOnPoint) { IsOnPoint = isOnPoint; }

    ink::Ref<ink::GameObject> ItemGO;
    bool IsOnPoint = false;
};
