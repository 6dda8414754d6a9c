/*
 * Pins down the message bus: which handlers a post calls, in what order, and what happens when the
 * handler list changes while a post is running. Small receiver types append their names to the
 * global g_calls, and the tests compare that list after posting ToNextPhase. Some receivers
 * unregister, register, post again, throw or destroy others from inside their handler, which
 * separates what the running post does from what the next one does. The remaining tests fix the
 * numeric values and names of the message types and the typed readers of the payload.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Failure.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "src/data/RefEnums.h"
#include "src/framework/GameState.h"
#include "src/framework/Send.h"
#include "tests/src/common/FreshProcess.h"

namespace {

// Shared by the receivers below, so a test that posts more than once clears it in between when it
// wants to look at one post alone.
std::vector<std::string> g_calls;

struct Receiver : MsgReceiver {
    explicit Receiver(std::string n) : name(std::move(n)) {}
    std::string name;
    void OnToNextPhase(MsgArgs) { g_calls.push_back(name); }
    void OnOther() { g_calls.push_back(name + ".other"); }
    // Builds a new callback value on each call. Unregistering with a second cb() works because
    // equality goes by receiver and operation, not by the callback object.
    BroadcastCallBack cb() { return BroadcastCallBack::Of<&Receiver::OnToNextPhase>(this); }
};

struct SelfRemover : MsgReceiver {
    int calls = 0;
    void OnToNextPhase() {
        ++calls;
        // Takes itself out of the list while the bus is still working through it.
        Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&SelfRemover::OnToNextPhase>(this));
    }
};

struct Adder : MsgReceiver {
    explicit Adder(Receiver* l) : late(l) {}
    Receiver* late = nullptr;
    void OnToNextPhase() {
        g_calls.push_back("adder");
        // Runs on every call, so from the second post on it registers a receiver that is already
        // in the list.
        Send::RegisterMsg(SendType::ToNextPhase, late->cb());
    }
};

struct Reposter : MsgReceiver {
    int depth = 0;
    void OnToNextPhase() {
        g_calls.push_back("reposter@" + std::to_string(depth));
        // Posts again only on the first call. The nested call finds depth at 1 and does not post,
        // which ends the recursion.
        if (depth++ == 0) Send::SendMsg(SendType::ToNextPhase);
    }
};

void Post() { Send::SendMsg(SendType::ToNextPhase); }

// Every test starts on an empty bus and leaves one behind.
class SendFixture : public inktest::FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // Receivers built on the stack by an earlier test may have left names here.
        g_calls.clear();
    }
};

}  // namespace

TEST(SendType, EveryIdentifierHasItsFixedValueAndName) {
    // The whole catalogue: traces and scripts name messages by these.
    const std::pair<const char*, int> catalogue[] = {
        {"TimeUpdate", 1}, {"LoadingProgress", 2}, {"SignChane", 3}, {"GradeChange", 4}, {"ExpChange", 5},
        {"GoldChange", 6}, {"ScoreChange", 7}, {"RoleChange", 8}, {"SignDayChange", 9}, {"TryUnLockItem", 10},
        {"UnLockItemSuccess", 11}, {"UseItemChange", 12}, {"TaskComplete", 13}, {"TaskValueChange", 14},
        {"DestroyPlayer", 15}, {"CreatePlayer", 16}, {"LevelUp", 17}, {"Replay", 18}, {"LevelOver", 19},
        {"CreateSoldier", 20}, {"AddSoldierCreatePos", 21}, {"ClearCreateSoldierPos", 22}, {"ClearLine", 23},
        {"CreatePoint", 24}, {"SetOnPoint", 25}, {"RefreshPoint", 26}, {"ClearPoint", 27},
        {"ClearCreatePos", 28}, {"CreateEnemy", 29}, {"EnemyDown", 30}, {"SoldierCountChange", 31},
        {"EnemyCountChange", 32}, {"SoldierDown", 33}, {"CreateOver", 34}, {"EnemyBeatBack", 35},
        {"BeHarmed", 36}, {"KingHPChange", 37}, {"HitDoor", 38}, {"DoorBroke", 39}, {"CreateTruncation", 40},
        {"ReDrawLine", 41}, {"DoorExplored", 42}, {"ClearEnemy", 43}, {"ClearSoldier", 44},
        {"CreateFinalSoldierOver", 45}, {"EnemyClear", 46}, {"ClearLineImmediately", 47}, {"KingExplored", 48},
        {"CameraMove", 49}, {"HideUI", 50}, {"AddLinePoint", 51}, {"FirstGuide", 52}, {"AddGold", 53},
        {"HandMove", 54}, {"GuideReplay", 55}, {"ClearHand", 56}, {"ClearLittleLine", 57},
        {"SoldierSearchDoor", 58}, {"ToDouble", 59}, {"ToHalve", 60}, {"Plus", 61}, {"NextPhase", 62},
        {"ChangeSoldierState", 63}, {"AskState", 64}, {"ReplayAsk", 65}, {"Subtract", 66}, {"ToNextPhase", 67},
        {"CreateBoss", 68}, {"BossDown", 69}, {"HitBoss", 70}, {"MoveOver", 71}, {"SmashFloor", 72},
        {"ClearOneSoldier", 73}, {"ShowKingHP", 74}, {"BigJumpOver", 75}};
    // Together with the loop this makes the check complete: the table has 75 entries with the
    // values 1 to 75, so a type added or removed without updating it fails here.
    ASSERT_EQ(std::size(catalogue), static_cast<size_t>(kSendTypeCount));
    for (auto [name, value] : catalogue) {
        const char* got = SendTypeName(static_cast<SendType>(value));
        // Must stop the test on null, since the string comparison that follows needs a name.
        ASSERT_NE(got, nullptr) << value;
        EXPECT_STREQ(got, name) << value;
        EXPECT_STREQ(EnumName(static_cast<SendType>(value)), name) << value;
    }
    // 0 and 76 lie just outside the range on either side and have no name, reported as null rather
    // than as an empty string.
    EXPECT_EQ(SendTypeName(static_cast<SendType>(0)), nullptr);
    EXPECT_EQ(SendTypeName(static_cast<SendType>(76)), nullptr);
    EXPECT_EQ(static_cast<int>(SendType::ToNextPhase), 67);
    EXPECT_EQ(static_cast<int>(SendType::BigJumpOver), 75);
}

TEST_F(SendFixture, HandlersRunInRegistrationOrderAndReRegisteringMovesToTheEnd) {
    g_calls.clear();
    Receiver a("A"), b("B");
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, b.cb());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B"}));

    g_calls.clear();
    // A leaves the front of the list and comes back behind B, so the order turns from A, B into B,
    // A.
    Send::UnregisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(SendFixture, HandlerEqualityIsByReceiverAndOperation) {
    Receiver a("A"), b("B");
    EXPECT_EQ(BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a), BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a));
    // The same receiver with another operation is a different handler, and so is the same
    // operation on another receiver.
    EXPECT_FALSE(BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a) == BroadcastCallBack::Of<&Receiver::OnOther>(&a));
    EXPECT_FALSE(BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a) == BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&b));

    // Registered twice, unregistered once: nothing is left for the pair.
    g_calls.clear();
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Post();
    // One call, not two: registering an equal handler again does not add a second entry.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A"}));
    Send::UnregisterMsg(SendType::ToNextPhase, a.cb());
    g_calls.clear();
    Post();
    EXPECT_TRUE(g_calls.empty());
    // Unregistering what is not registered, and posting to an empty list, do nothing.
    Send::UnregisterMsg(SendType::ToNextPhase, b.cb());
    Send::UnregisterMsg(SendType::BigJumpOver, b.cb());
    Send::SendMsg(SendType::BigJumpOver);
}

// The remover stands first, so taking it out shifts the list under the running post. The handler
// after it must be neither skipped nor called twice: two posts give one call to the remover and
// two to "after".
TEST_F(SendFixture, ASelfUnregisteringHandlerIsCalledOnceByThatPostAndNotByTheNext) {
    g_calls.clear();
    SelfRemover r;
    Receiver after("after");
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&SelfRemover::OnToNextPhase>(&r));
    Send::RegisterMsg(SendType::ToNextPhase, after.cb());
    Post();
    Post();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after", "after"}));
}

TEST_F(SendFixture, AHandlerRegisteredDuringAPostIsFirstCalledByTheNextPost) {
    g_calls.clear();
    Receiver late("late");
    Adder adder(&late);
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Adder::OnToNextPhase>(&adder));
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder"}));
    g_calls.clear();
    Post();
    // The second post starts with adder and late in the list. Adder registers late once more while
    // it runs, yet late is still called exactly once.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder", "late"}));
}

// The outer post calls A and then the reposter, whose nested post runs A, reposter@1 and B to the
// end. Only then does the outer post go on to its own B, which gives the two Bs at the end.
TEST_F(SendFixture, AReentrantPostIsDeliveredInFullBeforeTheOuterPostResumes) {
    g_calls.clear();
    Reposter r;
    Receiver a("A"), b("B");
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Reposter::OnToNextPhase>(&r));
    Send::RegisterMsg(SendType::ToNextPhase, b.cb());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "reposter@0", "A", "reposter@1", "B", "B"}));
}

TEST_F(SendFixture, TheObserverSeesEveryPostWithItsPayloadEvenWithoutHandlers) {
    std::vector<std::pair<SendType, std::vector<MsgArg>>> seen;
    // Copies the elements into a vector, because the payload given in braces is a temporary that
    // is gone once the SendMsg statement ends.
    Send::SetObserver([&](SendType t, MsgArgs args) { seen.push_back({t, {args.begin(), args.end()}}); });
    Send::SendMsg(SendType::Plus, {MsgArg{5}, MsgArg{ink::Vec3(1, 2, 3)}});
    Send::SendMsg(SendType::CreateSoldier);
    Send::SetObserver(nullptr);
    // Sent after the observer is removed, so the list must stay at two entries.
    Send::SendMsg(SendType::CreateSoldier);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, SendType::Plus);
    ASSERT_EQ(seen[0].second.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(seen[0].second[0]), 5);
    EXPECT_EQ(std::get<ink::Vec3>(seen[0].second[1]), ink::Vec3(1, 2, 3));
    EXPECT_TRUE(seen[1].second.empty());
}

namespace {
struct Thrower : MsgReceiver {
    // Asks for a float in element 0. An int there makes the reader throw, while a float passes, so
    // the payload decides whether this handler fails.
    void OnToNextPhase(MsgArgs args) { (void)ArgFloat(args, 0); }
};
}  // namespace

TEST_F(SendFixture, AFailingHandlerIsLoggedWithItsMessageAndReceiverAndEndsTheRun) {
    Thrower t;
    Receiver after("after");
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Thrower::OnToNextPhase>(&t));
    Send::RegisterMsg(SendType::ToNextPhase, after.cb());
    ink::LogCapture log;
    // The caller sees RunAborted rather than the reader's MsgArgError; the details of the cause
    // are checked in the log line below.
    EXPECT_THROW(Send::SendMsg(SendType::ToNextPhase, {MsgArg{1}}), ink::RunAborted);
    // "after" is registered behind the failing handler and must not be reached by this post.
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(log.Count(ink::LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("handler of ToNextPhase on "), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("Thrower failed: message payload element 0"), std::string::npos)
        << log.lines()[0].text;
    // The bus itself is left consistent (a test or a tool may go on posting).
    Send::SendMsg(SendType::ToNextPhase, {MsgArg{1.0f}});
    // With a float the first handler succeeds, so the post reaches "after" and nothing of the
    // aborted post remains.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after"}));
}

namespace {
// A view held by its manager's list, as soldiers are.
struct View : MsgReceiver {
    explicit View(std::string n) : name(std::move(n)) {
        Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&View::OnToNextPhase>(this));
    }
    // The destructor unregisters, so dropping the last shared pointer during a post changes the
    // handler list in the middle of that post.
    ~View() { Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&View::OnToNextPhase>(this)); }
    void OnToNextPhase() {
        g_calls.push_back(name);
        // The name is recorded before the callback acts, so the log shows who was called even if
        // the callback releases other views.
        if (onCall) onCall();
    }
    std::string name;
    std::function<void()> onCall;
};
}  // namespace

TEST_F(SendFixture, AViewReleasedByAnEarlierHandlerOfThePostIsNotCalled) {
    std::vector<std::shared_ptr<View>> list;
    list.push_back(std::make_shared<View>("first"));
    list.push_back(std::make_shared<View>("second"));
    list.push_back(std::make_shared<View>("third"));
    bool dropped = false;
    list[0]->onCall = [&] {  // the manager drops a soldier, once
        // The flag limits this to the first post; without it the second post would drop "third",
        // which has moved up to index 1. Erasing index 1 leaves element 0 in place, so the view
        // whose handler is running is not destroyed under itself.
        if (!std::exchange(dropped, true)) list.erase(list.begin() + 1);
    };
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "third"}));
    g_calls.clear();
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "third"}));
}

// The counterpart of the released view: unregistering alone does not take a living receiver out of
// the post already under way. The first post still calls "second" and the next one does not, so
// one entry is left after two posts.
TEST_F(SendFixture, AReceiverUnregisteredButAliveIsStillCalledByThePost) {
    Receiver second("second");
    struct Remover : MsgReceiver {
        Receiver* other;
        void OnToNextPhase() { Send::UnregisterMsg(SendType::ToNextPhase, other->cb()); }
    } remover;
    // Has to be set before the first post, as the handler follows this pointer without a check.
    remover.other = &second;
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Remover::OnToNextPhase>(&remover));
    Send::RegisterMsg(SendType::ToNextPhase, second.cb());
    Post();
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second"}));
}

TEST_F(SendFixture, AReceiverThatDiesRegisteredLeavesTheTable) {
    {
        Receiver gone("gone");
        Send::RegisterMsg(SendType::ToNextPhase, gone.cb());
        // A second message type, so the check covers every list the receiver was in and not just
        // the first. Receiver has no unregistering destructor of its own.
        Send::RegisterMsg(SendType::CreateOver, BroadcastCallBack::Of<&Receiver::OnOther>(&gone));
    }
    Receiver later("later");  // may take the same stack slot
    Send::RegisterMsg(SendType::ToNextPhase, later.cb());
    Post();
    Send::SendMsg(SendType::CreateOver);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"later"}));
    // The list for CreateOver still exists after its only handler is gone; it is just empty.
    EXPECT_EQ(Send::Instance().HandlersOf(SendType::CreateOver)->size(), 0u);
}

namespace {
// Derives from the engine's Component instead of MsgReceiver, so its lifetime is tied to a game
// object.
struct ReceiverComponent : ink::Component {
    std::string label;
    std::function<void()> onCall;
    void OnToNextPhase() {
        g_calls.push_back(label);
        if (onCall) onCall();
    }
};
}  // namespace

TEST_F(SendFixture, AComponentDestroyedDuringThePostIsNotCalled) {
    ink::Engine engine;
    auto* a = ink::GameObject::Create("a")->AddComponent<ReceiverComponent>();
    auto* b = ink::GameObject::Create("b")->AddComponent<ReceiverComponent>();
    a->label = "a";
    b->label = "b";
    ink::GameObject* bObject = &b->gameObject();
    // Destroys b while the post that was due to call it next is still running. The object pointer
    // is captured beforehand, so the callback does not have to go through b.
    a->onCall = [bObject] { ink::DestroyImmediate(bObject); };
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&ReceiverComponent::OnToNextPhase>(a));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&ReceiverComponent::OnToNextPhase>(b));
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
    // A new component at the same address is a different receiver.
    auto* c = ink::GameObject::Create("c")->AddComponent<ReceiverComponent>();
    c->label = "c";
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&ReceiverComponent::OnToNextPhase>(c));
    // The callback still holds the pointer to the destroyed object, so it must be cleared before a
    // is called again.
    a->onCall = nullptr;
    g_calls.clear();
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c"}));
}

TEST(MsgArg, ReadersReturnTheTypedElementAndFailLoudlyOnAMismatch) {
    ink::Engine engine;
    ink::GameObject* go = ink::GameObject::Create("soldier");
    // The index of each element matters below: 0 int, 1 float, 2 bool, 3 vector, 4 enum, 5 object,
    // 6 empty.
    const MsgArg args[] = {MsgArg{7}, MsgArg{0.5f}, MsgArg{true}, MsgArg{ink::Vec3(1, 0, 2)},
                           MakeEnumArg(TaskType::BestScore), MsgArg{ink::Ref<ink::GameObject>(go)}, MsgArg{}};
    MsgArgs a(args);
    EXPECT_EQ(ArgInt(a, 0), 7);
    EXPECT_EQ(ArgFloat(a, 1), 0.5f);
    EXPECT_TRUE(ArgBool(a, 2));
    EXPECT_EQ(ArgVec3(a, 3), ink::Vec3(1, 0, 2));
    EXPECT_EQ(ArgEnum<TaskType>(a, 4), TaskType::BestScore);
    // An enum argument carries a naming function beside its value, so the name can be had without
    // knowing the enum type.
    EXPECT_STREQ(std::get<EnumArg>(args[4]).name(std::get<EnumArg>(args[4]).value), "BestScore");
    EXPECT_EQ(ArgObject(a, 5), go);
    EXPECT_EQ(ArgObject(a, 6), nullptr);  // an explicit none

    // Numbers are not converted: element 0 holds the int 7 and cannot be read as a float.
    EXPECT_THROW(ArgFloat(a, 0), MsgArgError);
    EXPECT_THROW(ArgInt(a, 7), MsgArgError);              // past the end
    EXPECT_THROW(ArgEnum<GameState>(a, 4), MsgArgError);  // another enum type
    EXPECT_THROW(ArgObject(a, 0), MsgArgError);
    try {
        ArgInt(a, 1);
    } catch (const MsgArgError& e) {
        // The text gives the element index, then the type the handler asked for, then the type
        // that was sent.
        EXPECT_STREQ(e.what(), "message payload element 1: the handler expects int, the sender put float");
    }

    // The payload holds a Ref and not a bare pointer, which is why the destroyed object reads as
    // null.
    ink::DestroyImmediate(go);
    EXPECT_EQ(ArgObject(a, 5), nullptr);  // destroyed since the payload was built
}
