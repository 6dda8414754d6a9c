#pragma once
// The battle screen's heads-up display: soldier and enemy counts, the king's
// health bar and the level's gold. Everything it shows arrives as messages,
// handled only while the window is open, except the counts it reads from the
// soldier and enemy managers when it opens and when the camera reaches a phase.
// It also moves the first-play guide's pointing hand.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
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
    ink::Tween moveTweener;                     // the hand's current move; none before the first

    // The hand's pass, in the UI camera's world units (fixed places on screen
    // whatever the window's size).
    static inline const ink::Vec3 HAND_FROM{-1.0f, -2.6f, 100.0f};
    static inline const ink::Vec3 HAND_TO{1.7f, -1.4f, 100.0f};
    static constexpr float HAND_MOVE_TIME = 1.5f;

    void InitCtrl() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnEnemyCountChange(MsgArgs args);
    void OnSoldierCountChange(MsgArgs args);
    void OnKingHPChange(MsgArgs args);
    void OnHideUI();
    void OnGoldChange(MsgArgs args);
    // Shows the hand at HAND_FROM and moves it to HAND_TO in unscaled time (it
    // moves while the guide has frozen the game); posts GuideReplay when there.
    void OnHandMove();
    // Hides the hand, stops its move without completing it (no GuideReplay) and
    // sets the time scale back to 1.
    void OnClearHand();
    void OnToNextPhase();
    void OnMoveOver();
    void OnShowKingHP();

private:
    void ShowPanels(bool counts, bool kingHP);
};
