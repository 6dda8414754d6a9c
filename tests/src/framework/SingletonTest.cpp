/*
 * Compares the ways the game gets at its single instances: a plain object made on first use, two
 * component-based kinds that look in the scene first, and the static coroutine runner. The tests
 * tell them apart by what happens when a component is already placed, when none is, and when a
 * second one turns up. The component tests create their own engine first, since the instances live
 * on game objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/MonoSingleton.h"
#include "src/framework/Singleton.h"
#include "src/framework/SingletonMonoBehavior.h"

namespace {

struct Counter : Singleton<Counter> {
    // Counts constructions, so a second instance would show even if the addresses happened to
    // match.
    static inline int made = 0;
    Counter() { ++made; }
};

struct PoolLike : SingletonMonoBehavior<PoolLike> {
    // Also the name given to the object that is made when no component is found.
    static constexpr const char* kClassName = "PoolLike";
};

struct Lazy : MonoSingleton<Lazy> {
    static constexpr const char* kClassName = "Lazy";
    int inits = 0;
    // Counting the calls shows whether the instance was made on demand or merely found.
    void Init() override { ++inits; }
};

}  // namespace

TEST(Singleton, MakesOneInstanceOnFirstAccess) {
    // Holds only while nothing in the process has asked for Counter before this point.
    EXPECT_FALSE(Counter::HasInstance());
    Counter& a = Counter::Instance();
    EXPECT_EQ(&a, &Counter::Instance());
    EXPECT_EQ(Counter::made, 1);
}

TEST(SingletonMonoBehavior, FindsTheSceneComponentOrMakesAnObjectNamedAfterTheClass) {
    ink::Engine engine;
    ink::GameObject* holder = ink::GameObject::Create("holder");
    PoolLike* placed = holder->AddComponent<PoolLike>();
    EXPECT_EQ(PoolLike::Instance(), placed);

    // With the placed component gone, the next access must not return the old pointer but make a
    // new object.
    ink::DestroyImmediate(holder);
    PoolLike* made = PoolLike::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "PoolLike");
    EXPECT_FALSE(made->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(PoolLike::Instance(), made);
}

TEST(SingletonMonoBehavior, ASecondComponentDestroysItselfAndItsObjectWithAWarning) {
    ink::Engine engine;
    ink::LogCapture log;
    PoolLike* first = ink::GameObject::Create("first")->AddComponent<PoolLike>();
    ink::GameObject* second = ink::GameObject::Create("second");
    second->AddComponent<PoolLike>();
    // The warning is there as soon as the component is added, while the object itself is only
    // checked after a frame.
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning, "has instance destory PoolLike"));
    EXPECT_EQ(log.Count(ink::LogLevel::Warning), 1);
    // Taken before the frame, because a plain pointer could not tell whether the object was
    // destroyed.
    ink::Ref<ink::GameObject> secondRef(second);
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(PoolLike::Instance(), first);
}

TEST(MonoSingleton, AComponentAlreadyInTheSceneIsFoundWithoutInit) {
    ink::Engine engine;
    Lazy* placed = ink::GameObject::Create("placed")->AddComponent<Lazy>();
    EXPECT_EQ(Lazy::instance(), placed);
    EXPECT_EQ(placed->inits, 0);
}

TEST(MonoSingleton, MadeOnDemandWithInitAndALaterComponentIsNeverReturned) {
    ink::Engine engine;
    Lazy* made = Lazy::instance();
    EXPECT_EQ(made->gameObject().name(), "Singleton of Lazy");
    EXPECT_EQ(made->inits, 1);
    EXPECT_EQ(Lazy::instance(), made);
    EXPECT_EQ(made->inits, 1);

    ink::GameObject* other = ink::GameObject::Create("other");
    // Unlike SingletonMonoBehavior, a second component is tolerated here: it survives the frame
    // but is not handed out.
    other->AddComponent<Lazy>();
    engine.RunFrame(1.0f / 60);
    EXPECT_NE(other->GetComponent<Lazy>(), nullptr);  // stays alive
    EXPECT_EQ(Lazy::instance(), made);

    engine.Quit();  // application quit drops the stored instance
    // With the stored instance dropped and its object destroyed, the other component is the one
    // left to find.
    ink::DestroyImmediate(&made->gameObject());
    EXPECT_EQ(Lazy::instance(), other->GetComponent<Lazy>());
}

TEST(CoDelegator, StartsOnDemandAndStopsByHandleNameOrCoroutine) {
    ink::Engine engine;
    int ticks[3] = {0, 0, 0};
    // The counter is passed as a parameter, so each coroutine keeps its own pointer and the lambda
    // needs no captures.
    auto loop = [](int* counter) -> ink::Routine {
        for (;;) {
            ++*counter;
            co_await ink::NextFrame{};
        }
    };
    ink::RoutineHandle byHandle = CoDelegator::StartRoutine(loop(&ticks[0]));
    CoDelegator::StartRoutine(loop(&ticks[1]), "named");
    ink::Routine third = loop(&ticks[2]);
    // The id is read before the routine is moved into StartRoutine, as the local is not to be used
    // afterwards.
    ink::RoutineId address = third.id();
    CoDelegator::StartRoutine(std::move(third));
    EXPECT_EQ(CoDelegator::Instance()->gameObject().name(), "CoDelegator");
    EXPECT_EQ(ticks[0], 1);  // ran up to its first wait inside the call

    engine.RunFrame(1.0f / 60);
    CoDelegator::StopRoutineEx(byHandle);
    CoDelegator::StopRoutineEx(std::string("named"));
    CoDelegator::StopRoutineEx(address);
    engine.RunFrame(1.0f / 60);
    engine.RunFrame(1.0f / 60);
    // One tick came from the start and one from the first frame; the two frames after the stops
    // add none.
    EXPECT_EQ(ticks[0], 2);
    EXPECT_EQ(ticks[1], 2);
    EXPECT_EQ(ticks[2], 2);
}
