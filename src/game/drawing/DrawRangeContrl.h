#pragma once
// The drawing area of the current phase: the layout's "DrawRange" + phase object,
// the usable rectangle inside its collider (a margin of 1 on every side) where
// start points, coins and gates go, the four frame lines around it and the
// tiling of the paper's line material.
//
//   Refresh (every level load, the first time before Init)  not final; the area
//           of the phase the army reports; new frame lines
//   ToNextPhase  the next phase's area and frame lines
//   EnemyClear   the final stretch, once per level: the area is re-parented
//                under "DrawRangeParent", the line and layout are cleared at
//                once, and after 1 s the parent stretches to twice its depth
//                over 1 s while the side lines grow and the top line moves
//                forward; then ClearSoldier and the deeper rectangle (the
//                soldier manager posts CreatePoint when its removal has ended).
#include <memory>

#include "engine/core/Math.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "src/framework/Singleton.h"
#include "src/game/gates/PointLayout.h"

namespace ink {
class LineRenderer;
}

class DrawRangeContrl : public Singleton<DrawRangeContrl> {
public:
    static constexpr const char* kClassName = "DrawRangeContrl";
    static constexpr const char* LINE_MATERIAL = "Materials/Line";
    static constexpr float TILING_TIME = 0.05f;
    static constexpr float STRETCH_DELAY = 1.0f;      // after EnemyClear
    static constexpr float STRETCH_TIME = 1.0f;       // the parent's scale tween
    static constexpr float STRETCH_TILING_TIME = 0.5f;
    static constexpr float STRETCH_LENGTH = 9.6f;     // how far the far frame line moves forward
    static constexpr float FRAME_LINE_SPEED = 12.5f;  // units per second of the moving frame-line ends
    static const ink::Vec2 TILING;                    // paper tiling of an ordinary area
    static const ink::Vec2 STRETCH_TILING;            // paper tiling of the stretched area

    void Init();
    void Clear();
    void Refresh();
    // Finds the current phase's area and computes the rectangle. A layout without
    // the area logs an error naming the layout and the child; the old rectangle stays.
    void SetData();
    // Replaces the four frame lines (the first call only creates them).
    void DrawRangeLine();
    // x then z uniform inside the rectangle (bounds included), 0.2 above the area object.
    ink::Vec3 GetRandomPos() const;
    void ChangeLong();

    // The rectangle as the gate layout takes it.
    gates::DrawArea Area() const;

    bool IsFinal = false;
    bool IsBoss = false;

    float rangeWidth = 0;
    float rangeHight = 0;
    float offset = 2;
    ink::Vec3 startPoint{0, 0, 0};

    ink::GameObject* DrawRangeGO() const { return drawRangeGO.get(); }
    ink::GameObject* DrawRangeParent() const { return drawRangeParent.get(); }
    ink::GameObject* LLine() const { return L_Line.get(); }
    ink::GameObject* BLine() const { return B_Line.get(); }
    ink::GameObject* RLine() const { return R_Line.get(); }
    ink::GameObject* ULine() const { return U_Line.get(); }

private:
    void InitMsg();
    void OnToNextPhase();
    void OnEnemyClear();
    void StartStretch();
    void TweenTiling(const ink::Vec2& to, float duration, bool linear);
    static ink::LineRenderer* RendererOf(const ink::Ref<ink::GameObject>& line);

    ink::Ref<ink::GameObject> drawRangeGO;
    ink::Ref<ink::GameObject> drawRangeParent;
    ink::Ref<ink::GameObject> L_Line, B_Line, R_Line, U_Line;
    ink::Vec3 ltarget{0, 0, 0}, rtarget{0, 0, 0}, utarget1{0, 0, 0}, utarget2{0, 0, 0};
    ink::Vec3 curltarget{0, 0, 0}, currtarget{0, 0, 0}, curutarget1{0, 0, 0}, curutarget2{0, 0, 0};
    std::shared_ptr<ink::Material> mtrline;
    // The running paper tiling and stretch tweens, killed by a level load with
    // the pending stretch (stretchRun tells a delay of an old level).
    ink::Tween tilingTween, stretchTween;
    int stretchRun = 0;
    float areaY = 0;  // world y of the area object when the rectangle was computed
};
