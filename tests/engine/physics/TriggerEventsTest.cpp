// Trigger enter / stay / exit: exact steps, both sides, activation rules,
// static triggers, the trigger matrix and handlers that change the scene.
#include "PhysicsFixture.h"

namespace inktest {
namespace {

class TriggerEvents : public PhysicsTest {};

TEST_F(TriggerEvents, SpherePassingThroughATriggerEntersStaysAndExitsAtTheRightSteps) {
    // A 1 m trigger box at the origin; a ball of radius 0.5 flies through along
    // +x at 5 m/s, 0.1 m a step, starting at x = -2.05. It overlaps while its
    // centre is within 1 m of the box centre: after steps 11 .. 30.
    GameObject* gate = Object("gate", Vec3(0));
    Box(gate, Vec3(1), true);
    Record(gate);
    GameObject* ball = Object("ball", Vec3(-2.05f, 0, 0));
    Body(ball)->SetVelocity(Vec3(5, 0, 0));
    Sphere(ball, 0.5f);
    Record(ball);

    Step(40);
    std::string expected = "enter:gate@11";
    for (int s = 12; s <= 30; ++s) expected += " stay:gate@" + std::to_string(s);
    expected += " exit:gate@31";
    EXPECT_EQ(log.Summary("ball"), expected);
    // The trigger's own object hears the same sequence about the ball.
    EXPECT_EQ(log.Count("gate", "enter"), 1);
    EXPECT_EQ(log.Count("gate", "stay"), 19);
    EXPECT_EQ(log.Count("gate", "exit"), 1);
    EXPECT_EQ(log.For("gate").front().step, 11);
}

// Hears enters and exits only.
struct EnterExitOnly : Component {
    EventLog* log;
    explicit EnterExitOnly(EventLog* l) : log(l) {}
    void OnTriggerEnter(Collider& other) override { log->entries.push_back({log->step, gameObject().name(), "enter", other.gameObject().name()}); }
    void OnTriggerExit(Collider& other) override { log->entries.push_back({log->step, gameObject().name(), "exit", other.gameObject().name()}); }
};

TEST_F(TriggerEvents, StaysReachTheirListenersWhereverTheOtherSideListensOrNot) {
    // A zone and a ball on a body whose collider sits on a child object; the
    // stay listener (a Recorder) is on one of the three objects, the others hear
    // enters and exits only.
    const char* listeners[] = {"zone", "ball", "carrier"};
    for (const char* listener : listeners) {
        SCOPED_TRACE(listener);
        log = {};
        Engine fresh;
        GameObject* zone = Object("zone", Vec3(0));
        Box(zone, Vec3(2), true);
        GameObject* carrier = Object("carrier", Vec3(0));
        Body(carrier);
        GameObject* ball = Object("ball", Vec3(0));
        ball->transform().SetParent(&carrier->transform(), false);
        Sphere(ball, 0.5f);
        for (GameObject* go : {zone, ball, carrier}) {
            if (go->name() == listener) Record(go);
            else go->AddComponent<EnterExitOnly>(&log);
        }
        for (int i = 0; i < 3; ++i) {
            ++log.step;
            fresh.RunFrame(0.02f);
        }
        carrier->transform().SetPosition(Vec3(10, 0, 0));
        ++log.step;
        fresh.RunFrame(0.02f);
        for (const char* who : {"zone", "ball", "carrier"}) {
            const std::string other = std::string(who) == "zone" ? "ball" : "zone";
            std::string expected = "enter:" + other + "@1";
            if (std::string(who) == listener) expected += " stay:" + other + "@2 stay:" + other + "@3";
            expected += " exit:" + other + "@4";
            EXPECT_EQ(log.Summary(who), expected) << who;
        }
    }
}

TEST_F(TriggerEvents, DeactivationSendsNoExitAndReactivationEntersOnTheNextStep) {
    GameObject* zone = Object("zone", Vec3(0));
    Box(zone, Vec3(2), true);
    Record(zone);
    GameObject* ball = Object("ball", Vec3(0));
    Body(ball);
    Sphere(ball, 0.5f);
    Record(ball);

    Step(2);
    EXPECT_EQ(log.Summary("ball"), "enter:zone@1 stay:zone@2");
    ball->SetActive(false);
    Step(3);
    ball->SetActive(true);
    Step(1);
    EXPECT_EQ(log.Summary("ball"), "enter:zone@1 stay:zone@2 enter:zone@6");
    EXPECT_EQ(log.Summary("zone"), "enter:ball@1 stay:ball@2 enter:ball@6");
}

TEST_F(TriggerEvents, DisablingTheColliderAlsoEndsThePairSilently) {
    GameObject* zone = Object("zone", Vec3(0));
    auto* trigger = Box(zone, Vec3(2), true);
    GameObject* ball = Object("ball", Vec3(0));
    Body(ball);
    Sphere(ball, 0.5f);
    Record(ball);

    Step(1);
    trigger->SetEnabled(false);
    Step(2);
    trigger->SetEnabled(true);
    Step(1);
    EXPECT_EQ(log.Summary("ball"), "enter:zone@1 enter:zone@4");
}

TEST_F(TriggerEvents, AMovingReachSeesStaticTriggersAndNotTheFloorItIsIgnoredFor) {
    // Gates and coins are static triggers; a soldier's reach (a trigger on its
    // body) must see them even though neither pushes the other.
    Layers::Define(8, "Soldier");
    Layers::Define(9, "Gate");
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(20, 1, 20));
    GameObject* gate = Object("gate", Vec3(3, 0.5f, 0));
    gate->SetLayer(9);
    Box(gate, Vec3(1, 1, 0.2f), true);
    GameObject* soldier = Soldier("soldier", Vec3(0, 0.5f, 0));
    soldier->SetLayer(8);
    Record(soldier);
    Physics::IgnoreLayerTriggers(8, 0);  // the reach does not report the floor

