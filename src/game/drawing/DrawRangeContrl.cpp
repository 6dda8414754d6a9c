/*
 * Turns the current phase's area object in the level layout into a usable rectangle, and keeps the
 * four frame lines and the line material's tiling in step with it. SetData computes the rectangle
 * and DrawRangeLine places the lines from it, so the two run in that order on a level load and on
 * a phase change. When the enemies are cleared, a chain takes over: OnEnemyClear fixes the line
 * targets through ChangeLong, a delayed StartStretch moves the line ends frame by frame, and its
 * completion posts ClearSoldier and measures the area again. stretchRun ties that delay to the
 * level that began it.
 */
#include "src/game/drawing/DrawRangeContrl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/drawing/MsPaint.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/DelayProxy.h"
#include "src/support/TransformHelper.h"

const ink::Vec2 DrawRangeContrl::TILING{6.66f, 23.3f};
const ink::Vec2 DrawRangeContrl::STRETCH_TILING{12.5f, 23.3f};

namespace {

// Steps from one point towards another without overshooting. With 9.6 units left and a step of
// 0.25 it moves 0.25; with 0.2 left it returns the target itself. The length test also keeps the
// division away from zero.
ink::Vec3 MoveToward(const ink::Vec3& from, const ink::Vec3& to, float maxStep) {
    ink::Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxStep || len <= 0) return to;
    return from + d * (maxStep / len);
}

}  // namespace

void DrawRangeContrl::InitMsg() {
    Send::RegisterMsg(SendType::EnemyClear, BroadcastCallBack::Of<&DrawRangeContrl::OnEnemyClear>(this));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&DrawRangeContrl::OnToNextPhase>(this));
}

// Undoes InitMsg: each pair of message and handler here matches one registered there, so a handler
// added to one belongs in the other too.
void DrawRangeContrl::Clear() {
    Send::UnregisterMsg(SendType::EnemyClear, BroadcastCallBack::Of<&DrawRangeContrl::OnEnemyClear>(this));
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&DrawRangeContrl::OnToNextPhase>(this));
}

void DrawRangeContrl::Init() {
    mtrline = ink::Resources::Load<ink::Material>(LINE_MATERIAL);
    if (!mtrline) ink::Log::Error(std::string("DrawRangeContrl: the material \"") + LINE_MATERIAL + "\" is missing");
    TweenTiling(TILING, TILING_TIME, false);
    SetData();
    InitMsg();
}

void DrawRangeContrl::Refresh() {
    // Nothing of the old level's final stretch runs on: not the pending
    // stretch, not its tween (which would post ClearSoldier into this level).
    ++stretchRun;
    stretchTween.Kill();
    MsPaint::Instance().Refresh();
    // Reopens OnEnemyClear, which ignores every call while IsFinal is set.
    IsFinal = false;
    IsBoss = false;
    // At start-up this runs before Init has loaded the material: nothing to tween yet.
    TweenTiling(TILING, TILING_TIME, false);
    SetData();
    DrawRangeLine();
}

// Kills the running tiling tween first, so two tweens never pull the same material towards
// different values.
void DrawRangeContrl::TweenTiling(const ink::Vec2& to, float duration, bool linear) {
    if (!mtrline) return;
    tilingTween.Kill();
    tilingTween = ink::Tweens::MaterialTiling(mtrline, to, duration);
    if (linear) tilingTween.SetEase(ink::Ease::Linear);
}

void DrawRangeContrl::SetData() {
    // The army's phase; 0 (before its first refresh) counts as 1.
    int phase = SoldierMgr::Instance().curPhase();
    if (phase == 0) phase = 1;

    LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    ink::GameObject* layout = info ? info->ItemGO() : nullptr;
    if (!layout) {
        ink::Log::Error("DrawRangeContrl: no level layout to find the drawing area in");
        return;
    }
    // Phase 2 looks for "DrawRange2".
    const std::string name = "DrawRange" + std::to_string(phase);
    ink::Transform* area = TransformHelper::FindChildByRecursion(&layout->transform(), name);
    ink::Transform& tf = layout->transform();
    // Dropped before the search, so a layout without that child leaves no parent from an earlier
    // level behind.
    drawRangeParent.reset();
    for (int i = 0; i < tf.childCount(); ++i)
        if (tf.GetChild(i)->gameObject().name() == "DrawRangeParent") drawRangeParent = &tf.GetChild(i)->gameObject();
    if (!drawRangeParent)
        ink::Log::Error("DrawRangeContrl: the level layout \"" + layout->name() + "\" has no child \"DrawRangeParent\"");
    if (!area) {
        ink::Log::Error("DrawRangeContrl: the level layout \"" + layout->name() + "\" has no drawing area \"" + name +
                        "\"");
        drawRangeGO.reset();
        return;
    }
    drawRangeGO = &area->gameObject();
    const ink::Collider* collider = area->gameObject().GetComponent<ink::Collider>();
    if (!collider) {
        ink::Log::Error("DrawRangeContrl: the drawing area \"" + name + "\" of \"" + layout->name() +
                        "\" has no collider");
        return;
    }
    // A collider 10 wide with an offset of 2 gives a width of 8, and startPoint.x lies 4 left of
    // the object's position. The rectangle is centred on that position, while only its size comes
    // from the bounds.
    ink::Bounds b = collider->bounds();
    // A collider narrower than the margins leaves an empty rectangle, not a negative one.
    rangeWidth = std::max(0.0f, (b.max().x - b.min().x) - offset);
    rangeHight = std::max(0.0f, (b.max().z - b.min().z) - offset);
    ink::Vec3 p = area->position();
    startPoint = {p.x - rangeWidth / 2, 0, p.z - rangeHight / 2};
    areaY = p.y;
}

