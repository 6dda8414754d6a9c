/*
 * Turns computed layouts into pooled scene objects and answers the messages that create, mark,
 * free and clear them. CreatePoint collects the counts and the positions still on the field, lets
 * gates::LayOut choose every new position, then spawns start points, coins and gates and files
 * them in lists by kind. Clearing and the live queries work from those lists, while allPointList
 * holds start points and gates a second time for spacing the next layout. Init has to run first,
 * as it loads the templates that spawning needs and registers the handlers.
 */
#include "src/game/gates/PointMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "src/data/LocalAssetMgr.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/DelayProxy.h"
#include "src/support/ModelRotate.h"
#include "src/support/SceneObjectPool.h"
#include "src/support/Util.h"

namespace {

// Pool keys.
constexpr const char* kPointKey = "Point";
constexpr const char* kCoinKey = "Coin";

// Rotations (Euler degrees): everything lies flat on the drawing surface; coins
// also turn about their own axis by a random angle.
const ink::Vec3 kFlat{90, 0, 0};

void Collect(const ink::Ref<ink::GameObject>& ref) {
    if (ink::GameObject* go = ref.get()) SceneObjectPool::Instance()->CollectObject(go);
}

// A reference alone does not mean the item is on the field: collected objects are deactivated but
// stay listed until the layout is cleared.
bool Live(const ink::Ref<ink::GameObject>& ref) {
    ink::GameObject* go = ref.get();
    return go && go->activeSelf();
}

}  // namespace

void PointMgr::Init() {
    isFisrt = true;
    _itemList.clear();
    coinList.clear();
    multiplication.reset();
    halve.reset();
    plus5List.clear();
    plus10List.clear();
    subtract10List.clear();
    allPointList.clear();
    // Templates are loaded before the handlers are registered, so a CreatePoint message finds them
    // in place.
    SetData();
    InitMsg();
}

// These asset names are separate from the pool keys: the doubling gate loads "X2" but is pooled as
// "Multiplication".
void PointMgr::SetData() {
    LocalAssetMgr& assets = LocalAssetMgr::Instance();
    pointTemplate = assets.Load_Prefab("DrawPoint");
    coinTemplate = assets.Load_Prefab("Coin");
    multiplicationTemplate = assets.Load_Prefab("X2");
    halveTemplate = assets.Load_Prefab("÷2");
    plus5Template = assets.Load_Prefab("+5");
    plus10Template = assets.Load_Prefab("+10");
    subtract10Template = assets.Load_Prefab("-10");
}

void PointMgr::InitMsg() {
    Send::RegisterMsg(SendType::CreatePoint, BroadcastCallBack::Of<&PointMgr::OnCreatePoint>(this));
    Send::RegisterMsg(SendType::SetOnPoint, BroadcastCallBack::Of<&PointMgr::OnSetOnPoint>(this));
    Send::RegisterMsg(SendType::RefreshPoint, BroadcastCallBack::Of<&PointMgr::OnRefreshPoint>(this));
    Send::RegisterMsg(SendType::ClearPoint, BroadcastCallBack::Of<&PointMgr::OnClearPoint>(this));
}

// Mirrors InitMsg line by line; a handler added there needs its matching line here.
void PointMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CreatePoint, BroadcastCallBack::Of<&PointMgr::OnCreatePoint>(this));
    Send::UnregisterMsg(SendType::SetOnPoint, BroadcastCallBack::Of<&PointMgr::OnSetOnPoint>(this));
    Send::UnregisterMsg(SendType::RefreshPoint, BroadcastCallBack::Of<&PointMgr::OnRefreshPoint>(this));
    Send::UnregisterMsg(SendType::ClearPoint, BroadcastCallBack::Of<&PointMgr::OnClearPoint>(this));
}

PointItemView* PointMgr::GetItemView(const ink::GameObject* pointGO) const {
    // Needed because a view whose object is gone also yields null and would otherwise match a null
    // argument.
    if (!pointGO) return nullptr;
    for (const auto& view : _itemList)
        if (view->ItemGO.get() == pointGO) return view.get();
    return nullptr;
}

