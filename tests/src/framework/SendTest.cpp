#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "src/data/RefEnums.h"
#include "src/framework/GameState.h"
#include "src/framework/Send.h"

namespace {

std::vector<std::string> g_calls;

struct Receiver {
    std::string name;
    void OnToNextPhase(MsgArgs) { g_calls.push_back(name); }
    void OnOther() { g_calls.push_back(name + ".other"); }
    BroadcastCallBack cb() { return BroadcastCallBack::Of<&Receiver::OnToNextPhase>(this); }
};

struct SelfRemover {
    int calls = 0;
    void OnToNextPhase() {
        ++calls;
        Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&SelfRemover::OnToNextPhase>(this));
    }
};

struct Adder {
    Receiver* late = nullptr;
    void OnToNextPhase() {
        g_calls.push_back("adder");
        Send::RegisterMsg(SendType::ToNextPhase, late->cb());
    }
};

struct Reposter {
    int depth = 0;
    void OnToNextPhase() {
        g_calls.push_back("reposter@" + std::to_string(depth));
        if (depth++ == 0) Send::SendMsg(SendType::ToNextPhase);
    }
};

void Post() { Send::SendMsg(SendType::ToNextPhase); }

}  // namespace

TEST(SendType, EveryIdentifierHasItsFixedValueAndAUniqueName) {
    std::set<std::string> names;
    for (int v = 1; v <= kSendTypeCount; ++v) {
        const char* n = SendTypeName(static_cast<SendType>(v));
        ASSERT_NE(n, nullptr) << v;
        EXPECT_EQ(EnumName(static_cast<SendType>(v)), std::string(n));
        names.insert(n);
    }
    EXPECT_EQ(names.size(), 75u);
    EXPECT_EQ(SendTypeName(static_cast<SendType>(0)), nullptr);
    EXPECT_EQ(SendTypeName(static_cast<SendType>(76)), nullptr);

    // Identifiers nobody posts keep their places, and so do the landmarks around them.
    const std::pair<SendType, int> fixed[] = {
        {SendType::TimeUpdate, 1},     {SendType::SignChane, 3},           {SendType::RoleChange, 8},
        {SendType::ClearCreateSoldierPos, 22}, {SendType::EnemyBeatBack, 35}, {SendType::AskState, 64},
        {SendType::ReplayAsk, 65},     {SendType::BigJumpOver, 75},        {SendType::LevelOver, 19},
        {SendType::AddSoldierCreatePos, 21}, {SendType::AddGold, 53},      {SendType::ToNextPhase, 67},
        {SendType::ClearOneSoldier, 73}};
    for (auto [type, value] : fixed) EXPECT_EQ(static_cast<int>(type), value) << SendTypeName(type);
    EXPECT_STREQ(SendTypeName(SendType::ToNextPhase), "ToNextPhase");
    EXPECT_STREQ(SendTypeName(SendType::SignChane), "SignChane");
}

TEST(Send, HandlersRunInRegistrationOrderAndReRegisteringMovesToTheEnd) {
    g_calls.clear();
    Receiver a{"A"}, b{"B"};
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, b.cb());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B"}));

    g_calls.clear();
    Send::UnregisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A"}));
}

TEST(Send, HandlerEqualityIsByReceiverAndOperation) {
    Receiver a{"A"}, b{"B"};
    EXPECT_EQ(BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a), BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a));
    EXPECT_FALSE(BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a) == BroadcastCallBack::Of<&Receiver::OnOther>(&a));
    EXPECT_FALSE(BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&a) == BroadcastCallBack::Of<&Receiver::OnToNextPhase>(&b));

    // Registered twice, unregistered once: nothing is left for the pair.
    g_calls.clear();
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Post();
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

TEST(Send, ASelfUnregisteringHandlerIsCalledOnceByThatPostAndNotByTheNext) {
    g_calls.clear();
    SelfRemover r;
    Receiver after{"after"};
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&SelfRemover::OnToNextPhase>(&r));
    Send::RegisterMsg(SendType::ToNextPhase, after.cb());
    Post();
    Post();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after", "after"}));
}

