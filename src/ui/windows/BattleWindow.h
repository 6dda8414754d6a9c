#pragma once
// The battle screen's heads-up display: soldier and enemy counts, the king's
// health bar and the level's gold. Everything it shows arrives as messages,
// handled only while the window is open.
#include "src/framework/MsgArg.h"
#include "src/ui/BaseWindowWrapper.h"

namespace ink {
class GameObject;
class Image;
class Text;
}

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
public:
    static constexpr const char* kClassName = "BattleWindow";

    ink::GameObject* handGO = nullptr;          // "hand"
    ink::Text* txtSoldierCount = nullptr;       // "imgSoldier/txtSoldierCount"
    ink::Text* txtEnemyCount = nullptr;         // "imgEnemy/txtEnemyCount"
    ink::Image* imgKingHP = nullptr;            // "imgKingHP"
    ink::GameObject* enemyCountGO = nullptr;    // "imgEnemy"
    ink::GameObject* soldierCountGO = nullptr;  // "imgSoldier"
    ink::GameObject* kingHPGO = nullptr;        // "imgKingHP"
    ink::Text* txtGold = nullptr;               // "fraction/txtGold"

    void InitCtrl() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnEnemyCountChange(MsgArgs args);
    void OnSoldierCountChange(MsgArgs args);
    void OnKingHPChange(MsgArgs args);
    void OnHideUI();
    void OnGoldChange(MsgArgs args);
    void OnToNextPhase();
    void OnMoveOver();
    void OnShowKingHP();

private:
    void ShowPanels(bool counts, bool kingHP);
};
