#include "app/GameSession.h"

#include "app/AutoPlayer.h"
#include "app/FieldTargets.h"
#include "app/Recorder.h"
#include "app/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/store/Store.h"
#include "engine/time/Time.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/ProcessState.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"

namespace inkapp {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    trace_.Detach();
    engine_.reset();
    ink::Store::Close();
}

int64_t GameSession::frame() const { return ink::Time::frameCount(); }

bool GameSession::Boot(const SessionOptions& options, std::string& error) {
    options_ = options;
    if (!options_.traceFile.empty() && !trace_.OpenFile(options_.traceFile, error)) return false;
    trace_.KeepInMemory(options_.traceInMemory);

    ResetProcessState();  // a run in a process that ran the game before starts as the first did
    engine_ = std::make_unique<ink::Engine>();
    // Script steps run inside the frame they are due in (its number and clock).
    engine_->SetFrameBegin([this] {
        if (options_.input) options_.input->ApplyDue(ink::Time::frameCount(), runTime_);
        if (options_.player) options_.player->BeforeFrame(ink::Time::frameCount());
    });
    ink::Resources::SetRoot(options_.assets);
    ink::Random::InitState(options_.seed);
    std::filesystem::path data = options_.dataDir.empty() ? ink::Store::DefaultDataDir() : options_.dataDir;
    if (options_.player) trace_.SetMessageTap([player = options_.player](SendType type) { player->OnMessage(type); });
    if (trace_.active() || options_.player) trace_.Attach();
    ink::Store::Open(data);  // on failure it logs why and the run goes on in memory
    ink::Analytics::SetLogFolder(data);
    Platform::RegisterComponents();
    // Layer names and the collision matrix come first: templates name their layers.
    ink::Physics::LoadSettingsResource("Settings/Physics");

    // The first scene holds the Launch object, which starts everything on its first frame.
    if (!ink::SceneManager::LoadScene(options_.firstScene)) {
        error = "the first scene \"Scenes/" + options_.firstScene + "\" is missing from " + options_.assets.string();
        return false;
    }
    return true;
}

void GameSession::Step(float dt) {
    runTime_ += dt;
    const int64_t frame = ink::Time::frameCount();
    engine_->RunFrame(dt);
    if (options_.recorder) options_.recorder->AfterFrame(frame);
    // Every N frames: after frames N-1, 2N-1, ... (the frame count has moved on).
    if (options_.snapshotEvery > 0 && trace_.active() && ink::Time::frameCount() % options_.snapshotEvery == 0)
        WriteSnapshot();
}

void GameSession::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step(kHeadlessFrameTime);
}

nlohmann::ordered_json GameSession::Snapshot() const {
    nlohmann::ordered_json s = TraceHeader("snapshot");
    // Taken between frames: stamped with the frame that has just run.
    if (ink::Time::frameCount() > 0) s["f"] = ink::Time::frameCount() - 1;
    s["state"] = StateJson(GameStateMgr::Instance().curState);
    // Filled in as the level, army, opposition and economy managers exist.
    for (const char* field : {"layout", "levelCounter", "phase", "phases", "soldiers", "enemies", "gold", "kingHP",
                              "bossHP", "over", "succeeded"})
        s[field] = nullptr;
    if (CurrencyMgr::HasInstance()) s["gold"] = CurrencyMgr::Instance().Gold();
    if (SoldierMgr::HasInstance()) {
        const SoldierMgr& army = SoldierMgr::Instance();
        s["phase"] = army.curPhase();
        s["phases"] = army.Phase();
        s["soldiers"] = army.ItemList().size();
        if (const KingItemView* king = army.KingItem()) s["kingHP"] = king->HP();
    }
    if (EnemyMgr::HasInstance()) {
        const EnemyMgr& opposition = EnemyMgr::Instance();
        s["enemies"] = opposition.ItemList().size();
        if (const auto& boss = opposition.BossItem()) s["bossHP"] = boss->HP;
    }
    if (LevelMgr::HasInstance()) {
        const LevelMgr& level = LevelMgr::Instance();
        s["layout"] = level.Level();
        s["levelCounter"] = level.LogLevel();
        if (const LevelInfo* info = level.CurLevelInfo()) {
            s["over"] = info->IsOver;
            s["succeeded"] = info->IsSucceed();
        }
    }
    AddLayoutToSnapshot(s);
    return s;
}

void GameSession::WriteSnapshot() {
    lastSnapshotFrame_ = ink::Time::frameCount();
    trace_.Write(Snapshot());
}

void GameSession::Finish() {
    if (finished_) return;
    finished_ = true;
    // The run ends with a snapshot, unless the periodic one was just taken.
    if (trace_.active() && lastSnapshotFrame_ != ink::Time::frameCount()) WriteSnapshot();
    engine_->Quit();
    trace_.Flush();
}

}  // namespace inkapp
