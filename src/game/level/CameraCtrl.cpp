/*
 * Moves the main camera in answer to three posted messages and places it on every level load.
 * Target points are looked up by name in the current level's layout, while the phase number and
 * the boss's hit points come through functions that other managers hand over. Refresh runs before
 * Init the first time, so the message handlers and the stored camera object exist only from Init
 * on. A handler without its camera or its source returns without moving anything.
 */
#include "src/game/level/CameraCtrl.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "src/framework/Send.h"
#include "src/game/level/LevelMgr.h"

namespace {
struct Sources {
    std::function<int()> curPhase;
    std::function<float()> bossHP;
};
// Built on first use, so the static setters work whether or not the controller has been
// initialised.
Sources& S() {
    static Sources sources;
    return sources;
}

// The named direct child of the current layout, or nullptr (logged).
ink::Transform* LayoutPoint(const std::string& name) {
    // During a load CurLevelInfo already names the new layout, so points of the old one are not
    // picked up.
    LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    ink::GameObject* layout = info ? info->ItemGO() : nullptr;
    if (!layout) {
        ink::Log::Error("CameraCtrl: no level layout to find \"" + name + "\" in");
        return nullptr;
    }
    ink::Transform& tf = layout->transform();
    // Only direct children are compared, by exact name; with duplicates the first in child order
    // wins.
    for (int i = 0; i < tf.childCount(); ++i) {
        ink::Transform* child = tf.GetChild(i);
        if (child->gameObject().name() == name) return child;
    }
    ink::Log::Error("CameraCtrl: the level layout \"" + layout->name() + "\" has no child \"" + name + "\"");
    return nullptr;
}

ink::Transform* MainCameraTF() {
    ink::Camera* camera = ink::Camera::main();
    return camera ? &camera->transform() : nullptr;
}
}  // namespace

void CameraCtrl::SetPhaseSource(std::function<int()> curPhase) { S().curPhase = std::move(curPhase); }
void CameraCtrl::SetBossHPSource(std::function<float()> bossHP) { S().bossHP = std::move(bossHP); }

void CameraCtrl::InitMsg() {
    Send::RegisterMsg(SendType::CameraMove, BroadcastCallBack::Of<&CameraCtrl::OnCameraMove>(this));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&CameraCtrl::OnToNextPhase>(this));
    Send::RegisterMsg(SendType::SmashFloor, BroadcastCallBack::Of<&CameraCtrl::OnSmashFloor>(this));
}

// Passes the same handler and object pairs as InitMsg; a message added there needs its counterpart
// here.
void CameraCtrl::ClearMsg() {
    Send::UnregisterMsg(SendType::CameraMove, BroadcastCallBack::Of<&CameraCtrl::OnCameraMove>(this));
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&CameraCtrl::OnToNextPhase>(this));
    Send::UnregisterMsg(SendType::SmashFloor, BroadcastCallBack::Of<&CameraCtrl::OnSmashFloor>(this));
}

void CameraCtrl::Init() {
    InitMsg();
    if (ink::Camera* camera = ink::Camera::main())
        cameraGO_ = &camera->gameObject();
    else
        ink::Log::Error("CameraCtrl: the scene has no main camera");
    // Taken once, from the layout loaded at start-up, and used for every level.
    if (ink::Transform* point = LayoutPoint("CameraMovePos")) cameraMovePos = point->position();
}

void CameraCtrl::Clear() { ClearMsg(); }

// Runs on every level load, the first time before Init: it finds the camera
// itself rather than through cameraGO_.
void CameraCtrl::Refresh() {
    ink::Transform* camera = CameraTF();
    if (!camera) camera = MainCameraTF();
    ink::Transform* start = LayoutPoint("CameraPos1");
    if (camera && start) {
        camera->SetPosition(start->position());
        const ink::Vec3 p = camera->position();
        ink::Log::Info(fmt::format("CameraCtrl Refresh camera position ({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z));
    } else if (!camera) {
        // Only the camera is reported here, because LayoutPoint has already logged a missing start
        // point.
        ink::Log::Error("CameraCtrl: the scene has no main camera to place");
    }
    // A phase move left running would carry the camera off the start point again on its next
    // update.
    if (tweener) tweener.Kill(false);
}

void CameraCtrl::OnToNextPhase() {
    ink::Transform* camera = CameraTF();
    if (!camera) return;
    if (!S().curPhase) {
        ink::Log::Error("CameraCtrl: ToNextPhase with no phase source; the camera stays");
        return;
    }
    // Phase 2 glides to "CameraPos2"; without such a child a running move is left alone, since the
    // kill comes later.
    ink::Transform* point = LayoutPoint("CameraPos" + std::to_string(S().curPhase()));
    if (!point) return;
    // One phase move at a time: a new one ends the running one without its end
    // messages, so two phase changes in a row lay out the points once.
    if (tweener) tweener.Kill(false);
    tweener = ink::Tweens::Move(*camera, point->position(), MOVE_TIME)
                  .SetEase(ink::Ease::OutSine)
                  .OnUpdate([] { Send::SendMsg(SendType::ClearPoint); })
                  .OnComplete([] {
                      // ClearPoint has to come before CreatePoint, or it would remove the points
                      // just made.
                      Send::SendMsg(SendType::ClearPoint);
                      Send::SendMsg(SendType::CreatePoint);
                      Send::SendMsg(SendType::MoveOver);
                  });
}

void CameraCtrl::OnCameraMove() {
    ink::Transform* camera = CameraTF();
    if (!camera) return;
    ink::Tweens::Move(*camera, cameraMovePos, MOVE_TIME).SetEase(ink::Ease::OutSine);
}

void CameraCtrl::OnSmashFloor() {
    ink::Transform* camera = CameraTF();
    if (!camera) return;
    if (!S().bossHP) {
        ink::Log::Error("CameraCtrl: SmashFloor with no boss hit points source; no shake");
        return;
    }
    // The shake follows the hit points linearly: 25 give 25 * 0.5 / 25 = 0.5, and 10 give 0.2.
    // Only y is set, so the camera does not shake sideways.
    const float strength = S().bossHP() * SHAKE_AT_FULL_HP / BOSS_FULL_HP;
    ink::Tweens::ShakePosition(*camera, SHAKE_TIME, ink::Vec3{0, strength, 0}, 10, 90, true);
}
