#include "src/game/drawing/MsPaint.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "src/data/LocalAssetMgr.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/gates/PointMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/SceneObjectPool.h"

namespace {

constexpr const char* kTrailMaterial = "Materials/Trail";
constexpr const char* kVerticalFrameMaterial = "Materials/mtrRangeLinem";
constexpr const char* kHorizontalFrameMaterial = "Materials/u_b_Line";
constexpr float kFrameLineWidth = 0.3f;
// A frame line starts this far from the point it is given and runs this long.
const ink::Vec3 kFrameLineShift{-1, 1.9f, -1.23f};
const ink::Vec3 kVerticalRun{0, 0, 9.6f};
const ink::Vec3 kHorizontalRun{8.3f, 0, 0};

std::shared_ptr<ink::Material> LoadMaterial(const char* path) {
    auto m = ink::Resources::Load<ink::Material>(path);
    if (!m) ink::Log::Error(std::string("MsPaint: the material \"") + path + "\" is missing");
    return m;
}

// The nearest hit of the camera's ray through the pointer on the masked layers.
bool PointerRay(int mask, ink::RaycastHit& hit) {
    ink::Camera* camera = ink::Camera::main();
    if (!camera) return false;
    ink::Ray ray = camera->ScreenPointToRay(ink::Input::mousePosition());
    return ink::Physics::Raycast(ray, MsPaint::RAY_LENGTH, mask, hit);
}

}  // namespace

void MsPaint::Init() {
    isPressed = false;
    paintPos.clear();
    prePointIndex = 0;
    linePointList.clear();
    line.reset();
    // Resources are loaded again at first use in this run.
    mtr.reset();
    linePointTemplate.reset();
    mtrRangeLine.reset();
    rangeLineTemplate.reset();
    mask = ink::Layers::GetMask({"DrawRange", "Point"});
    InitMsg();
}

void MsPaint::InitMsg() {
    Send::RegisterMsg(SendType::ClearLine, BroadcastCallBack::Of<&MsPaint::OnClearLine>(this));
    Send::RegisterMsg(SendType::ClearLineImmediately, BroadcastCallBack::Of<&MsPaint::OnClearLineImmediately>(this));
    Send::RegisterMsg(SendType::AddLinePoint, BroadcastCallBack::Of<&MsPaint::OnAddLinePoint>(this));
    Send::RegisterMsg(SendType::ClearLittleLine, BroadcastCallBack::Of<&MsPaint::OnClearLittleLine>(this));
    Send::RegisterMsg(SendType::ReDrawLine, BroadcastCallBack::Of<&MsPaint::OnReDrawLine>(this));
}

void MsPaint::Clear() {
    Send::UnregisterMsg(SendType::ClearLine, BroadcastCallBack::Of<&MsPaint::OnClearLine>(this));
    Send::UnregisterMsg(SendType::ClearLineImmediately, BroadcastCallBack::Of<&MsPaint::OnClearLineImmediately>(this));
    Send::UnregisterMsg(SendType::AddLinePoint, BroadcastCallBack::Of<&MsPaint::OnAddLinePoint>(this));
    Send::UnregisterMsg(SendType::ClearLittleLine, BroadcastCallBack::Of<&MsPaint::OnClearLittleLine>(this));
    Send::UnregisterMsg(SendType::ReDrawLine, BroadcastCallBack::Of<&MsPaint::OnReDrawLine>(this));
}

void MsPaint::Refresh() {
    ++eraseRun;
    // A stroke still open is abandoned by the next battle frame (m_Update).
    ClearLinePoint(0);
    paintPos.clear();
    prePointIndex = 0;
    ShowLine();
}

ink::LineRenderer* MsPaint::Ren() const {
    ink::GameObject* go = line.get();
    return go ? go->GetComponent<ink::LineRenderer>() : nullptr;
}

void MsPaint::ShowLine() {
    if (ink::LineRenderer* ren = Ren()) ren->SetPositions(paintPos);
}

bool MsPaint::IsCanUsePoint() {
    ink::RaycastHit hit;
    if (!PointerRay(ink::Layers::GetMask({"Point"}), hit)) return false;
    ink::GameObject* go = hit.gameObject();
    PointItemView* view = PointMgr::Instance().GetItemView(go);
    // Only start points are on the "Point" layer; an object there without a view
    // (content fault) is not a free start point.
    if (!view || view->IsOnPoint) return false;
    Send::SendMsg(SendType::SetOnPoint, {MsgArg{ink::Ref<ink::GameObject>(go)}, MsgArg{true}});
    return true;
}

