/*
 * Turns target names into live objects on the field, and writes the current layout into a snapshot
 * both as world positions and as screen pixels. Objects are looked up in the gate manager at each
 * call and nothing is kept between calls, so the same name can mean another coin once one is gone.
 * A name must pass the shape check, which needs no manager, before it is looked up. The snapshot
 * walks the same lists, and AutoPlayer reads its points and coins back from it.
 */
#include "app/FieldTargets.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "app/Platform.h"
#include "engine/input/Input.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/gates/PointLayout.h"
#include "src/game/gates/PointMgr.h"

namespace inkapp {
namespace {

// Only these kinds can be named after "gate:"; a kind left out here is refused as a name even
// while such a gate stands on the field.
constexpr gates::GateKind kGateKinds[] = {gates::GateKind::Multiplication, gates::GateKind::Halve,
                                          gates::GateKind::Plus5, gates::GateKind::Plus10,
                                          gates::GateKind::Subtract10};

// "start", "coin" or "gate" and what follows the colon.
bool Split(std::string_view name, std::string_view& kind, std::string_view& rest) {
    // The split is at the first colon, so "gate:a:b" leaves "a:b" as the rest. Both views point
    // into the caller's text and hold only as long as it does.
    size_t colon = name.find(':');
    if (colon == std::string_view::npos) return false;
    kind = name.substr(0, colon);
    rest = name.substr(colon + 1);
    return true;
}

bool ParseIndex(std::string_view text, size_t& index) {
    if (text.empty()) return false;
    // The whole text must be digits: "2x" stops short of the end, "-1" does not parse as an
    // unsigned number, and a value too large for size_t sets ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool IsGateTag(std::string_view tag) {
    for (gates::GateKind k : kGateKinds)
        if (tag == gates::GateName(k)) return true;
    return false;
}

// Positions to 0.1 mm, so the snapshot reads 2.3 rather than 2.299999952316284.
double Round(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }
nlohmann::ordered_json Vec(const ink::Vec3& v) { return nlohmann::ordered_json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// Where a world point shows, in pixels of the 540 x 960 screen (origin bottom-left,
// as input scripts and recordings give them) whatever the window's size, to 0.1 px;
// null when it is behind the camera or there is no main camera.
nlohmann::ordered_json OnScreen(const ink::Vec3& world) {
    ink::Vec2 p;
    std::string error;
    // A null entry still takes its place in the list, so entry i on the screen and entry i in
    // world positions stay the same object.
    if (!Platform::WorldToScreen(world, p, error)) return nullptr;
    // Each axis is scaled on its own: in a window 1080 wide, x = 271 becomes 271 * 540 / 1080 =
    // 135.5.
    const double sx = 540.0 / ink::Screen::width(), sy = 960.0 / ink::Screen::height();
    auto px = [](double v) { return std::round(v * 10) / 10; };
    return nlohmann::ordered_json::array({px(p.x * sx), px(p.y * sy)});
}

}  // namespace

bool IsFieldTargetName(std::string_view name) {
    std::string_view kind, rest;
    if (!Split(name, kind, rest)) return false;
    size_t index = 0;
    if (kind == "start" || kind == "coin") return ParseIndex(rest, index);
    if (kind == "gate") return IsGateTag(rest);
    return false;
}

bool FieldTargetPosition(std::string_view name, ink::Vec3& world, std::string& error) {
    std::string_view kind, rest;
    size_t index = 0;
    ink::GameObject* found = nullptr;
    // After the shape check ParseIndex cannot fail below; it is called there again to fill in the
    // index.
    if (IsFieldTargetName(name) && Split(name, kind, rest) && PointMgr::HasInstance()) {
        const PointMgr& points = PointMgr::Instance();
        if (kind == "start" && ParseIndex(rest, index)) {
            // The index counts inactive start points too, while the snapshot's list leaves them
            // out, so the two numberings can differ.
            const auto& views = points.ItemList();
            if (index < views.size()) found = views[index]->ItemGO.get();
        } else if (kind == "coin" && ParseIndex(rest, index)) {
            std::vector<ink::GameObject*> coins = points.LiveCoins();
            if (index < coins.size()) found = coins[index];
        } else if (kind == "gate") {
            for (ink::GameObject* gate : points.LiveGates())
                if (gate->CompareTag(rest)) {
                    found = gate;
                    break;
                }
        }
    }
    // An index past the end, an unmatched tag, a missing manager and an inactive object all end
    // here, with `world` untouched.
    if (!found || !found->activeSelf()) {
        error = "there is no \"" + std::string(name) + "\" on the field";
        return false;
    }
    world = found->transform().position();
    return true;
}

void AddLayoutToSnapshot(nlohmann::ordered_json& s) {
    // The keys are set to null first so that they exist even when the manager does not; readers
    // test for an array.
    s["points"] = nullptr;
    s["gates"] = nullptr;
    s["coins"] = nullptr;
    s["screen"] = nullptr;
    if (!PointMgr::HasInstance()) return;
    const PointMgr& points = PointMgr::Instance();
    auto list = nlohmann::ordered_json::array();
    auto shown = nlohmann::ordered_json::object();
    shown["points"] = nlohmann::ordered_json::array();
    shown["gates"] = nlohmann::ordered_json::array();
    shown["coins"] = nlohmann::ordered_json::array();
    shown["area"] = nullptr;
    for (const auto& view : points.ItemList())
        if (ink::GameObject* go = view->ItemGO.get(); go && go->activeSelf()) {
            list.push_back(Vec(go->transform().position()));
            shown["points"].push_back(OnScreen(go->transform().position()));
        }
    s["points"] = list;
    list = nlohmann::ordered_json::array();
    for (ink::GameObject* gate : points.LiveGates()) {
        list.push_back({{"tag", gate->tag()}, {"pos", Vec(gate->transform().position())}});
        shown["gates"].push_back({{"tag", gate->tag()}, {"pos", OnScreen(gate->transform().position())}});
    }
    s["gates"] = list;
    list = nlohmann::ordered_json::array();
    for (ink::GameObject* coin : points.LiveCoins()) {
        list.push_back(Vec(coin->transform().position()));
        shown["coins"].push_back(OnScreen(coin->transform().position()));
    }
    s["coins"] = list;
    if (DrawRangeContrl::HasInstance()) {
        const gates::DrawArea a = DrawRangeContrl::Instance().Area();
        if (a.width > 0 && a.depth > 0) {
            shown["area"] = nlohmann::ordered_json::array();
            // The corners go round the rectangle: from (-2, 1) with width 4 and depth 6 they are
            // (-2, 1), (2, 1), (2, 7), (-2, 7) in x and z.
            const float x0 = a.startPoint.x, z0 = a.startPoint.z, x1 = x0 + a.width, z1 = z0 + a.depth;
            for (const ink::Vec3& corner : {ink::Vec3{x0, a.objectY, z0}, ink::Vec3{x1, a.objectY, z0},
                                            ink::Vec3{x1, a.objectY, z1}, ink::Vec3{x0, a.objectY, z1}})
                shown["area"].push_back(OnScreen(corner));
        }
    }
    s["screen"] = std::move(shown);
}

}  // namespace inkapp
