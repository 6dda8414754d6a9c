#pragma once
// The player's army: spawn positions taken from the drawn line, batches of
// soldiers created along it (one every CREATE_TIME), the number-changing gates,
// soldiers leaving the field, the count shown to the player, the phase counter
// of the level and the king.
//
// Others read the army through the properties below (enemies pick soldiers
// from ItemList and the king; the line cut reads GetLineIndex; the camera and
// the drawing area read curPhase). Everything else arrives as messages.
//
// Ownership: ItemList owns the living soldiers' views; a soldier leaves the
// list the moment it falls, robs or is removed, and its view lives on only
// while a delayed action or tween holds it. Soldier objects belong to the
// object pool under "Soldier".
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"
#include "src/game/army/KingItemView.h"
#include "src/game/army/SodierView.h"

class SoldierMgr : public Singleton<SoldierMgr> {
public:
    static constexpr const char* kClassName = "SoldierMgr";
    static constexpr float CREATE_TIME = 0.06f;        // seconds between two soldiers of a batch
    static constexpr float MIN_SPAWN_GAP = 0.7f;       // accepted spawn positions are at least this far apart
    static constexpr float LINE_CONSUME_DELAY = 0.4f;  // ClearLittleLine follows each soldier by this
    static constexpr float FALL_TIME = 1.7f;           // a struck soldier lies as a ragdoll this long
    static constexpr float WIN_DELAY = 0.5f;           // LevelOver after the last robber's clean-up
    static constexpr const char* POOL_KEY = "Soldier";
    static constexpr const char* TEMPLATE_NAME = "SoldierItem";
    static constexpr const char* ARMY_MATERIAL = "Materials/Army";
    static constexpr const char* KING_PATH = "we/King";

    using SoldierList = std::vector<std::shared_ptr<SodierView>>;

    // Start-up: loads the army material, registers the thirteen handlers.
    void Init();
    // Every level load, after the new layout exists: phases, phase 1, a new
    // king, count 0, no spawn positions.
    void Refresh();
    void InitMsg();
    void ClearMsg();

    // The first living soldier whose object is `go`, or null.
    SodierView* GetItem(const ink::GameObject* go) const;
    std::shared_ptr<SodierView> GetItemPtr(const ink::GameObject* go) const;
    // Line sample count recorded for spawn position n (1-based), else 0.
    int GetLineIndex(int n) const;

    const SoldierList& ItemList() const { return itemList; }
    int Phase() const { return m_phase; }
    int curPhase() const { return m_curPhase; }
    KingItemView* KingItem() const { return kingItem.get(); }
    int CurSoldierCount() const { return m_curSoldierCount; }
    const std::vector<ink::Vec3>& SoldierCreatePosList() const { return soldierCreatePosList; }
    const std::map<int, int>& posDic() const { return m_posDic; }
    const std::shared_ptr<ink::Material>& mtrArmy() const { return m_mtrArmy; }

    // Message handlers, in registration order.
    void OnAddSoldierCreatePos(MsgArgs args);
    void OnCreateSoldier();
    void OnClearCreatePos();
    void OnSoldierDown(MsgArgs args);
    void OnCreateTruncation(MsgArgs args);
    void OnClearSoldier();
    void OnKingExplored();
    void OnToDouble();
    void OnToHalve();
    void OnPlus(MsgArgs args);
    void OnNextPhase(MsgArgs args);
    void OnSubtract(MsgArgs args);
    void OnClearOneSoldier(MsgArgs args);

private:
    friend class Singleton<SoldierMgr>;
    SoldierMgr() = default;

    void SetCurSoldierCount(int value);
    void SyncCount() { SetCurSoldierCount(static_cast<int>(itemList.size())); }
    void DropKing();
    // A new soldier from the pool at `pos`, appended to ItemList.
    SodierView* AddSoldier(const ink::Vec3& pos, bool isCopy);
    void Remove(const SodierView* view);
    bool LevelIsOver() const;
    // After the final batch, an army gone to zero by other ways than robbing
    // ends the level as lost, once.
    void CheckFinalArmyGone();
    void ScheduleLevelOver();

    ink::Routine CreateBatch();
    ink::Routine CountedRemoval(int count);
    ink::Routine ClearAll();

    SoldierList itemList;
    std::shared_ptr<ink::Prefab> soldierTemplate;
    std::vector<ink::Vec3> soldierCreatePosList;
    std::map<int, int> m_posDic;
    int m_phase = 0;
    int m_curPhase = 0;
    std::shared_ptr<KingItemView> kingItem;
    std::shared_ptr<ink::Material> m_mtrArmy;
    int m_curSoldierCount = 0;
    bool finalBatchDone = false;  // the final stroke's batch has ended in this level
    int levelOverScheduledFor = 0;  // level generation whose LevelOver is already scheduled
    int levelGeneration = 0;        // bumped by every Refresh
};
