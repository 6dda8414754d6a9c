/*
 * Checks the small helpers of the game code one by one: child search and turning, array picks and
 * sorts, number, time and colour conversions, curves, component lookup, callback lists and the
 * time message. Expected values are worked out by hand, compared exactly where the arithmetic
 * allows it and within a tolerance elsewhere. Tests that create scene objects first put an
 * ink::Engine on the stack. A LogCapture has to exist before the call whose error text is checked.
 * The time test depends on its order of Init, SendMsg and Clear.
 */
#include <gtest/gtest.h>

#include "engine/core/Failure.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Failure.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "src/support/ArrayHelper.h"
#include "src/support/ModelRotate.h"
#include "src/support/Multicast.h"
#include "src/support/MyBezier.h"
#include "src/framework/Send.h"
#include "src/support/TimeMgr.h"
#include "src/support/ToolMgr.h"
#include "src/support/TransformHelper.h"
#include "src/support/Util.h"

namespace {
// The order of calls sets the order of the siblings, which the search test depends on.
ink::GameObject* Child(ink::GameObject* parent, const char* name) {
    ink::GameObject* go = ink::GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}
// For results that pass through rotations or curve weights and so carry rounding.
bool Near(const ink::Vec3& a, const ink::Vec3& b) { return glm::distance(a, b) < 1e-4f; }
}  // namespace

TEST(TransformHelper, ADirectChildWinsThenTheLowestIndexedBranch) {
    ink::Engine engine;
    ink::GameObject* root = ink::GameObject::Create("root");
    ink::GameObject* a = Child(root, "a");
    ink::GameObject* b = Child(root, "b");
    // This X lies three levels down and the one under b two. Once the direct child is gone the
    // deeper one still wins, because the search finishes branch a before it enters b.
    ink::GameObject* deepX = Child(Child(a, "a1"), "X");
    ink::GameObject* bX = Child(b, "X");
    ink::GameObject* directX = Child(root, "X");
    EXPECT_EQ(TransformHelper::FindChildByRecursion(&root->transform(), "X"), &directX->transform());
    // Destroyed at once, so the next search no longer meets it.
    ink::DestroyImmediate(directX);
    EXPECT_EQ(TransformHelper::FindChildByRecursion(&root->transform(), "X"), &deepX->transform());
    EXPECT_EQ(FindChild::FindChildByRecursion(&b->transform(), "X"), &bX->transform());
    // A name with a slash is tried as a path below the root as well: a1 is a child of a, not of
    // root.
    EXPECT_EQ(TransformHelper::FindChildByRecursion(&root->transform(), "a1/X"), &deepX->transform());
    EXPECT_EQ(TransformHelper::FindChildByRecursion(&root->transform(), "none"), nullptr);
}

TEST(TransformHelper, LookAtTargetTurnsByTheFactorAndIgnoresAZeroDirection) {
    ink::Engine engine;
    ink::Transform& t = ink::GameObject::Create("mover")->transform();
    // The target is the mover's own position, so there is no direction to turn to and the rotation
    // must stay exactly as it was.
    TransformHelper::LookAtTarget(ink::Vec3(0, 0, 0), t, 0.5f);
    EXPECT_EQ(t.rotation(), ink::math::Identity());
    TransformHelper::LookAtTarget(ink::Vec3(10, 0, 0), t, 1.0f);
    EXPECT_TRUE(Near(t.forward(), ink::Vec3(1, 0, 0)));
    // The full turn above left the mover facing x; the half turn has to start from identity again.
    t.SetRotation(ink::math::Identity());
    TransformHelper::LookAtTarget(ink::Vec3(10, 0, 0), t, 0.5f);
    EXPECT_NEAR(ink::math::EulerAngles(t.rotation()).y, 45.0f, 0.5f);  // half way (nlerp)
    // The cubic weights at 0.5 are 1/8, 3/8, 3/8 and 1/8, so x = 1.5 + 0.5 = 2 and y = 1.5 + 1.5 =
    // 3.
    EXPECT_TRUE(Near(TransformHelper::BezierPoint(0.5f, {0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}), {2, 3, 0}));
}

