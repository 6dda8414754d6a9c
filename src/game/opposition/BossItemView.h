#pragma once
// The boss: rises at the layout's "BossPos" when the soldier manager calls for
// it (CreateBoss), smashes the floor every `interval` seconds once the final
// batch is out (CreateFinalSoldierOver), shrinks with every soldier that rams
// it (HitBoss) and falls on the 18th ram (SoldierSearchDoor, BossDown).
//
// Every ram also schedules the army check a second later: when no soldier is
// left and the level is not over, the level is lost (even when that ram felled
// the boss). The check belongs to the level it was scheduled in: it does
// nothing once another level has been loaded.
//
// Owned by the enemy manager (BossItem); dropped on BossDown and by the next
// level's Refresh. Clear destroys the boss's object and unregisters both
// handlers; Clear twice does nothing, and a cleared boss never acts again.
#include <memory>

#include "src/framework/MsgReceiver.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace ink {
class Animator;
}
class TriggerProxy;

class BossItemView : public std::enable_shared_from_this<BossItemView>, public MsgReceiver {
public:
    static constexpr const char* kClassName = "BossItemView";
    static constexpr float MAX_HP = 25.0f;
    static constexpr float HIT_FLY_DIS = 3.0f;  // distance scale of a soldier thrown by the smash
    static constexpr float RISE_TIME = 0.5f;
    static constexpr float ARMY_CHECK_TIME = 1.0f;
    static constexpr float MIN_SCALE_RATIO = 0.33f;  // at or under this share of MAX_HP the boss stops shrinking

    static std::shared_ptr<BossItemView> Create(ink::GameObject* go);

    BossItemView(const BossItemView&) = delete;
    BossItemView& operator=(const BossItemView&) = delete;
    ~BossItemView();

    // The smash rhythm; called by the frame driver before the enemies.
    void m_Update();
    void Clear();

    ink::GameObject* ItemGO() const { return itemGO_.get(); }
    float HP = MAX_HP;
    bool IsStart() const { return isStart_; }
    bool IsCleared() const { return cleared_; }
    const ink::Vec3& StartScale() const { return startScale_; }
    float interval = 2.75f;

    void OnHitBoss();
    void OnCreateFinalSoldierOver();

private:
    BossItemView() = default;
    void Init(ink::GameObject* go);

    ink::Ref<ink::GameObject> itemGO_;
    ink::Ref<ink::Animator> anim_;
    ink::Ref<TriggerProxy> triggerProxy_;
    ink::Vec3 startScale_{1, 1, 1};
    ink::Tween riseTween_;
    bool isStart_ = false;
    bool cleared_ = false;
    float timer_ = 999;
};
