#pragma once
// One day of the sign-in window: "txtDay" ("Day " + day), "txtReward" (the
// gold it pays), and by its state the "imgGet" tick (Signed), the "btnCanGet"
// button (CanSign: a click signs the day and shows it again) or the
// "btnLock" button (SignLock: a click does nothing).
#include <memory>

#include "engine/scene/Object.h"

namespace ink {
class Button;
class GameObject;
class Text;
}  // namespace ink
class SignInfo;

class SignDayView {
public:
    explicit SignDayView(ink::GameObject& day);

    void SetData(std::shared_ptr<SignInfo> info);
    void OnBtnCanGetClick();
    void OnBtnLockClick() {}

    ink::GameObject* ItemGO() const { return go_.get(); }

private:
    ink::Ref<ink::GameObject> go_;
    ink::Text* txtDay_ = nullptr;
    ink::Text* txtReward_ = nullptr;
    ink::GameObject* imgGet_ = nullptr;
    ink::Button* btnCanGet_ = nullptr;
    ink::Button* btnLock_ = nullptr;
    std::shared_ptr<SignInfo> info_;
};