// One change instead of two, to the same bits: under a turned, scaled, moved
// parent, toward a far target (a step short of it), a near one (reached) and
// the mover's own position (no turn).
TEST(TransformHelper, TurnAndStepTowardPlacesAsALookThenAStep) {
    ink::Engine engine;
    ink::GameObject* parent = ink::GameObject::Create("parent");
    parent->transform().SetPositionAndRotation({1, 2, 3}, ink::math::Euler({0, 30, 0}));
    parent->transform().SetLocalScale({1.5f, 1, 0.5f});
    // Both movers come from the same recipe, so their local poses start with equal bits.
    auto make = [&] {
        ink::Transform& t = ink::GameObject::Create("mover")->transform();
        t.SetParent(&parent->transform(), false);
        t.SetLocalPosition({0.3f, 0, -0.7f});
        t.SetLocalRotation(ink::math::Euler({0, -20, 0}));
        return &t;
    };
    ink::Transform* a = make();
    ink::Transform* b = make();
    for (const ink::Vec3& target : {ink::Vec3(9, 2, -4), a->position() + ink::Vec3(0.01f, 0, 0.02f), a->position()}) {
        TransformHelper::LookAtTarget(target, *a, 0.35f);
        a->SetPosition(ink::math::MoveTowards(a->position(), target, 0.25f));
        // Takes the turn factor first and the longest step second, the same 0.35 and 0.25 as the
        // two calls above.
        TransformHelper::TurnAndStepToward(target, *b, 0.35f, 0.25f);
        // Compares bits, which is stricter than ==: 0.0 and -0.0 would be equal there but differ
        // here. The poses carry over from one target to the next.
        EXPECT_EQ(std::memcmp(&a->localPosition(), &b->localPosition(), sizeof(ink::Vec3)), 0);
        EXPECT_EQ(std::memcmp(&a->localRotation(), &b->localRotation(), sizeof(ink::Quat)), 0);
    }
}