gates::DrawArea DrawRangeContrl::Area() const {
    gates::DrawArea a;
    a.startPoint = startPoint;
    a.width = rangeWidth;
    a.depth = rangeHight;
    ink::GameObject* go = drawRangeGO.get();
    // The live height is preferred; the one stored by SetData stands in once the area object is
    // gone.
    a.objectY = go ? go->transform().position().y : areaY;
    return a;
}

ink::Vec3 DrawRangeContrl::GetRandomPos() const {
    gates::RandomSource random = gates::RandomSource::Engine();
    return gates::RandomPos(Area(), random);
}

void DrawRangeContrl::DrawRangeLine() {
    // The four lines are created together, so the left one stands for all of them.
    if (L_Line) {
        for (auto* line : {&L_Line, &B_Line, &R_Line, &U_Line}) ink::Destroy(line->get());
    }
    MsPaint& paint = MsPaint::Instance();
    const ink::Vec3 lift{0, 0.3f, 0};
    L_Line = paint.CreateRangeLineVerticle(startPoint + lift);
    B_Line = paint.CreateRangeLineHorizontal(startPoint + lift + ink::Vec3{0, 0, 0.1f});
    // MsPaint shifts each line by -1 in x, so adding the whole offset puts the sides on the full
    // width. With a rectangle 8 wide around x = 0, the left line is at -4 - 1 = -5 and the right
    // one at -4 + 8 + 2 - 1 = 5.
    R_Line = paint.CreateRangeLineVerticle(startPoint + lift + ink::Vec3{rangeWidth + offset, 0, 0});
    U_Line = paint.CreateRangeLineHorizontal(startPoint + lift + ink::Vec3{0, 0, rangeHight + 0.1f + offset});
}

ink::LineRenderer* DrawRangeContrl::RendererOf(const ink::Ref<ink::GameObject>& line) {
    ink::GameObject* go = line.get();
    return go ? go->GetComponent<ink::LineRenderer>() : nullptr;
}

// SetData asks the army for its phase, so the army must have advanced before this message is sent.
void DrawRangeContrl::OnToNextPhase() {
    SetData();
    DrawRangeLine();
}

void DrawRangeContrl::OnEnemyClear() {
    if (IsFinal) return;
    // Set before the messages go out: MsPaint's line erase reads this flag to stop early and to
    // hold back CreatePoint.
    IsFinal = true;
    IsBoss = true;
    // Moved under the parent that StartStretch scales, so the area grows with it.
    if (ink::GameObject* area = drawRangeGO.get(); area && drawRangeParent)
        area->transform().SetParent(&drawRangeParent->transform(), true);
    Send::SendMsg(SendType::ClearLineImmediately);
    ChangeLong();
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [this, run = stretchRun] {
            // A Refresh during the delay has raised stretchRun, so the captured number no longer
            // matches and nothing starts.
            if (run == stretchRun) StartStretch();
        },
        STRETCH_DELAY));
}

// Records where the moving line ends are now and where they must arrive. The side lines move only
// their far end, position 1, and so grow; the top line moves both ends and keeps its length.
void DrawRangeContrl::ChangeLong() {
    const ink::Vec3 forward{0, 0, STRETCH_LENGTH};
    if (ink::LineRenderer* l = RendererOf(L_Line)) curltarget = l->GetPosition(1);
    if (ink::LineRenderer* r = RendererOf(R_Line)) currtarget = r->GetPosition(1);
    if (ink::LineRenderer* u = RendererOf(U_Line)) {
        curutarget1 = u->GetPosition(0);
        curutarget2 = u->GetPosition(1);
    }
    ltarget = curltarget + forward;
    rtarget = currtarget + forward;
    utarget1 = curutarget1 + forward;
    utarget2 = curutarget2 + forward;
}

void DrawRangeContrl::StartStretch() {
    TweenTiling(STRETCH_TILING, STRETCH_TILING_TIME, true);
    ink::GameObject* parent = drawRangeParent.get();
    if (!parent) return;
    stretchTween = ink::Tweens::Scale(parent->transform(), ink::Vec3{1, 1, 2}, STRETCH_TIME);
    stretchTween.SetEase(ink::Ease::Linear)
        .OnUpdate([this] {
            // At 12.5 units per second the 9.6 units take about 0.77 s, so the ends arrive before
            // the 1 s scale tween completes.
            const float step = FRAME_LINE_SPEED * ink::Time::deltaTime();
            curltarget = MoveToward(curltarget, ltarget, step);
            currtarget = MoveToward(currtarget, rtarget, step);
            curutarget1 = MoveToward(curutarget1, utarget1, step);
            curutarget2 = MoveToward(curutarget2, utarget2, step);
            if (ink::LineRenderer* l = RendererOf(L_Line)) l->SetPosition(1, curltarget);
            if (ink::LineRenderer* r = RendererOf(R_Line)) r->SetPosition(1, currtarget);
            if (ink::LineRenderer* u = RendererOf(U_Line)) {
                u->SetPosition(0, curutarget1);
                u->SetPosition(1, curutarget2);
            }
        })
        .OnComplete([this] {
            // The soldier manager lays out the final points (CreatePoint) once
            // this removal has ended and the boss exists.
            Send::SendMsg(SendType::ClearSoldier);
            // Measured only now, when the parent has its full scale. The frame lines are not
            // rebuilt, as they already stand at their targets.
            SetData();
        });
}