TEST(Send, AHandlerRegisteredDuringAPostIsFirstCalledByTheNextPost) {
    g_calls.clear();
    Receiver late{"late"};
    Adder adder{&late};
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Adder::OnToNextPhase>(&adder));
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder"}));
    g_calls.clear();
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder", "late"}));
}

TEST(Send, AReentrantPostIsDeliveredInFullBeforeTheOuterPostResumes) {
    g_calls.clear();
    Reposter r;
    Receiver a{"A"}, b{"B"};
    Send::RegisterMsg(SendType::ToNextPhase, a.cb());
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Reposter::OnToNextPhase>(&r));
    Send::RegisterMsg(SendType::ToNextPhase, b.cb());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "reposter@0", "A", "reposter@1", "B", "B"}));
}

TEST(Send, TheObserverSeesEveryPostWithItsPayloadEvenWithoutHandlers) {
    std::vector<std::pair<SendType, std::vector<MsgArg>>> seen;
    Send::SetObserver([&](SendType t, MsgArgs args) { seen.push_back({t, {args.begin(), args.end()}}); });
    Send::SendMsg(SendType::Plus, {MsgArg{5}, MsgArg{ink::Vec3(1, 2, 3)}});
    Send::SendMsg(SendType::CreateSoldier);
    Send::SetObserver(nullptr);
    Send::SendMsg(SendType::CreateSoldier);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, SendType::Plus);
    ASSERT_EQ(seen[0].second.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(seen[0].second[0]), 5);
    EXPECT_EQ(std::get<ink::Vec3>(seen[0].second[1]), ink::Vec3(1, 2, 3));
    EXPECT_TRUE(seen[1].second.empty());
}

namespace {
struct Thrower {
    void OnToNextPhase(MsgArgs args) { (void)ArgFloat(args, 0); }
};
}  // namespace

TEST(Send, AFailingHandlerEndsTheDeliveryAndReachesTheSenderAndTheBusGoesOn) {
    g_calls.clear();
    Thrower t;
    Receiver after{"after"};
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&Thrower::OnToNextPhase>(&t));
    Send::RegisterMsg(SendType::ToNextPhase, after.cb());
    EXPECT_THROW(Send::SendMsg(SendType::ToNextPhase, {MsgArg{1}}), MsgArgError);
    EXPECT_TRUE(g_calls.empty());
    Send::SendMsg(SendType::ToNextPhase, {MsgArg{1.0f}});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after"}));
}

TEST(MsgArg, ReadersReturnTheTypedElementAndFailLoudlyOnAMismatch) {
    ink::Engine engine;
    ink::GameObject* go = ink::GameObject::Create("soldier");
    const MsgArg args[] = {MsgArg{7}, MsgArg{0.5f}, MsgArg{true}, MsgArg{ink::Vec3(1, 0, 2)},
                           MakeEnumArg(TaskType::BestScore), MsgArg{ink::Ref<ink::GameObject>(go)}, MsgArg{}};
    MsgArgs a(args);
    EXPECT_EQ(ArgInt(a, 0), 7);
    EXPECT_EQ(ArgFloat(a, 1), 0.5f);
    EXPECT_TRUE(ArgBool(a, 2));
    EXPECT_EQ(ArgVec3(a, 3), ink::Vec3(1, 0, 2));
    EXPECT_EQ(ArgEnum<TaskType>(a, 4), TaskType::BestScore);
    EXPECT_STREQ(std::get<EnumArg>(args[4]).name(std::get<EnumArg>(args[4]).value), "BestScore");
    EXPECT_EQ(ArgObject(a, 5), go);
    EXPECT_EQ(ArgObject(a, 6), nullptr);  // an explicit none

    EXPECT_THROW(ArgFloat(a, 0), MsgArgError);
    EXPECT_THROW(ArgInt(a, 7), MsgArgError);              // past the end
    EXPECT_THROW(ArgEnum<GameState>(a, 4), MsgArgError);  // another enum type
    EXPECT_THROW(ArgObject(a, 0), MsgArgError);
    try {
        ArgInt(a, 1);
    } catch (const MsgArgError& e) {
        EXPECT_STREQ(e.what(), "message payload element 1: the handler expects int, the sender put float");
    }

    ink::DestroyImmediate(go);
    EXPECT_EQ(ArgObject(a, 5), nullptr);  // destroyed since the payload was built
}