// The tags tell items with equal keys apart, which shows which of them was picked.
TEST(ArrayHelper, MaxKeepsTheFirstOfEqualKeysAndOrderBySortsByExchange) {
    struct Item {
        int key;
        char tag;
    };
    auto key = [](const Item& i) { return i.key; };
    std::vector<Item> items{{3, 'a'}, {5, 'b'}, {5, 'c'}};
    // b and c share the key 5; a later item must be strictly greater to replace the one held.
    EXPECT_EQ(ArrayHelper::Max(items, key).tag, 'b');
    EXPECT_EQ(ArrayHelper::Min(items, key).tag, 'a');

    std::vector<Item> order{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
    ArrayHelper::OrderBy(order, key);
    // The keys alone are compared, so the order among items with equal keys is left open.
    EXPECT_EQ(ArrayHelper::Select(order, key), (std::vector<int>{1, 1, 2, 2}));
    ArrayHelper::OrderByDescending(order, key);
    EXPECT_EQ(ArrayHelper::Select(order, key), (std::vector<int>{2, 2, 1, 1}));

    std::vector<int> nums{4, 7, 9, 12};
    // Find gives a pointer to the first match, here 9 and not 12, and null when nothing matches.
    EXPECT_EQ(*ArrayHelper::Find(nums, [](int n) { return n % 3 == 0; }), 9);
    EXPECT_EQ(ArrayHelper::Find(nums, [](int n) { return n > 100; }), nullptr);
    EXPECT_EQ(ArrayHelper::FindAll(nums, [](int n) { return n % 3 == 0; }), (std::vector<int>{9, 12}));
}

TEST(ToolMgr, TimeTextsFollowTheMinutesAndSecondsRules) {
    // The flag decides what zero looks like, "00:00" or dashes; 9 with the flag off still prints
    // as a time. Fractions are cut, not rounded: 599.5 stays at 09:59 rather than becoming 10:00.
    const std::tuple<float, bool, const char*> cases[] = {
        {65.9f, true, "01:05"}, {0, false, "--:--"}, {0, true, "00:00"},
        {725, true, "12:05"},   {9, false, "00:09"}, {599.5f, true, "09:59"}, {600, true, "10:00"}};
    for (auto [seconds, zero, want] : cases) EXPECT_EQ(ToolMgr::GetTimeDesc(seconds, zero), want) << seconds;
}

// Factors outside 0 to 1 give the nearer end, as -1 and 2 show.
TEST(ToolMgr, IntegerLerpTruncatesTowardZeroAndClampsAtTheEnds) {
    EXPECT_EQ(ToolMgr::Lerp(0, 10, -1.0f), 0);
    EXPECT_EQ(ToolMgr::Lerp(0, 10, 2.0f), 10);
    EXPECT_EQ(ToolMgr::Lerp(0, 10, 0.55f), 5);
    EXPECT_EQ(ToolMgr::Lerp(10, 0, 0.55f), 5);  // 10 + trunc(-5.5)
    // 3000000000 does not fit an int, so this needs the 64-bit form.
    EXPECT_EQ(ToolMgr::Lerp(int64_t{0}, int64_t{3000000000}, 0.5f), int64_t{1500000000});
    // Ends of the range: the difference b - a does not fit the type, and the
    // product rounded to float may pass b; the result stays between a and b.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min(), kMax64 = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(ToolMgr::Lerp(kMin, kMax, 0.5f), -1);  // trunc(-2^31 + 2^32/2 - 0.5)
    // Half the difference is -2147483647.5, cut to -2147483647; added to the start 2147483647 that
    // gives 0.
    EXPECT_EQ(ToolMgr::Lerp(kMax, kMin, 0.5f), 0);
    // The factor is 1 - 2^-24, which takes just under 128 off 2147483647 and leaves a little over
    // 2147483519. The last digit would be lost if the product were rounded to float.
    EXPECT_EQ(ToolMgr::Lerp(0, kMax, 0.99999994f), 2147483519);
    // The difference is 1, so the product is just below 1 and is cut to 0: the result is the
    // start.
    EXPECT_EQ(ToolMgr::Lerp(kMax - 1, kMax, 0.99999994f), kMax - 1);
    EXPECT_EQ(ToolMgr::Lerp(kMin64, kMax64, 0.5f), int64_t{-1});
    EXPECT_EQ(ToolMgr::Lerp(kMax64, kMin64, 0.5f), int64_t{0});
    // Checks the upper bound alone: rounding must not carry the sum past the largest value.
    EXPECT_LE(ToolMgr::Lerp(int64_t{0}, kMax64, 0.99999994f), kMax64);
}

TEST(ToolMgr, RandomHelpersStayInTheirRanges) {
    ink::LogCapture log;
    // An empty list has nothing to draw from: the result is 0 and an error is logged.
    EXPECT_EQ(ToolMgr::RandomRange({}), 0);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "getrandom list is null"));
    // A single entry is the result itself, not one end of a range.
    EXPECT_EQ(ToolMgr::RandomRange({7}), 7);
    bool sawMax = false;
    for (int i = 0; i < 200; ++i) {
        // The first two entries are the range and both ends can come up; the third, 100, must not
        // widen it.
        int v = ToolMgr::RandomRange({2, 4, 100});
        EXPECT_TRUE(v >= 2 && v <= 4) << v;
        sawMax = sawMax || v == 4;
        // Unlike RandomRange, the upper end is left out here, so 4 must not appear.
        int r = ToolMgr::Range(2, 4);
        EXPECT_TRUE(r >= 2 && r < 4) << r;
    }
    // With three equally likely values, 200 draws without a single 4 are practically impossible.
    EXPECT_TRUE(sawMax);
}

