#pragma once
// Lays out, inside the current phase's drawing area, what a stroke is drawn
// across: two start points, the coins and the gates (doubling, halving, +5,
// +10, -10), and keeps the start points' taken/free state for the line drawing.
//
//   CreatePoint   a fresh layout: start points, coins, then the gates, placed by
//                 the rules of gates::LayOut from the drawing area's rectangle;
//                 the first level of a run (LogLevel 1) uses the fixed first-play
//                 layout without gates and posts FirstGuide 0.2 s later
//   SetOnPoint    [object, flag] marks the start point of that object
//   RefreshPoint  frees both start points (an abandoned stroke)
//   ClearPoint    returns every start point, coin and gate to the pool
//
// Objects come from the keyed pool and go back to it by deactivation; a soldier
// that collects a coin or gate deactivates it itself, so clearing an already
// collected object is harmless. A layout asked for while one is still on the
// field is laid out beside it (the old start points stay first in ItemList).
#include <memory>
#include <vector>

#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"
#include "src/game/gates/PointItemView.h"
#include "src/game/gates/PointLayout.h"

class PointMgr : public Singleton<PointMgr> {
public:
    static constexpr const char* kClassName = "PointMgr";
    static constexpr float FIRST_GUIDE_DELAY = 0.2f;  // seconds after the first-play layout

    // Loads the templates and registers the handlers. Also starts a run: the
    // first-play layout is due again and no layout is on the field.
    void Init();
    void SetData();
    // Every level load: two coins per layout again (the final stretch raises it to 4).
    void Refresh() { coinCount = 2; }
    void ClearMsg();

    // The view of the start point whose object is `pointGO`, or nullptr.
    PointItemView* GetItemView(const ink::GameObject* pointGO) const;

    void CreatePoint();

    // The current layout, in creation order, for the runner's targets and the
    // snapshot: start points, coins and gates still on the field (active).
    const std::vector<std::shared_ptr<PointItemView>>& ItemList() const { return _itemList; }
    std::vector<ink::GameObject*> LiveCoins() const;
    std::vector<ink::GameObject*> LiveGates() const;

    int coinCount = 2;
    int multiplicationCount = 1;
    int halveCount = 1;
    int plus5MaxCount = 2;
    int plus10MaxCount = 1;
    int subtract10MaxCount = 1;

private:
    void InitMsg();
    void OnCreatePoint();
    void OnSetOnPoint(MsgArgs args);
    void OnRefreshPoint();
    void OnClearPoint();

    // The placing steps, in this order, over one computed layout.
    void CreateStartPoints(const gates::PointLayout& layout, bool firstPlay);
    void CreateCoin(const gates::PointLayout& layout, bool firstPlay);
    void CreateGates(const gates::PointLayout& layout);

    bool IsFirstPlay() const;
    ink::GameObject* Place(const char* key, const std::shared_ptr<ink::Prefab>& prefab, const ink::Vec3& position,
                           const ink::Vec3& euler);
    void WarnIfExhausted(const gates::Placed& placed, const std::string& item) const;

    bool isFisrt = true;
    std::vector<std::shared_ptr<PointItemView>> _itemList;
    std::vector<ink::Ref<ink::GameObject>> coinList;
    ink::Ref<ink::GameObject> multiplication;
    ink::Ref<ink::GameObject> halve;
    std::vector<ink::Ref<ink::GameObject>> plus5List;
    std::vector<ink::Ref<ink::GameObject>> plus10List;
    std::vector<ink::Ref<ink::GameObject>> subtract10List;
    // Positions later gates keep their distance from: random start points and gates.
    std::vector<ink::Ref<ink::GameObject>> allPointList;

    std::shared_ptr<ink::Prefab> pointTemplate;
    std::shared_ptr<ink::Prefab> coinTemplate;
    std::shared_ptr<ink::Prefab> multiplicationTemplate;
    std::shared_ptr<ink::Prefab> halveTemplate;
    std::shared_ptr<ink::Prefab> plus5Template;
    std::shared_ptr<ink::Prefab> plus10Template;
    std::shared_ptr<ink::Prefab> subtract10Template;
};
