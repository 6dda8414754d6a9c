#pragma once
// The player's stroke. A press on a free start point begins it; while the
// finger moves over the drawing surface the line grows in steps of DRAW_DIS,
// and every 20th point is offered to the army as a spawn position
// (AddSoldierCreatePos [point, point count]). Lifting the finger on the other,
// still free start point asks for soldiers (CreateSoldier); lifting it anywhere
// else, or leaving the surface, abandons the stroke (Reset).
//
// After a valid stroke the army consumes the line from its start
// (ClearLittleLine), enemies on its markers cut it back (ReDrawLine), and when
// the army is done (ClearLine) the line is erased 4 points a frame, after which
// a fresh layout is asked for. It also builds the drawing area's frame lines.
//
// m_Update runs from the frame driver, in the Battle state while the level is
// not over; it reads the primary pointer of this frame.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"
#include "src/game/drawing/LinePointItemView.h"

namespace ink {
class LineRenderer;
}

class MsPaint : public Singleton<MsPaint> {
public:
    static constexpr const char* kClassName = "MsPaint";
    static constexpr float DRAW_DIS = 0.05f;       // sampling distance of the line
    static constexpr int SPAWN_BATCH = 20;         // every 20th point is offered as a spawn position
    static constexpr float RAY_LENGTH = 100.0f;    // pointer ray casts from the camera
    static constexpr float SURFACE_DROP = 0.01f;   // taken off a surface hit's z
    static constexpr int ERASE_PER_FRAME = 4;      // points erased per frame after a stroke

    // Sets the ray mask and registers the handlers. Also starts a run: no stroke,
    // no line, no markers.
    void Init();
    void Clear();
    // A level load: the old level's line and markers go, and an erase still
    // running stops without posting.
    void Refresh();
    void m_Update();

    // Whether the pointer is on a free start point; takes that point when it is.
    bool IsCanUsePoint();
    // The pointer's point on the drawing surface or a start point (z lowered by
    // 0.01), or the zero vector when it is on neither.
    ink::Vec3 GetMousePosition() const;
    void CreateLine();
    void Reset();
    void ClearLinePoint(int index);
    void ClearLineImmediately();
    void FinalClearLine();
    ink::Routine SlowlyClearLine();

    ink::GameObject* CreateRangeLineVerticle(const ink::Vec3& startPos);
    ink::GameObject* CreateRangeLineHorizontal(const ink::Vec3& startPos);

    const std::vector<std::shared_ptr<LinePointItemView>>& LinePointList() const { return linePointList; }
    const std::vector<ink::Vec3>& PaintPos() const { return paintPos; }
    int PrePointIndex() const { return prePointIndex; }
    // The newest stroke's line object (none before the first stroke).
    ink::GameObject* Line() const { return line.get(); }
    ink::LineRenderer* Ren() const;

    bool isPressed = false;
    int mask = 0;
    float paintSize = 0.4f;

private:
    void InitMsg();
    void OnClearLine();
    void OnClearLineImmediately();
    void OnAddLinePoint(MsgArgs args);
    void OnClearLittleLine(MsgArgs args);
    void OnReDrawLine(MsgArgs args);
    // The renderer shows paintPos.
    void ShowLine();
    ink::GameObject* CreateRangeLine(const ink::Vec3& a, const ink::Vec3& b);

    std::vector<ink::Vec3> paintPos;
    int prePointIndex = 0;
    int eraseRun = 0;  // bumped by Refresh: an erase started before it stops
    std::vector<std::shared_ptr<LinePointItemView>> linePointList;
    ink::Vec3 lastPos{0, 0, 0};
    ink::Ref<ink::GameObject> line;
    std::shared_ptr<ink::Material> mtr;
    std::shared_ptr<ink::Prefab> linePointTemplate;
    std::shared_ptr<ink::Material> mtrRangeLine;
    std::shared_ptr<ink::Prefab> rangeLineTemplate;
};
