#pragma once
// The king of the current level: stands at the layout's "KingPos<phase>", walks
// to the next phase's spot on ToNextPhase, takes enemy blows (BeHarmed) and
// bursts at 0 hit points, which loses the level.
//
// Made by the soldier manager on every level load and dropped (Clear) when it
// bursts, when the door bursts and when the army is removed for the final
// stretch. A dropped king never acts again: its handlers are gone and its walk
// is killed, so a walk of an old phase or level never posts into a new one.
#include <memory>

#include "src/framework/MsgReceiver.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "src/framework/MsgArg.h"

namespace ink {
class Animator;
}

class KingItemView : public std::enable_shared_from_this<KingItemView>, public MsgReceiver {
public:
    static constexpr const char* kClassName = "KingItemView";
    static constexpr float MAX_HP = 8.0f;
    static constexpr float WALK_TIME = 4.5f;  // seconds from one phase spot to the next
    static constexpr const char* KING_POS = "KingPos";  // + phase number

    // Places `go` at "KingPos" of the soldier manager's current phase, full
    // health, and registers BeHarmed and ToNextPhase.
    static std::shared_ptr<KingItemView> Create(ink::GameObject* go);

    KingItemView(const KingItemView&) = delete;
    KingItemView& operator=(const KingItemView&) = delete;
    ~KingItemView();

    // Unregisters the handlers and kills the walk; the scene object stays. Twice does nothing.
    void Clear();

    ink::GameObject* ItemGO() const { return itemGO_.get(); }
    float HP() const { return hp_; }
    bool IsCleared() const { return cleared_; }
    const ink::Tween& Tweener() const { return tweener_; }

    void OnBeHarmed(MsgArgs args);
    void OnToNextPhase();

    // World position of the layout's "KingPos<phase>"; false when it is missing.
    static bool PhasePosition(int phase, ink::Vec3& out);

private:
    KingItemView() = default;
    void InitMsg();
    void ClearMsg();

    ink::Ref<ink::GameObject> itemGO_;
    ink::Animator* anim_ = nullptr;
    float hp_ = MAX_HP;
    ink::Tween tweener_;
    bool cleared_ = false;
};
