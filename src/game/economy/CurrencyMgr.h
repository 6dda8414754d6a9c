#pragma once
// The gold earned in the level being played. It is not saved: every level build
// (LevelMgr::LoadLevel -> Refresh) sets it back to 0, and soldiers add to it one
// piece at a time through AddGold (a coin, a robbed house). Every assignment of
// Gold posts GoldChange [new - old, new], which the battle screen shows; the
// result screen reads Gold at the end of the level.
#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr const char* kClassName = "CurrencyMgr";

    // Start-up: registers the AddGold handler for the whole run.
    void Init() { InitMsg(); }
    void Clear() { ClearMsg(); }
    // A new level: Gold := 0 (posts GoldChange [-old, 0]).
    void Refresh() { SetGold(0); }

    int Gold() const { return m_gold; }
    void SetGold(int value);

    // AddGold [int amount]: Gold := Gold + amount, held within the int range.
    void OnAddGold(MsgArgs args);

private:
    void InitMsg();
    void ClearMsg();

    int m_gold = 0;
};
