#pragma once
// The player manager has no state of its own: start-up calls Init and every
// battle calls StartBattle; both do nothing. It stays so the start-up order
// and the battle start keep their fixed shape.
#include "src/framework/Singleton.h"

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    static constexpr const char* kClassName = "PlayerMgr";

    void Init() {}
    void Clear() {}
    void InitMsg() {}
    void ClearMsg() {}
    void StartBattle() {}
    void OnUpdate() {}
};
