#pragma once
// The result screen: the win or the lose part with its title, the gold of the
// level counted up one per frame, and Next (LevelUp) or Replay (Replay), each
// followed by the switch back to the main state.
#include <functional>

#include "engine/time/Routine.h"
#include "src/ui/BaseWindowWrapper.h"

namespace ink {
class Button;
class GameObject;
class Text;
}

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
public:
    static constexpr const char* kClassName = "GameOverWindow";

    ink::GameObject* view_WinView = nullptr;  // "Root/View_WinView"
    ink::GameObject* view_LoseView = nullptr; // "Root/View_LoseView"
    ink::Text* txtTile = nullptr;             // "Root/title/txtTitle"
    ink::Button* btnNext = nullptr;           // "btnNext" under the win part
    ink::Button* btnReplay = nullptr;         // "btnReplay" under the lose part
    ink::Text* txtGold = nullptr;             // "fraction/txtGold" under the win part

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnBtnNextClick();
    void OnBtnReplayClick();
    // Counts the gold text 0, 1, ... up to the level's gold, one value a frame,
    // reading the gold anew at every step.
    ink::Routine GoldAnim();

    // Where the screen reads the gold earned in the level (the gold manager's
    // Gold); unset, the level reads as earning none. The outcome itself comes
    // from the level manager's current level.
    static void SetGoldSource(std::function<int()> gold);
};
