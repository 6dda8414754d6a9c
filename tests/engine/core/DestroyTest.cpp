/*
 * Exercises the end of an object's life: callbacks that change the object while it dies, lookups
 * after removals, exceptions from callbacks, and handles that outlive their target. Components
 * report their OnDestroy calls into one static map of counts by label, which the fixture clears
 * around each test, because the components cannot be asked once they are gone. Objects are made
 * after an Engine exists and destroyed either at once with DestroyImmediate or at the destroy
 * point of a frame. Ref handles then tell whether an object really went.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/Failure.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace ink;

namespace {

// Counts OnDestroy calls by label; the components themselves are gone by the check.
std::map<std::string, int>& Destroys() {
    // Indexing adds a zero for a label not yet present, so a check for 0 calls also works when no
    // such component was ever destroyed.
    static std::map<std::string, int> d;
    return d;
}

// Lets each case plug its own behaviour into the callbacks. OnDestroy counts itself before it runs
// the hook, so a hook that re-enters destruction finds the call already recorded.
struct Hooks : Component {
    std::string label = "hooks";
    std::function<void(Hooks&)> onDestroy, onUpdate;
    void OnDestroy() override {
        ++Destroys()[label];
        if (onDestroy) onDestroy(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

struct Counted : Component {
    std::string label;
    void OnDestroy() override { ++Destroys()[label]; }
};

struct Probe : Component {
    int value = 0;
    void Deserialize(const nlohmann::json& j) override { fields::Read(j, "value", value); }
};

class DestroyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Destroys().clear();
        // The scene case loads "Main" from this folder, and Probe must be registered by name
        // before a scene or prefab can create it.
        Resources::SetRoot(INK_TEST_DATA);
        ComponentRegistry::Register<Probe>("Probe");
    }
    void TearDown() override { Destroys().clear(); }
};

// The destroy path under callbacks that change what is being destroyed.
TEST_F(DestroyTest, CallbacksThatReshapeTheDyingObjectAreSafe) {
    struct Case {
        const char* name;
        // Arms the object's hooks; returns the check to run after the object is gone.
        std::function<std::function<void()>(GameObject&, Hooks&)> arm;
        bool destroyInUpdate = false;  // destroy through a frame instead of DestroyImmediate
    };
    const Case cases[] = {
        {"a child parented inside OnDestroy is destroyed with its parent",
         [](GameObject&, Hooks& h) {
             // The hook and the later check share this handle through a shared_ptr, since the
             // hook's copy goes away with the component.
             auto child = std::make_shared<Ref<GameObject>>();
             h.onDestroy = [child](Hooks& self) {
                 GameObject* c = GameObject::Create("late child");
                 c->transform().SetParent(&self.transform());
                 *child = c;
             };
             return std::function<void()>([child] {
                 // An empty handle could mean the child died or was never made; a nonzero id shows
                 // that the hook did fill it in.
                 ASSERT_TRUE(child->id()) << "OnDestroy did not run";
                 EXPECT_FALSE(*child) << "the child outlived its parent";
                 EXPECT_EQ(GameObject::Find("late child"), nullptr);
             });
         }},
        {"components added inside OnDestroy do not disturb the callbacks",
         [](GameObject& go, Hooks& h) {
             for (int i = 0; i < 3; ++i) go.AddComponent<Counted>()->label = "sibling";
             // 64 additions are enough to make a component list kept in a vector reallocate while
             // the destroy callbacks are still walking it.
             h.onDestroy = [](Hooks& self) {
                 for (int i = 0; i < 64; ++i) self.gameObject().AddComponent<Counted>()->label = "added";
             };
             return std::function<void()>([] {
                 EXPECT_EQ(Destroys()["sibling"], 3);
                 EXPECT_EQ(Destroys()["added"], 0) << "components added while dying never woke";
             });
         }},
        {"DestroyImmediate of its own object inside OnDestroy runs the callbacks once",
         [](GameObject& go, Hooks& h) {
             go.AddComponent<Counted>()->label = "sibling";
             // Destruction is entered a second time from within itself. The sibling must still be
             // told exactly once, and the shared loop below checks the same for the Hooks
             // component.
             h.onDestroy = [](Hooks& self) { DestroyImmediate(&self.gameObject()); };
             return std::function<void()>([] { EXPECT_EQ(Destroys()["sibling"], 1); });
         }},
        {"a scene load asked for in Update replaces the scene at the frame's destroy point",
         [](GameObject&, Hooks& h) {
             auto survived = std::make_shared<bool>(false);
             h.onUpdate = [survived](Hooks& self) {
                 Ref<Hooks> me(&self);
                 // LoadScene only notes the request here. Were the swap made at once, this
                 // component would be destroyed in the middle of its own Update, which the handle
                 // and the name check would reveal.
                 ASSERT_TRUE(SceneManager::LoadScene("Main"));
                 *survived = static_cast<bool>(me) && self.gameObject().name() == "doomed";
                 self.onUpdate = nullptr;
             };
             return std::function<void()>([survived] {
                 EXPECT_TRUE(*survived) << "the scene was replaced under the component that asked";
                 EXPECT_NE(GameObject::Find("A"), nullptr);
             });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Destroys().clear();
        Engine engine;
        // The baseline is taken once the engine exists and before the object does, so it holds
        // only what should remain afterwards.
        const size_t liveBefore = Object::LiveCount();
        GameObject* go = GameObject::Create("doomed");
        Hooks* hooks = go->AddComponent<Hooks>();
        std::function<void()> check = c.arm(*go, *hooks);
        // The raw pointer dangles after destruction, so the handle has to be taken now.
        Ref<GameObject> ref(go);
        if (c.destroyInUpdate) {
            engine.RunFrame(1.0f / 60.0f);
        } else {
            DestroyImmediate(go);
        }
        EXPECT_FALSE(ref);
        EXPECT_EQ(Destroys()["hooks"], 1);
        check();
        // The scene case is left out because the objects of the loaded scene are alive by now and
        // would upset the count.
        if (!c.destroyInUpdate) {
            EXPECT_EQ(Object::LiveCount(), liveBefore) << "something leaked or dangles";
        }
    }
}

TEST_F(DestroyTest, FindAndFindObjectOfTypeKeepCreationOrderAfterOtherObjectsGo) {
    Engine engine;
    GameObject* early = GameObject::Create("early");
    GameObject* first = GameObject::Create("twin");
    first->AddComponent<Probe>()->value = 1;
    GameObject* second = GameObject::Create("twin");
    second->AddComponent<Probe>()->value = 2;
    // Removing the oldest object by moving the last into its place would turn early, first, second
    // into second, first, and Find would return the wrong twin.
    DestroyImmediate(early);
    EXPECT_EQ(GameObject::Find("twin"), first);
    EXPECT_EQ(engine.world().FindObjectOfType<Probe>()->value, 1);
    // Also once the frame has compacted its list.
    Destroy(GameObject::Create("other"));
    // Destroy only marks the object; the frame removes it. The two twins are then all that the
    // world holds.
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(GameObject::Find("twin"), first);
    EXPECT_EQ(engine.world().FindObjectOfType<Probe>()->value, 1);
    EXPECT_EQ(engine.world().objectCount(), 2u);
}

TEST_F(DestroyTest, AnExceptionInStartOrUpdateIsLoggedWithTheObjectAndEndsTheRun) {
    struct Thrower : Component {
        bool inStart = false;
        // The logged line takes the component's name from here.
        std::string_view typeName() const override { return "Thrower"; }
        void Start() override {
            if (inStart) throw std::runtime_error("bad start");
        }
        void Update() override { throw std::runtime_error("bad update"); }
    };
    // With inStart set, Start throws and Update must not run after it, or a second error would be
    // logged. Otherwise Start passes and the error comes from Update.
    for (bool inStart : {true, false}) {
        Engine engine;
        GameObject::Create("culprit")->AddComponent<Thrower>()->inStart = inStart;
        LogCapture log;
        EXPECT_THROW(engine.RunFrame(1.0f / 60.0f), RunAborted);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines()[0].text, inStart ? "Start of Thrower on \"culprit\" failed: bad start"
                                               : "Update of Thrower on \"culprit\" failed: bad update");
    }
}

TEST_F(DestroyTest, DereferencingAHandleToADestroyedObjectIsCaughtNamingItsType) {
    Engine engine;
    GameObject* go = GameObject::Create("gone");
    Ref<GameObject> ref(go);
    Ref<Probe> probe(go->AddComponent<Probe>());
    DestroyImmediate(go);
    EXPECT_EQ(ref.get(), nullptr);  // the checked way reads none
    EXPECT_EQ(probe.get(), nullptr);
#ifdef NDEBUG
    // In release builds the dereference throws, so both handles can be tried in one process, each
    // logging one error. In debug builds it ends the process, which only a death test can observe.
    LogCapture log;
    EXPECT_THROW((void)ref->name(), RunAborted);
    EXPECT_THROW((void)(*probe).value, RunAborted);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a handle to a destroyed ink::GameObject was dereferenced"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
#else
    EXPECT_DEATH((void)ref->name(), "a handle to a destroyed ink::GameObject was dereferenced");
#endif
}

}  // namespace

// After a crowd of objects has gone, the handle table gives back its slots;
// handles to the gone objects never resolve to the objects made later in
// the same slots.
TEST_F(DestroyTest, HandlesToACrowdStayDeadOnceItsSlotsAreGivenBackAndMadeAgain) {
    Engine engine;
    GameObject* stays = GameObject::Create("stays");
    std::vector<Ref<GameObject>> crowd;
    for (int i = 0; i < 3000; ++i) crowd.emplace_back(GameObject::Create("crowd"));
    const size_t before = Object::SlotCapacity();
    for (auto& r : crowd) DestroyImmediate(r.get());
    engine.ReleaseIdleMemory();
    // At least 2001 slots must have gone, not all 3000, which leaves the table some slack. Adding
    // on the left avoids an unsigned wrap if the capacity before were under 2000.
    EXPECT_LT(Object::SlotCapacity() + 2000, before);
    EXPECT_EQ(GameObject::Find("stays"), stays);
    std::vector<GameObject*> again;
    for (int i = 0; i < 3000; ++i) again.push_back(GameObject::Create("again"));
    // A slot number alone cannot identify an object: these handles may name slots now filled by
    // new objects and must still read as null.
    for (auto& r : crowd) ASSERT_EQ(r.get(), nullptr);
    // A handle to a new object must resolve as usual in a slot table that has shrunk and grown
    // again.
    EXPECT_EQ(Ref<GameObject>(again.back()).get(), again.back());
}