ink::Vec3 MsPaint::GetMousePosition() const {
    ink::RaycastHit hit;
    if (!PointerRay(mask, hit)) return ink::Vec3{0, 0, 0};
    return hit.point - ink::Vec3{0, 0, SURFACE_DROP};
}

void MsPaint::CreateLine() {
    if (!mtr) mtr = LoadMaterial(kTrailMaterial);
    // The previous stroke's line shows nothing by now; it goes rather than piling up.
    if (ink::GameObject* old = line.get()) ink::Destroy(old);
    ink::GameObject* go = ink::GameObject::Create("PaintLine");
    ink::LineRenderer* ren = go->AddComponent<ink::LineRenderer>();
    ren->startWidth = paintSize;
    ren->sharedMaterial = mtr;
    ren->numCapVertices = 2;
    ren->numCornerVertices = 2;
    line = go;
    prePointIndex = 0;
}

void MsPaint::m_Update() {
    if (GameStateMgr::Instance().curState != GameState::Battle) return;

    // A finger that lifted while the battle was not driven (the level ended
    // under the stroke) left the stroke open: it ends as a release off the
    // other start point would, before it could grow from a stale point.
    if (isPressed && !ink::Input::GetMouseButton(0) && !ink::Input::GetMouseButtonUp(0)) {
        Reset();
        ClearLinePoint(0);
    }

    // 1. Press on a free start point.
    if (ink::Input::GetMouseButtonDown(0) && IsCanUsePoint()) {
        CreateLine();
        ink::Vec3 p = GetMousePosition();
        lastPos = p;
        paintPos.push_back(p);
        isPressed = true;
        ShowLine();
    }

    // 2. Drag: the line follows in DRAW_DIS steps; it may end up to one step beyond the finger.
    if (isPressed) {
        ink::Vec3 q = GetMousePosition();
        if (q == ink::Vec3{0, 0, 0}) {
            Reset();  // off the surface: abandoned, and this frame's release is not looked at
            return;
        }
        float d = ink::math::Distance(lastPos, q);
        if (d >= DRAW_DIS) {
            ink::Vec3 u = glm::normalize(q - lastPos);
            for (int k = 1;; ++k) {
                ink::Vec3 point = lastPos + u * (DRAW_DIS * static_cast<float>(k));
                paintPos.push_back(point);
                int count = static_cast<int>(paintPos.size());
                if (count % SPAWN_BATCH == 0)
                    Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{point}, MsgArg{static_cast<int32_t>(count)}});
                if (!(d / DRAW_DIS > static_cast<float>(k))) break;
            }
            lastPos = paintPos.back();
        }
        ShowLine();
    }

    // 3. Release: valid only on the other, still free start point.
    if (ink::Input::GetMouseButtonUp(0) && isPressed) {
        isPressed = false;
        if (IsCanUsePoint()) {
            Send::SendMsg(SendType::CreateSoldier);
        } else {
            Reset();
            ClearLinePoint(0);
        }
    }
}

void MsPaint::Reset() {
    isPressed = false;
    paintPos.clear();
    ClearLineImmediately();
    Send::SendMsg(SendType::RefreshPoint);
    Send::SendMsg(SendType::ClearCreatePos);
}

void MsPaint::ClearLinePoint(int index) {
    if (index < 0) index = 0;
    const size_t from = static_cast<size_t>(index);
    if (from >= linePointList.size()) return;
    for (size_t i = from; i < linePointList.size(); ++i) linePointList[i]->Clear();
    linePointList.erase(linePointList.begin() + static_cast<std::ptrdiff_t>(from), linePointList.end());
}

void MsPaint::ClearLineImmediately() {
    if (ink::LineRenderer* ren = Ren()) ren->SetPositionCount(0);
}

void MsPaint::FinalClearLine() {
    ClearLinePoint(0);
    Send::SendMsg(SendType::ClearPoint);
}

void MsPaint::OnClearLine() {
    ClearLinePoint(0);
    CoDelegator::StartRoutine(SlowlyClearLine());
}

void MsPaint::OnClearLineImmediately() { FinalClearLine(); }