bool PointMgr::IsFirstPlay() const { return isFisrt && LevelMgr::Instance().LogLevel() == 1; }

ink::GameObject* PointMgr::Place(const char* key, const std::shared_ptr<ink::Prefab>& prefab,
                                 const ink::Vec3& position, const ink::Vec3& euler) {
    return SceneObjectPool::Instance()->CreateObject(key, prefab, position, ink::math::Euler(euler));
}

void PointMgr::WarnIfExhausted(const gates::Placed& placed, const std::string& item) const {
    if (!placed.exhausted) return;
    ink::Log::Warning("PointMgr: the " + item + " found no free place in " + std::to_string(gates::kMaxAttempts) +
                      " draws; the drawing area is too small for the spacing rules, so its last draw is kept");
}

void PointMgr::OnCreatePoint() { CreatePoint(); }

void PointMgr::CreatePoint() {
    // Read once so that the layout, the spawning steps and the guide all follow the same choice.
    const bool firstPlay = IsFirstPlay();
    DrawRangeContrl& range = DrawRangeContrl::Instance();
    if (!firstPlay && range.IsFinal) coinCount = 4;  // until the next Refresh

    gates::PointCounts counts;
    counts.coinCount = coinCount;
    counts.multiplicationCount = multiplicationCount;
    counts.halveCount = halveCount;
    counts.plus5MaxCount = plus5MaxCount;
    counts.plus10MaxCount = plus10MaxCount;
    counts.subtract10MaxCount = subtract10MaxCount;

    // What is still on the field from a layout that was not cleared.
    gates::PriorPoints prior;
    // Only the reference is tested, not whether the object is active, so a gate already collected
    // by a soldier still keeps new gates away until the field is cleared.
    for (const auto& view : _itemList)
        if (ink::GameObject* go = view->ItemGO.get()) prior.startPoints.push_back(go->transform().position());
    for (const auto& ref : allPointList)
        if (ink::GameObject* go = ref.get()) prior.spacing.push_back(go->transform().position());

    gates::RandomSource random = gates::RandomSource::Engine();
    gates::PointLayout layout = gates::LayOut(range.Area(), counts, random, firstPlay, prior);

    CreateStartPoints(layout, firstPlay);
    CreateCoin(layout, firstPlay);
    CreateGates(layout);

    if (firstPlay) {
        // isFisrt is dropped only when the delay ends, so until then another CreatePoint on level
        // 1 gets the fixed layout again.
        CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
            [this] {
                Send::SendMsg(SendType::FirstGuide);
                isFisrt = false;
            },
            FIRST_GUIDE_DELAY));
    }
}

void PointMgr::CreateStartPoints(const gates::PointLayout& layout, bool firstPlay) {
    int n = 0;
    for (const gates::Placed& p : layout.startPoints) {
        // Counted before the spawn can fail, so the number in a warning is the item's place in the
        // layout and not in _itemList.
        ++n;
        ink::GameObject* go = Place(kPointKey, pointTemplate, p.position, kFlat);
        if (!go) continue;
        _itemList.push_back(std::make_shared<PointItemView>(go));
        // Fixed first-play points stay out of the spacing list, matching gates::LayOut, which adds
        // only random ones to its own.
        if (!firstPlay) allPointList.emplace_back(go);
        WarnIfExhausted(p, "start point " + std::to_string(n));
    }
}

void PointMgr::CreateCoin(const gates::PointLayout& layout, bool firstPlay) {
    int n = 0;
    for (const gates::PlacedCoin& c : layout.coins) {
        ++n;
        if (ink::GameObject* go = Place(kCoinKey, coinTemplate, c.position, ink::Vec3{-90, 0, c.spin}))
            coinList.emplace_back(go);
        WarnIfExhausted(c, "coin " + std::to_string(n));
    }
    // The first-play coins stand still.
    if (firstPlay) return;
    // Coins come from a pool, so one may already carry the component from an earlier use; it is
    // added only where missing.
    for (const auto& ref : coinList)
        if (ink::GameObject* go = ref.get()) Util::AddMissingComponent<ModelRotate>(*go);
}

