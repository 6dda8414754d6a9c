#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/FieldTargets.h"
#include "app/Platform.h"
#include "app/Polyline.h"
#include "app/StrokePlan.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "src/framework/GameStateMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/gates/PointMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"

namespace inkapp {
namespace {

using ink::Input;
using ink::Vec3;

constexpr int kReactionFrames = 30;      // a layout must stand this long before it is drawn on
constexpr int kScreenSettleFrames = 40;  // a screen is looked at this long before its button is tapped
constexpr int kRetryFrames = 60;         // after a refused stroke
constexpr int kRetries = 2;
// Soldiers stand on the drawn line until their batch is out, but the crowd
// pushes them about: a standing soldier takes a gate its reach (0.8) meets, and
// they drift up to about a body's width from the line. A harmful gate is passed
// this far beyond the edge of what is drawn of it.
constexpr float kSpread = 1.4f;
// Doubling an army this large only drags the battle out: the enemies come at
// most 70 a wave. From this size on a doubling gate is passed round like a
// harmful one (without the limit armies pass 10,000 in a few levels).
constexpr int kEnoughArmy = 100;
// How far past the drawing area's inner rectangle a stroke may go.
constexpr float kFrameMargin = 0.5f;

Vec3 ToVec(const nlohmann::ordered_json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

bool IsHelpful(const std::string& tag) { return tag == "Multiplication" || tag == "Plus10" || tag == "Plus5"; }

// The radius in the ground plane of the box round everything drawn of `gate`.
float DrawnRadius(const ink::GameObject& gate) {
    std::vector<const ink::Renderer*> renderers;
    gate.GetComponentsInChildren(renderers);
    bool any = false;
    ink::Bounds box;
    for (const ink::Renderer* r : renderers) {
        if (!any) box = r->bounds(), any = true;
        else box.Encapsulate(r->bounds());
    }
    if (!any) return 0;
    const Vec3 c = gate.transform().position();
    const float x = std::max(std::abs(box.max().x - c.x), std::abs(box.min().x - c.x));
    const float z = std::max(std::abs(box.max().z - c.z), std::abs(box.min().z - c.z));
    return std::hypot(x, z);
}

// Start points, coins and gates as the screen shows them; the drawing area is
// the rectangle inside its frame lines.
FieldView LookAtField(int army) {
    FieldView f;
    nlohmann::ordered_json s;
    AddLayoutToSnapshot(s);
    if (s["points"].is_array())
        for (const auto& p : s["points"]) f.points.push_back(ToVec(p));
    if (s["coins"].is_array())
        for (const auto& c : s["coins"]) f.helpful.push_back(ToVec(c));
    if (PointMgr::HasInstance())
        for (ink::GameObject* gate : PointMgr::Instance().LiveGates()) {
            const Vec3 at = gate->transform().position();
            const bool wanted = IsHelpful(gate->tag()) && !(gate->tag() == "Multiplication" && army >= kEnoughArmy);
            if (wanted) f.helpful.push_back(at);
            else f.hazards.push_back({at, DrawnRadius(*gate) + kSpread});
        }
    if (DrawRangeContrl::HasInstance()) {
        gates::DrawArea a = DrawRangeContrl::Instance().Area();
        if (a.width > 0 && a.depth > 0) {
            f.hasArea = true;
            f.minX = a.startPoint.x - kFrameMargin, f.maxX = a.startPoint.x + a.width + kFrameMargin;
            f.minZ = a.startPoint.z - kFrameMargin, f.maxZ = a.startPoint.z + a.depth + kFrameMargin;
        }
    }
    return f;
}

}  // namespace

void AutoPlayer::OnMessage(SendType type) {
    if (!inLevel_) return;
    if (type == SendType::EnemyDown) ++current_.enemiesKilled;
    if (type == SendType::HitBoss) ++current_.bossRams;
}

bool AutoPlayer::TapButton(const char* const* names, int64_t frame) {
    // Where a player's eye finds the button: the screen is searched on a coarse
    // grid for a point whose press that button would take.
    const int w = ink::Screen::width(), h = ink::Screen::height();
    for (const char* const* name = names; *name; ++name)
        for (int y = 8; y < h; y += 16)
            for (int x = 8; x < w; x += 16) {
                ink::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
                ink::Button* b = ink::UISystem::Get().ButtonAt(p);
                if (b && b->gameObject().name() == *name) {
                    Input::Queue(Input::EventKind::Down, p);
                    touch_ = Touch::Pressed;
                    tapAt_ = p;
                    strokeStart_ = frame;
                    return true;
                }
            }
    return false;
}

void AutoPlayer::FinishLevel() {
    inLevel_ = false;
    if (LevelMgr::HasInstance())
        if (const LevelInfo* info = LevelMgr::Instance().CurLevelInfo()) current_.won = info->IsSucceed();
    if (CurrencyMgr::HasInstance()) current_.gold = CurrencyMgr::Instance().Gold();
    current_.duration = ink::Time::time() - levelStart_;
    records_.push_back(current_);
}

void AutoPlayer::PlayBattle(int64_t frame) {
    if (SoldierMgr::HasInstance()) {
        const SoldierMgr& army = SoldierMgr::Instance();
        int size = static_cast<int>(army.ItemList().size());
        if (size > lastArmy_) current_.soldiersDrawn += size - lastArmy_;
        lastArmy_ = size;
        current_.peakArmy = std::max(current_.peakArmy, size);
        if (const KingItemView* king = army.KingItem()) current_.kingHP = king->HP();
    }
    if (touch_ != Touch::None) return;
    FieldView f = LookAtField(lastArmy_);
    if (f.points.size() < 2) {
        seenLayout_.clear();
        return;
    }
    if (f.points != seenLayout_) {
        seenLayout_ = f.points;
        seenSince_ = frame;
        return;
    }
    // A stroke the game refused (the army did not grow) leaves the layout as it
    // was: after a while it is drawn again, a few times at most.
    if (seenLayout_ == drawnLayout_ && retries_ < kRetries && frame - strokeEnd_ > kRetryFrames &&
        lastArmy_ <= armyAtStroke_) {
        ++retries_;
        drawnLayout_.clear();
    }
    if (seenLayout_ == drawnLayout_ || frame - seenSince_ < kReactionFrames) return;
    if (f.points != retriedLayout_) retries_ = 0, retriedLayout_ = f.points;
    stroke_ = PlanStroke(f);
    float length = 0;
    for (size_t i = 1; i < stroke_.size(); ++i) length += ink::math::Distance(stroke_[i - 1], stroke_[i]);
    strokeFrames_ = std::clamp(static_cast<int>(length * 4.0f), 30, 240);
    ink::Vec2 p;
    std::string error;
    if (!Platform::WorldToScreen(stroke_.front(), p, error)) return;
    drawnLayout_ = seenLayout_;
    armyAtStroke_ = lastArmy_;
    Input::Queue(Input::EventKind::Down, p);
    touch_ = Touch::Stroking;
    strokeStart_ = frame;
}

void AutoPlayer::BeforeFrame(int64_t frame) {
    // A touch under way goes on first: a tap lifts a frame after its press, a
    // stroke moves along its path and lifts at its end.
    if (touch_ == Touch::Pressed) {
        Input::Queue(Input::EventKind::Up, tapAt_);
        touch_ = Touch::None;
        return;
    }
    if (touch_ == Touch::Stroking) {
        int64_t k = frame - strokeStart_;
        bool last = k >= strokeFrames_;
        Vec3 world = last ? stroke_.back() : PointAlong(stroke_, static_cast<float>(k) / static_cast<float>(strokeFrames_));
        ink::Vec2 p;
        std::string error;
        if (!Platform::WorldToScreen(world, p, error)) {
            Input::Queue(Input::EventKind::Up, Input::mousePosition());
            touch_ = Touch::None;
            return;
        }
        Input::Queue(Input::EventKind::Move, p);
        if (last) {
            Input::Queue(Input::EventKind::Up, p);
            touch_ = Touch::None;
            strokeEnd_ = frame;
        }
        return;
    }
    if (done()) return;
    const GameState state = GameStateMgr::Instance().curState;
    if (static_cast<int>(state) != stateSeen_) {
        stateSeen_ = static_cast<int>(state);
        stateSince_ = frame;
        if (state == GameState::Battle && !inLevel_) {
            inLevel_ = true;
            current_ = LevelRecord{};
            if (LevelMgr::HasInstance()) {
                current_.layout = LevelMgr::Instance().Level();
                current_.levelCounter = LevelMgr::Instance().LogLevel();
            }
            levelStart_ = ink::Time::time();
            lastArmy_ = 0;
            drawnLayout_.clear();
            seenLayout_.clear();
        }
        if (state == GameState::GameOver && inLevel_) FinishLevel();
    }
    if (done()) return;
    const int64_t waited = frame - stateSince_;
    static const char* const kStart[] = {"btnStart", nullptr};
    static const char* const kNext[] = {"btnNext", "btnReplay", nullptr};
    switch (state) {
        case GameState::Main:
            if (waited >= kScreenSettleFrames && waited % kScreenSettleFrames == 0) TapButton(kStart, frame);
            break;
        case GameState::GameOver:
            if (waited >= kScreenSettleFrames && waited % kScreenSettleFrames == 0) TapButton(kNext, frame);
            break;
        case GameState::Battle: PlayBattle(frame); break;
        default: break;
    }
}

nlohmann::ordered_json ReportJson(const std::vector<LevelRecord>& records) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelRecord& r : records)
        levels.push_back({{"layout", r.layout},
                          {"levelCounter", r.levelCounter},
                          {"result", r.won ? "won" : "lost"},
                          {"gold", r.gold},
                          {"soldiersDrawn", r.soldiersDrawn},
                          {"peakArmy", r.peakArmy},
                          {"enemiesKilled", r.enemiesKilled},
                          {"kingHP", r.kingHP},
                          {"bossRams", r.bossRams},
                          {"duration", std::round(r.duration * 100) / 100}});
    return {{"levels", levels}};
}

std::string ReportTable(const std::vector<LevelRecord>& records) {
    std::string out = "level layout result  gold drawn  peak killed kingHP rams  seconds\n";
    char line[160];
    int won = 0;
    for (const LevelRecord& r : records) {
        won += r.won;
        std::snprintf(line, sizeof line, "%5d %6d %-6s %5d %5d %5d %6d %6.1f %4d %8.1f\n", r.levelCounter, r.layout,
                      r.won ? "won" : "lost", r.gold, r.soldiersDrawn, r.peakArmy, r.enemiesKilled, r.kingHP,
                      r.bossRams, r.duration);
        out += line;
    }
    std::snprintf(line, sizeof line, "won %d of %zu\n", won, records.size());
    return out + line;
}

}  // namespace inkapp