TEST(ToolMgr, ColoursConvertBothWaysAndBadTextIsReported) {
    // 0.5 * 255 = 127.5 is rounded up to 128, hex 80. The way back therefore gives 128/255 and not
    // 0.5.
    EXPECT_EQ(ToolMgr::ColorToHex(ink::Color(1, 0.5f, 0)), "FF8000");
    EXPECT_EQ(ToolMgr::HexToColor("FF8000"), ink::Color(1, 128.0f / 255, 0, 1));
    // With eight digits the last pair is the alpha; with six, as above, alpha is 1.
    EXPECT_EQ(ToolMgr::HexToColor("#00FF0080").a, 128.0f / 255);
    // Short form: each digit is doubled, so f00 reads as FF0000.
    EXPECT_EQ(ToolMgr::HexToColor("#f00"), ink::Color(1, 0, 0, 1));
    EXPECT_EQ(ToolMgr::HexToColor("Red"), ink::Color(1, 0, 0, 1));
    ink::LogCapture log;
    // Unreadable text gives black with alpha 0, and the error quotes the text as it was passed.
    EXPECT_EQ(ToolMgr::HexToColor("#GG0000"), ink::Color(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Hex #GG0000 To Color Failed!"));
}

TEST(ToolMgr, CurvesCirclesAndLanguageNames) {
    auto curve = ToolMgr::Bezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 4);
    ASSERT_EQ(curve.size(), 4u);
    EXPECT_EQ(curve[0], ink::Vec3(0, 0, 0));
    // Point i is taken at i/4, so index 2 is the middle: half of (1, 2, 0) plus a quarter of (2,
    // 0, 0) is (1, 1, 0).
    EXPECT_TRUE(Near(curve[2], {1, 1, 0}));
    EXPECT_EQ(curve[3], ink::Vec3(2, 0, 0));  // the last point is the end itself
    // With a single point the end wins over the start.
    EXPECT_EQ(ToolMgr::Bezier({0, 0, 0}, {1, 1, 1}, {5, 5, 5}, 1), (std::vector<ink::Vec3>{{5, 5, 5}}));

    auto circle = ToolMgr::GetCirclePoint({1, 1}, 2, 4);
    ASSERT_EQ(circle.size(), 4u);
    EXPECT_NEAR(circle[0].x, 1, 1e-5f);  // a = 0: straight up in y
    EXPECT_NEAR(circle[0].y, 3, 1e-5f);
    // Points go from +y toward +x in equal turns: the second of four is a quarter turn on, at x =
    // 1 + 2 = 3.
    EXPECT_NEAR(circle[1].x, 3, 1e-5f);
    // A count of zero gives an empty list.
    EXPECT_TRUE(ToolMgr::GetCirclePoint({0, 0}, 1, 0).empty());

    EXPECT_EQ(ToolMgr::GetLangDesc(SystemLanguage::Romanian), "Português (PT)");
    EXPECT_EQ(ToolMgr::GetLangDesc(SystemLanguage::SerboCroatian), "Español (AL)");
    EXPECT_EQ(ToolMgr::GetLangDesc(SystemLanguage::Korean), "한국의");
    EXPECT_EQ(ToolMgr::GetLangDesc(SystemLanguage::Swedish), "English");
}

TEST(MyBezier, TheSampledTrackStartsAndEndsOnItsEndsAndPassesItsMiddlePoint) {
    const std::vector<ink::Vec3> track{{0, 0, 0}, {5, 0, 5}, {10, 0, 0}};
    auto pts = MyBezier::GetTrackPoint(track);
    // Ten samples for each track point; the single point at the end of this test gives 10.
    ASSERT_EQ(pts.size(), 30u);
    EXPECT_EQ(pts.front(), track.front());
    EXPECT_EQ(pts.back(), track.back());
    EXPECT_TRUE(Near(pts[15], track[1]));  // t = 0.5 is the joint of the two sections

    auto path = MyBezier::PathControlPointGenerator(track);
    // An open track gets one extra point beyond each end, mirrored through it: 0 - 5 = -5 at the
    // front, and at the back 10 + 5 = 15 with z 0 - 5 = -5.
    EXPECT_EQ(path.front(), ink::Vec3(-5, 0, -5));
    EXPECT_EQ(path.back(), ink::Vec3(15, 0, -5));
    const std::vector<ink::Vec3> loop{{0, 0, 0}, {5, 0, 5}, {10, 0, 0}, {0, 0, 0}};
    auto closed = MyBezier::PathControlPointGenerator(loop);
    // A track whose first and last points are equal is closed. Its extra points come from the
    // other side of the joint, so the curve runs on smoothly through it.
    EXPECT_EQ(closed.front(), loop[2]);
    EXPECT_EQ(closed.back(), loop[1]);
    EXPECT_EQ(MyBezier::GetTrackPoint({{1, 2, 3}}).size(), 10u);
    EXPECT_TRUE(MyBezier::GetTrackPoint({}).empty());
}

TEST(Util, AddMissingComponentKeepsOneAndGetChildControlLooksAmongDirectChildren) {
    ink::Engine engine;
    ink::GameObject* go = ink::GameObject::Create("coin");
    ModelRotate* r = Util::AddMissingComponent<ModelRotate>(*go);
    // The second call finds the component already there and returns it, through the pointer form
    // this time.
    EXPECT_EQ(Util::AddMissingComponent<ModelRotate>(go), r);
    std::vector<ModelRotate*> all;
    go->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);

    ink::GameObject* win = ink::GameObject::Create("win");
    ink::GameObject* panel = Child(win, "Panel");
    Child(panel, "btn")->AddComponent<ModelRotate>();
    EXPECT_NE(Util::GetChildControl<ModelRotate>(win, "Panel/btn"), nullptr);
    // btn is a grandchild of win, so its bare name is not enough; the path above reaches it.
    EXPECT_EQ(Util::GetChildControl<ModelRotate>(win, "btn"), nullptr);
    // Panel is found but carries no ModelRotate, which also gives null.
    EXPECT_EQ(Util::GetChildControl<ModelRotate>(win, "Panel"), nullptr);
}