void PointMgr::CreateGates(const gates::PointLayout& layout) {
    int n = 0;
    for (const gates::PlacedGate& g : layout.gates) {
        ++n;
        const char* key = gates::GateName(g.kind);
        // Both switches must cover every GateKind. A new kind left out of the first would leave
        // this pointer null when it is dereferenced below; left out of the second, its gate would
        // be missing from the clearing lists.
        std::shared_ptr<ink::Prefab>* prefab = nullptr;
        switch (g.kind) {
            case gates::GateKind::Multiplication: prefab = &multiplicationTemplate; break;
            case gates::GateKind::Halve: prefab = &halveTemplate; break;
            case gates::GateKind::Plus5: prefab = &plus5Template; break;
            case gates::GateKind::Plus10: prefab = &plus10Template; break;
            case gates::GateKind::Subtract10: prefab = &subtract10Template; break;
        }
        ink::GameObject* go = Place(key, *prefab, g.position, kFlat);
        WarnIfExhausted(g, std::string(key) + " gate (item " + std::to_string(n) + " of the gates)");
        if (!go) continue;
        switch (g.kind) {
            // Doubling and halving gates have one slot each, which holds the latest one placed.
            case gates::GateKind::Multiplication: multiplication = go; break;
            case gates::GateKind::Halve: halve = go; break;
            case gates::GateKind::Plus5: plus5List.emplace_back(go); break;
            case gates::GateKind::Plus10: plus10List.emplace_back(go); break;
            case gates::GateKind::Subtract10: subtract10List.emplace_back(go); break;
        }
        allPointList.emplace_back(go);
    }
}

void PointMgr::OnSetOnPoint(MsgArgs args) {
    ink::GameObject* go = ArgObject(args, 0);
    bool flag = ArgBool(args, 1);
    // A null object is ignored, and an object that is no start point matches no view and changes
    // nothing.
    if (!go) return;
    for (const auto& view : _itemList)
        if (view->ItemGO.get() == go) view->SetOnPoint(flag);
}

void PointMgr::OnRefreshPoint() {
    for (const auto& view : _itemList) view->SetOnPoint(false);
}

void PointMgr::OnClearPoint() {
    // Objects are returned before the list is emptied, since the list holds the references needed
    // to reach them.
    for (const auto& view : _itemList) Collect(view->ItemGO);
    _itemList.clear();
    for (const auto& ref : coinList) Collect(ref);
    coinList.clear();
    // The last doubling and halving gates stay referenced after clearing; they
    // are only ever made by this manager, so deactivating them again is harmless.
    Collect(multiplication);
    Collect(halve);
    for (auto* list : {&plus5List, &plus10List, &subtract10List}) {
        for (const auto& ref : *list) Collect(ref);
        list->clear();
    }
    // Emptied so that the next layout's gates are not kept away from positions that have been
    // cleared.
    allPointList.clear();
}

// Built afresh on each call, so coins collected since the last call drop out. The pointers are
// plain and do not own the coins.
std::vector<ink::GameObject*> PointMgr::LiveCoins() const {
    std::vector<ink::GameObject*> out;
    for (const auto& ref : coinList)
        if (Live(ref)) out.push_back(ref.get());
    return out;
}

std::vector<ink::GameObject*> PointMgr::LiveGates() const {
    // The layout places them in this order.
    std::vector<ink::GameObject*> out;
    // These two references outlive a clear, so the activity test is what keeps a returned gate out
    // of the result.
    for (const auto* ref : {&multiplication, &halve})
        if (Live(*ref)) out.push_back(ref->get());
    for (const auto* list : {&plus5List, &plus10List, &subtract10List})
        for (const auto& ref : *list)
            if (Live(ref)) out.push_back(ref.get());
    return out;
}
