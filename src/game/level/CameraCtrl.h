#pragma once
// Places and moves the game's one camera by tweens of its position:
//   Refresh (every level load)  jump to the layout's "CameraPos1" and stop an
//                               unfinished phase move (its end messages are lost);
//   ToNextPhase                 glide to "CameraPos<phase>" in 2 s (out-sine),
//                               posting ClearPoint every update, then ClearPoint,
//                               CreatePoint, MoveOver at the end; a running
//                               phase move is killed first (no end messages);
//   CameraMove (door explodes)  glide to the "CameraMovePos" taken at Init from
//                               the first loaded layout (kept for every level);
//   SmashFloor                  shake vertically for 1 s, 0.5 at the boss's full
//                               25 hit points, shrinking with them.
// The door move and the shakes are not stored, so Refresh does not stop them.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "src/framework/Singleton.h"

class CameraCtrl : public Singleton<CameraCtrl> {
public:
    static constexpr const char* kClassName = "CameraCtrl";
    static constexpr float MOVE_TIME = 2.0f;
    static constexpr float SHAKE_TIME = 1.0f;
    static constexpr float BOSS_FULL_HP = 25.0f;
    static constexpr float SHAKE_AT_FULL_HP = 0.5f;

    void Init();
    void Refresh();
    void Clear();

    void OnCameraMove();
    void OnToNextPhase();
    void OnSmashFloor();

    // Where the next phase is read from (the soldier manager's current phase,
    // already advanced when ToNextPhase is posted) and the boss's current hit
    // points. The army and opposition managers set these when they start; until
    // then ToNextPhase and SmashFloor log an error and leave the camera alone.
    static void SetPhaseSource(std::function<int()> curPhase);
    static void SetBossHPSource(std::function<float()> bossHP);

    ink::Transform* CameraTF() const { return cameraGO_ ? &cameraGO_->transform() : nullptr; }
    const ink::Vec3& CameraMovePos() const { return cameraMovePos; }
    const ink::Tween& PhaseTweener() const { return tweener; }

private:
    void InitMsg();
    void ClearMsg();

    ink::Ref<ink::GameObject> cameraGO_;  // the main camera's object (its transform is moved)
    ink::Vec3 cameraMovePos{0, 0, 0};
    ink::Tween tweener;
};