TEST(ModelRotate, SpinsThirtyDegreesASecondAboutItsOwnZ) {
    ink::Engine engine;
    ink::GameObject* coin = ink::GameObject::Create("coin");
    coin->transform().SetRotation(ink::math::Euler(90, 0, 0));
    coin->AddComponent<ModelRotate>();
    // 60 frames of 1/60 s make one second, so 30 degrees.
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
    // The spin is multiplied on the right, which applies it about the coin's own z axis, already
    // tilted by the 90 degrees.
    const ink::Quat want = ink::math::Euler(90, 0, 0) * ink::math::Euler(0, 0, 30);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(coin->transform().rotation(), want)), 1, 1e-4f);
}

TEST(Multicast, CallsInOrderAndAddsOrRemovalsDuringACallFollowTheSnapshot) {
    std::vector<std::string> calls;
    Multicast<int> m;
    struct Listener {
        std::vector<std::string>* calls;
        void On(int v) { calls->push_back("member" + std::to_string(v)); }
    } listener{&calls};
    int lateId = 0;
    // selfId is captured by reference and is set once Add returns, before the first Invoke. The
    // handler goes on using its captures after it has removed itself, so the list has to keep it
    // alive until it returns.
    int selfId = m.Add([&](int v) {
        calls.push_back("self" + std::to_string(v));
        m.Remove(selfId);
        lateId = m.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    m.Add<&Listener::On>(&listener);
    m.Add<&Listener::On>(&listener);  // once per receiver and member function
    m.Invoke(1);
    m.Invoke(2);
    // The first call runs self and member; late was added during it and waits. In the second, self
    // is gone and late runs after member, in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "member1", "member2", "late2"}));
    m.Remove<&Listener::On>(&listener);
    m.Remove(lateId);
    EXPECT_TRUE(m.empty());
}

TEST(Multicast, LongListsGrowingDuringACallKeepTheirOrderAndRemovalsByReceiverSpareFunctions) {
    std::string calls;
    Multicast<char> m;
    struct Listener {
        std::string* calls;
        char name;
        void On(char v) { *calls += std::string(1, name) + v + ' '; }
    } a{&calls, 'a'}, b{&calls, 'b'}, c{&calls, 'c'};
    m.Add<&Listener::On>(&a);
    // Grows the list from inside the call, past what it had room for.
    const int grower = m.Add([&](char v) {
        calls += std::string("f") + v + ' ';
        m.Add<&Listener::On>(&b);
        m.Add<&Listener::On>(&c);
        m.Add([&](char w) { calls += std::string("g") + w + ' '; });
    });
    m.Invoke('1');
    m.Remove(grower);
    m.Invoke('2');
    // Drops what was added for b. The function g has no receiver and stays, so '3' reaches a, c
    // and g.
    m.RemoveReceiver(&b);
    m.Invoke('3');
    EXPECT_EQ(calls, "a1 f1 a2 b2 c2 g2 a3 c3 g3 ");
    EXPECT_EQ(m.size(), 3u);
    m.Clear();
    EXPECT_TRUE(m.empty());
}

TEST(TimeMgr, StampsAgreeInSecondsAndMillisecondsAndTheHandlerNeedsAPayload) {
    // The two stamps are read one after the other, so a second may turn over between them; the
    // check below allows a difference of 1.
    const int64_t ms = TimeMgr::GetTimeStamp(false);
    const int64_t s = TimeMgr::GetTimeStamp(true);
    EXPECT_GT(s, 1700000000);  // after November 2023
    EXPECT_LE(std::llabs(ms / 1000 - s), 1);
    // Checks the length alone, since the text changes with the clock.
    EXPECT_EQ(TimeMgr::GetTimeDesc().size(), 19u);  // "YYYY/MM/DD HH:MM:SS"

    // Attaches the handler for TimeUpdate, which reads the first argument of the message.
    TimeMgr::Instance().Init();
    EXPECT_THROW(Send::SendMsg(SendType::TimeUpdate), ink::RunAborted);  // logged, and the run ends
    Send::SendMsg(SendType::TimeUpdate, {MsgArg{1.0f}});
    // Detaches the handler. Without this the empty message below would end the run as it did
    // above.
    TimeMgr::Instance().Clear();
    Send::SendMsg(SendType::TimeUpdate);  // no handler left
}