ink::Routine MsPaint::SlowlyClearLine() {
    const int run = eraseRun;
    while (!paintPos.empty() && !DrawRangeContrl::Instance().IsFinal) {
        for (int i = 0; i < ERASE_PER_FRAME && !paintPos.empty(); ++i) paintPos.erase(paintPos.begin());
        ShowLine();
        co_await ink::NextFrame{};
        if (run != eraseRun) co_return;  // a level load took the line
    }
    paintPos.clear();
    ShowLine();
    // A level that ended meanwhile (the result screen is up) lays out no more start points.
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    if ((level && level->IsOver) || GameStateMgr::Instance().curState != GameState::Battle) co_return;
    Send::SendMsg(SendType::ClearCreatePos);
    Send::SendMsg(SendType::ClearPoint);
    if (!DrawRangeContrl::Instance().IsFinal) Send::SendMsg(SendType::CreatePoint);
}

void MsPaint::OnAddLinePoint(MsgArgs args) {
    const ink::Vec3& position = ArgVec3(args, 0);
    int index = ArgInt(args, 1);
    if (!linePointTemplate) linePointTemplate = LocalAssetMgr::Instance().Load_Prefab("LinePoint");
    ink::GameObject* go =
        SceneObjectPool::Instance()->CreateObject("LinePoint", linePointTemplate, position, ink::math::Identity());
    if (!go) return;
    linePointList.push_back(std::make_shared<LinePointItemView>(go, index));
}

void MsPaint::OnClearLittleLine(MsgArgs args) {
    int a = ArgInt(args, 0);
    if (!linePointList.empty()) {
        linePointList.front()->Clear();
        linePointList.erase(linePointList.begin());
    }
    int k = a - prePointIndex;
    if (paintPos.empty() || k < 0 || k >= static_cast<int>(paintPos.size())) return;
    paintPos.erase(paintPos.begin(), paintPos.begin() + k);
    ShowLine();
    prePointIndex = a;
}

void MsPaint::OnReDrawLine(MsgArgs args) {
    int lastIndex = ArgInt(args, 0);
    if (linePointList.empty() || paintPos.empty()) return;
    // The recorded point count is used as it was drawn, without the points
    // consumed from the line's start since.
    int i = SoldierMgr::Instance().GetLineIndex(lastIndex);
    if (i >= 0 && i <= static_cast<int>(paintPos.size()))
        paintPos.erase(paintPos.begin() + i, paintPos.end());
    ShowLine();
    Send::SendMsg(SendType::CreateTruncation, {MsgArg{static_cast<int32_t>(lastIndex)}});
    ClearLinePoint(lastIndex);
}

ink::GameObject* MsPaint::CreateRangeLine(const ink::Vec3& a, const ink::Vec3& b) {
    if (!rangeLineTemplate) rangeLineTemplate = LocalAssetMgr::Instance().Load_Prefab("RangeLine");
    if (!rangeLineTemplate) return nullptr;
    ink::GameObject* go = ink::Instantiate(*rangeLineTemplate, ink::Vec3{0, 0, 0}, ink::math::Identity());
    ink::LineRenderer* ren = go ? go->GetComponent<ink::LineRenderer>() : nullptr;
    if (!ren) {
        ink::Log::Error("MsPaint: the frame line template \"Prefab/RangeLine\" has no LineRenderer");
        return go;
    }
    ren->startWidth = kFrameLineWidth;
    ren->SetPositions({a, b});
    return go;
}

ink::GameObject* MsPaint::CreateRangeLineVerticle(const ink::Vec3& startPos) {
    // One material cache serves both kinds: whichever kind is made first fills it.
    if (!mtrRangeLine) mtrRangeLine = LoadMaterial(kVerticalFrameMaterial);
    ink::Vec3 a = startPos + kFrameLineShift;
    return CreateRangeLine(a, a + kVerticalRun);
}

ink::GameObject* MsPaint::CreateRangeLineHorizontal(const ink::Vec3& startPos) {
    if (!mtrRangeLine) mtrRangeLine = LoadMaterial(kHorizontalFrameMaterial);
    ink::Vec3 a = startPos + kFrameLineShift;
    ink::GameObject* go = CreateRangeLine(a, a + kHorizontalRun);
    if (ink::LineRenderer* ren = go ? go->GetComponent<ink::LineRenderer>() : nullptr) ren->sharedMaterial = mtrRangeLine;
    return go;
}
