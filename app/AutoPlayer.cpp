#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/FieldTargets.h"
#include "app/Platform.h"
#include "app/Polyline.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "src/framework/GameStateMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"

namespace inkapp {
namespace {

using ink::Input;
using ink::Vec3;

constexpr int kReactionFrames = 30;      // a layout must stand this long before it is drawn on
constexpr int kScreenSettleFrames = 40;
constexpr int kRetryFrames = 60;  // after a refused stroke
constexpr int kRetries = 2;  // a screen is looked at this long before its button is tapped
// A soldier picks a gate up when its reach (0.8) meets the gate's box (1.4 wide):
// a harmful gate nearer than kAvoidRadius to the stroke is passed kDetour away.
constexpr float kAvoidRadius = 3.0f;
constexpr float kDetour = 3.2f;

Vec3 ToVec(const nlohmann::ordered_json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The point of segment a-b nearest to p (in the ground plane) and its distance.
float SegmentDistance(const Vec3& a, const Vec3& b, const Vec3& p, Vec3& nearest) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    nearest = {a.x + dx * t, a.y, a.z + dz * t};
    return FlatDistance(nearest, p);
}

// Start points, helpful and harmful targets as the screen shows them.
// The drawing area is the rectangle inside its frame lines.
struct Field {
    std::vector<Vec3> points, helpful, harmful;
    bool hasArea = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool Inside(float x, float z) const { return !hasArea || (x >= minX && x <= maxX && z >= minZ && z <= maxZ); }
    void Clamp(Vec3& p) const {
        if (!hasArea) return;
        p.x = std::clamp(p.x, minX, maxX);
        p.z = std::clamp(p.z, minZ, maxZ);
    }
};
constexpr float kFrameMargin = 0.5f;  // how far past the area's inner rectangle a stroke may go

Field LookAtField() {
    Field f;
    nlohmann::ordered_json s;
    AddLayoutToSnapshot(s);
    if (s["points"].is_array())
        for (const auto& p : s["points"]) f.points.push_back(ToVec(p));
    if (s["gates"].is_array())
        for (const auto& g : s["gates"]) {
            std::string tag = g["tag"].get<std::string>();
            bool good = tag == "Multiplication" || tag == "Plus10" || tag == "Plus5";
            (good ? f.helpful : f.harmful).push_back(ToVec(g["pos"]));
        }
    if (s["coins"].is_array())
        for (const auto& c : s["coins"]) f.helpful.push_back(ToVec(c));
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

// From the first start point through every helpful target, nearest first, to the
// second; each leg that passes a harmful gate goes round it on the far side.
std::vector<Vec3> PlanStroke(const Field& f) {
    std::vector<Vec3> route{f.points[0]};
    std::vector<Vec3> left = f.helpful;
    while (!left.empty()) {
        auto next = std::min_element(left.begin(), left.end(), [&](const Vec3& a, const Vec3& b) {
            return FlatDistance(route.back(), a) < FlatDistance(route.back(), b);
        });
        route.push_back(*next);
        left.erase(next);
    }
    route.push_back(f.points[1]);
    for (Vec3& p : route) p.y = f.points[0].y;
    std::vector<Vec3> path{route[0]};
    for (size_t i = 1; i < route.size(); ++i) {
        for (const Vec3& bad : f.harmful) {
            Vec3 nearest;
            if (SegmentDistance(path.back(), route[i], bad, nearest) >= kAvoidRadius) continue;
            float nx = nearest.x - bad.x, nz = nearest.z - bad.z, n = std::hypot(nx, nz);
            if (n < 1e-3f) {  // straight through: go round on the left of the leg
                nx = -(route[i].z - path.back().z);
                nz = route[i].x - path.back().x;
                n = std::hypot(nx, nz);
                if (n < 1e-3f) continue;
            }
            // Two points beside the gate, parallel to the leg, on the side the leg passes.
            float dx = route[i].x - path.back().x, dz = route[i].z - path.back().z, d = std::hypot(dx, dz);
            if (d < 1e-3f) continue;
            dx /= d, dz /= d;
            // The near side first; the far side when the near one leaves the area.
            Vec3 a, b;
            for (float side : {1.0f, -1.0f}) {
                const float sx = bad.x + side * nx / n * kDetour, sz = bad.z + side * nz / n * kDetour;
                a = {sx - dx * kDetour, route[i].y, sz - dz * kDetour};
                b = {sx + dx * kDetour, route[i].y, sz + dz * kDetour};
                if (f.Inside(a.x, a.z) && f.Inside(b.x, b.z)) break;
            }
            f.Clamp(a);
            f.Clamp(b);
            path.push_back(a);
            path.push_back(b);
        }
        path.push_back(route[i]);
    }
    return path;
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
    Field f = LookAtField();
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