    Step(2);
    EXPECT_EQ(log.Summary("soldier"), "");
    soldier->transform().SetPosition(Vec3(2.1f, 0.5f, 0));  // reach (r 1) over the gate, body (r 0.3) not
    Step(1);
    EXPECT_EQ(log.Summary("soldier"), "enter:gate@3");
    EXPECT_NEAR(soldier->transform().position().x, 2.1f, 1e-4f) << "a trigger never pushes";
}

TEST_F(TriggerEvents, TheTriggerMatrixStopsReachesTestingEachOtherWhileBodiesStillCollide) {
    Layers::Define(8, "Soldier");
    Physics::IgnoreLayerTriggers(8, 8);
    GameObject* a = Soldier("a", Vec3(0, 0.5f, 0));
    GameObject* b = Soldier("b", Vec3(0.3f, 0.5f, 0));
    a->SetLayer(8);
    b->SetLayer(8);
    Record(a);
    Step(3);
    EXPECT_EQ(log.Count("a", "enter"), 0) << log.Summary("a");
    EXPECT_EQ(log.Count("a", "collision"), 1) << "the bodies still meet";
    const float d = glm::length(a->transform().position() - b->transform().position());
    EXPECT_GE(d, 0.59f) << "and push apart";
}

TEST_F(TriggerEvents, TwoStaticCollidersNeverMeetAndABodysOwnCollidersNeverMeet) {
    GameObject* zone = Object("zone", Vec3(0));
    Box(zone, Vec3(2), true);
    Record(zone);
    GameObject* wall = Object("wall", Vec3(0));
    Box(wall, Vec3(1));
    GameObject* soldier = Soldier("soldier", Vec3(5, 0.5f, 5));
    Record(soldier);
    Step(2);
    EXPECT_EQ(log.Summary("zone"), "");
    EXPECT_EQ(log.Summary("soldier"), "") << "the reach does not report its own body";
}

TEST_F(TriggerEvents, ACollectedCoinIsNotReportedToASecondSoldierInTheSameStep) {
    // Two standing soldiers reach one coin in the same step; the first handler
    // returns the coin to its pool (deactivates it).
    struct Collector : Component {
        int* gold;
        explicit Collector(int* g) : gold(g) {}
        void OnTriggerEnter(Collider& other) override {
            if (!other.gameObject().CompareTag("Coin")) return;
            ++*gold;
            other.gameObject().SetActive(false);
        }
    };
    int gold = 0;
    GameObject* coin = Object("coin", Vec3(0, 0.5f, 0));
    coin->SetTag("Coin");
    Sphere(coin, 0.3f, true);
    Soldier("a", Vec3(-0.8f, 0.5f, 0))->AddComponent<Collector>(&gold);
    Soldier("b", Vec3(0.8f, 0.5f, 0))->AddComponent<Collector>(&gold);
    Step(3);
    EXPECT_EQ(gold, 1);
}

TEST_F(TriggerEvents, AHandlerMayDestroyTheOtherObjectAtOnceWithoutLaterEventsTouchingIt) {
    // The zone's handler destroys whatever enters, immediately; the ball's own
    // handlers for the same pair, delivered afterwards, must be skipped safely.
    struct Shredder : Component {
        void OnTriggerEnter(Collider& other) override { DestroyImmediate(&other.gameObject()); }
    };
    GameObject* zone = Object("zone", Vec3(0));
    Box(zone, Vec3(2), true);
    zone->AddComponent<Shredder>();
    GameObject* ball = Object("ball", Vec3(0));
    Body(ball);
    Sphere(ball, 0.5f);
    Record(ball);
    Ref<GameObject> ref(ball);
    Step(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.Summary("ball"), "");
}

TEST_F(TriggerEvents, HandlersThatAddOrRemoveComponentsChangeWhoHearsTheRestOfTheWalk) {
    // The ball's components in order: a handler that changes the list on the
    // first enter, a bystander that hears nothing, then listeners b and c. The
    // walk goes on over the list as the handler left it, in component order;
    // later steps see the new list.
    struct Named : Component {
        std::string* heard;
        std::string tag;
        Named(std::string* h, std::string t) : heard(h), tag(std::move(t)) {}
        void OnTriggerEnter(Collider&) override { *heard += "enter:" + tag + " "; }
        void OnTriggerStay(Collider&) override { *heard += "stay:" + tag + " "; }
    };
    struct Bystander : Component {};
    struct Changer : Component {
        std::string* heard;
        const char* how;
        Changer(std::string* h, const char* w) : heard(h), how(w) {}
        void OnTriggerEnter(Collider&) override {
            *heard += "enter:changer ";
            std::vector<Named*> named;
            gameObject().GetComponents(named);
            if (std::string(how) == "remove b") DestroyImmediate(named[0]);
            if (std::string(how) == "defer b") Destroy(named[0]);
            if (std::string(how) == "add d") gameObject().AddComponent<Named>(heard, "d");
            if (std::string(how) == "disable c") named[1]->SetEnabled(false);
        }
    };
    const struct {
        const char* how;
        const char* heard;
    } cases[] = {
        {"remove b", "enter:changer enter:c | stay:c "},
        {"defer b", "enter:changer enter:c | stay:c "},
        {"add d", "enter:changer enter:b enter:c enter:d | stay:b stay:c stay:d "},
        {"disable c", "enter:changer enter:b | stay:b "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Engine fresh;
        std::string heard;
        GameObject* zone = Object("zone", Vec3(0));
        Box(zone, Vec3(2), true);
        GameObject* ball = Object("ball", Vec3(0));
        Body(ball);
        ball->AddComponent<Changer>(&heard, c.how);
        ball->AddComponent<Bystander>();
        Sphere(ball, 0.5f);
        ball->AddComponent<Named>(&heard, "b");
        ball->AddComponent<Named>(&heard, "c");
        fresh.RunFrame(0.02f);
        heard += "| ";
        fresh.RunFrame(0.02f);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(TriggerEvents, AStayHandlerThatChangesALaterPairsSideChangesThatPairsDelivery) {
    // A zone (the first collider: its pairs come first) holds balls a and b.
    // At the first stays, the zone's only listener hears a and then changes b;
    // the stay of zone and b, delivered after it in the same step, sees the
    // change.
    struct Changer : Component {
        EventLog* log;
        const char* how;
        GameObject* b = nullptr;
        Changer(EventLog* l, const char* w) : log(l), how(w) {}
        void OnTriggerStay(Collider& other) override {
            log->entries.push_back({log->step, "zone", "stay", other.gameObject().name()});
            if (other.gameObject().name() != "a" || !b) return;
            const std::string h = how;
            if (h == "deactivate b") b->SetActive(false);
            if (h == "disable b's listener") b->GetComponent<Recorder>()->SetEnabled(false);
            if (h == "disable b's collider") b->GetComponent<SphereCollider>()->SetEnabled(false);
            if (h == "destroy b at once") DestroyImmediate(b);
            if (h == "give b a second listener") b->AddComponent<Recorder>(log);
            b = nullptr;
        }
    };
    const struct {
        const char* how;
        const char* zone;  // at the first stays
        const char* b;
    } cases[] = {
        {"nothing", "stay:a@2 stay:b@2", "stay:zone@2"},
        {"deactivate b", "stay:a@2", ""},
        {"disable b's listener", "stay:a@2 stay:b@2", ""},
        {"disable b's collider", "stay:a@2", ""},
        {"destroy b at once", "stay:a@2", ""},
        {"give b a second listener", "stay:a@2 stay:b@2", "stay:zone@2 stay:zone@2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Engine fresh;
        EventLog heard;
        GameObject* zone = Object("zone", Vec3(0));
        Box(zone, Vec3(4), true);
        auto* changer = zone->AddComponent<Changer>(&heard, c.how);
        GameObject* a = Object("a", Vec3(-1, 0, 0));
        Body(a);
        Sphere(a, 0.5f);
        GameObject* b = Object("b", Vec3(1, 0, 0));
        Body(b);
        Sphere(b, 0.5f);
        b->AddComponent<Recorder>(&heard);
        for (int step = 1; step <= 2; ++step) {
            heard.step = step;
            if (step == 2) changer->b = b;
            fresh.RunFrame(0.02f);
        }
        std::string zoneHeard, bHeard;
        for (const auto& e : heard.entries) {
            if (e.what != "stay") continue;
            std::string& into = e.receiver == "zone" ? zoneHeard : bHeard;
            if (!into.empty()) into += ' ';
            into += e.what + ":" + e.other + "@" + std::to_string(e.step);
        }
        EXPECT_EQ(zoneHeard, c.zone);
        EXPECT_EQ(bHeard, c.b);
    }
}

TEST_F(TriggerEvents, BodiesNoTriggerCouldMeetAreFoundWhereTheyAreOnceOneCan) {
    // A ball on layer 8 flies along +x, 0.1 m a step, then stops and falls
    // asleep, while no trigger could meet it: first with none at all, then with
    // a zone whose layer ignores layer 8's triggers. When a zone it can meet
    // appears around where the ball is now (far from where it started), or the
    // matrix lets the zone meet it again, the enter comes on that step.
    for (const bool byMatrix : {false, true}) {
        SCOPED_TRACE(byMatrix ? "matrix" : "new zone");
        Engine fresh;
        log = {};
        Layers::Define(8, "Bone");
        Layers::Define(9, "Zone");
        GameObject* ball = Object("ball", Vec3(0));
        ball->SetLayer(8);
        Body(ball)->SetVelocity(Vec3(5, 0, 0));
        Sphere(ball, 0.5f);
        Record(ball);
        GameObject* zone = nullptr;
        auto MakeZone = [&] {
            zone = Object("zone", Vec3(4.5f, 0, 0));
            zone->SetLayer(9);
            Box(zone, Vec3(2), true);
        };
        if (byMatrix) {
            Physics::IgnoreLayerTriggers(8, 9);
            MakeZone();
            zone->transform().SetPosition(Vec3(0, 0, 0));
        }
        for (int i = 0; i < 40; ++i) {
            ++log.step;
            fresh.RunFrame(0.02f);
        }
        // At rest and asleep, the ball is no longer refreshed step by step.
        ball->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
        for (int i = 0; i < 1000 && !ball->GetComponent<Rigidbody>()->IsSleeping(); ++i) {
            ++log.step;
            fresh.RunFrame(0.02f);
        }
        ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
        if (byMatrix) {
            zone->transform().SetPosition(Vec3(4.5f, 0, 0));
            ++log.step;
            fresh.RunFrame(0.02f);
            EXPECT_EQ(log.Summary("ball"), "");
            Physics::IgnoreLayerTriggers(8, 9, false);
        } else {
            MakeZone();
        }
        const int expected = log.step + 1;
        ++log.step;
        fresh.RunFrame(0.02f);
        EXPECT_EQ(log.Summary("ball"), "enter:zone@" + std::to_string(expected));
        Physics::ResetSettings();
    }
}

TEST_F(TriggerEvents, AChildColliderReportsToItsOwnObjectAndToItsBodysObject) {
    GameObject* zone = Object("zone", Vec3(0));
    Box(zone, Vec3(2), true);
    GameObject* body = Object("body", Vec3(0));
    Body(body);
    GameObject* arm = Object("arm", Vec3(0));
    arm->transform().SetParent(&body->transform());
    Sphere(arm, 0.2f);
    Record(body);
    Record(arm);
    Step(1);
    EXPECT_EQ(log.Summary("body"), "enter:zone@1");
    EXPECT_EQ(log.Summary("arm"), "enter:zone@1");
}

TEST_F(TriggerEvents, ChangingTheLayerRestartsThePairUnderTheNewMatrix) {
    Layers::Define(8, "Ghost");
    Physics::IgnoreLayerCollision(8, 0);
    GameObject* zone = Object("zone", Vec3(0));
    Box(zone, Vec3(2), true);
    GameObject* ball = Object("ball", Vec3(0));
    Body(ball);
    Sphere(ball, 0.5f);
    Record(ball);
    Step(1);
    ball->SetLayer(8);
    Step(2);
    ball->SetLayer(0);
    Step(1);
    EXPECT_EQ(log.Summary("ball"), "enter:zone@1 enter:zone@4");
    // The same for the static zone's layer.
    log = {};
    zone->SetLayer(8);
    Step(2);
    zone->SetLayer(0);
    Step(1);
    EXPECT_EQ(log.Summary("ball"), "enter:zone@3");
}

}  // namespace
}  // namespace inktest
