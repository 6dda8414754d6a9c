/*
 * Checks the scene layer through a live Engine: component lifecycle order, active state down the
 * hierarchy, deferred destruction, handles, transforms and component lookup. Lifecycle tests let
 * components write to a static list and compare it with the exact expected sequence after each
 * frame. Transform tests change one link of a parent chain and read a descendant, so a stale
 * cached value shows as a wrong position or version. The static_asserts between the tests check at
 * compile time that const access hands out only const objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentMemo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace ink;

namespace {

// Records the lifecycle calls of every instance into one shared list.
struct Recorder : Component {
    // A function-local static outlives each test, so the fixture empties it before every test of
    // its own.
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }
    std::string tag;
    // AddComponent passes its arguments on to this constructor, so the tag is set before Awake
    // logs it.
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { log().push_back(tag + ":Awake"); }
    void OnEnable() override { log().push_back(tag + ":OnEnable"); }
    void OnDisable() override { log().push_back(tag + ":OnDisable"); }
    void Start() override { log().push_back(tag + ":Start"); }
    void Update() override { log().push_back(tag + ":Update"); }
    void OnDestroy() override { log().push_back(tag + ":OnDestroy"); }
};

// Has no callbacks; it serves where only the presence or the type of a component matters.
struct Plain : Component {};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::log().clear(); }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
    Engine engine;
};

TEST_F(SceneTest, HandlesReadAsNoneOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("doomed");
    auto* comp = go->AddComponent<Plain>();
    Ref<GameObject> ref(go);
    Ref<Plain> compRef(comp);
    Destroy(go);
    EXPECT_TRUE(ref) << "a destroy is deferred to the end of the frame";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    // A new object may reuse the slot; the old handle must still be none.
    GameObject* other = GameObject::Create("other");
    EXPECT_FALSE(ref);
    // ref.get() is null here. A handle that only remembered the slot would give the new object
    // instead.
    EXPECT_NE(ref.get(), other);
}

TEST_F(SceneTest, LifecycleRunsAwakeEnableStartUpdateInFrameOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    // Both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Frame();
    Frame();
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
    Recorder::log().clear();
    go->SetActive(false);
    Frame();
    go->SetActive(true);
    // The destroy waits for the end of the frame, so the object still gets an Update in it, then
    // OnDisable and OnDestroy. Awake and Start do not run a second time after the reactivation.
    Destroy(go);
    Frame();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"a:OnDisable", "a:OnEnable", "a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(SceneTest, ComponentsOnInactiveObjectsWakeWhenTheObjectFirstBecomesActive) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    // Parenting comes before AddComponent on purpose: under an inactive parent the component is
    // not awake yet. Added first, it would have logged Awake at once.
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(Recorder::log().empty());
    // The child's own flag is untouched; only the combined state is false.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

// activeInHierarchy computed the slow way, from the parents' flags.
bool ActiveByWalk(const GameObject& o) {
    // Starts at the object itself, so its own flag counts as well as those of its ancestors, and
    // ends at a root, whose parent is null.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Checks, from inside every enable and disable callback, that each live object's
// activeInHierarchy agrees with the walk; some callbacks also toggle another
// object, so changes nest.
struct HierarchyChecker : Component {
    // Holds handles, not pointers, so objects destroyed on the way read as none and are skipped.
    static std::vector<Ref<GameObject>>& all() {
        static std::vector<Ref<GameObject>> v;
        return v;
    }
    // Counted rather than asserted, because the checks run deep inside engine callbacks; the test
    // reads the total at the end.
    static int& mismatches() {
        static int n = 0;
        return n;
    }
    static void CheckAll() {
        for (const auto& r : all())
            if (const GameObject* o = r.get(); o && o->activeInHierarchy() != ActiveByWalk(*o)) ++mismatches();
    }
    // An empty handle means that this component only checks.
    Ref<GameObject> toggles;  // flipped from OnEnable when set
    // The check comes before the flip, so it sees the state in the middle of the outer change. The
    // flip then fires further callbacks before that outer change has finished.
    void OnEnable() override {
        CheckAll();
        if (GameObject* t = toggles.get()) t->SetActive(!t->activeSelf());
    }
    void OnDisable() override { CheckAll(); }
};

TEST_F(SceneTest, ActiveInHierarchyAgreesWithTheParentsThroughTogglesReparentingAndDestroys) {
    // Both values are static and may hold results from an earlier run in the same process.
    HierarchyChecker::all().clear();
    HierarchyChecker::mismatches() = 0;
    // With a fixed seed the same steps come up on each run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(7);
    // Gives 0 to n - 1; n must not be zero, which the check for at least four live objects
    // ensures.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<Ref<GameObject>>& objects = HierarchyChecker::all();
    // A chain twelve deep plus a dozen loose objects.
    for (int i = 0; i < 24; ++i) {
        GameObject* o = GameObject::Create("o" + std::to_string(i));
        // objects.back() is still the object made one turn earlier, since the new one is appended
        // only afterwards.
        if (i > 0 && i < 12) o->transform().SetParent(&objects.back()->transform());
        objects.emplace_back(o);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* c = objects[i]->AddComponent<HierarchyChecker>();
        // Set after AddComponent has already run OnEnable, so setting up flips nothing. Object 10,
        // for example, gets (70 + 3) % 24 = 1, its own ancestor at the start: enabling 10 switches
        // off a parent while that parent's change is still going down the chain.
        if (i % 5 == 0) c->toggles = objects[(i * 7 + 3) % objects.size()];
    }
    for (int step = 0; step < 600; ++step) {
        // Rebuilt for each step, because a destroy in the step before leaves raw pointers
        // dangling, also those to the children that went with it.
        std::vector<GameObject*> live;
        for (const auto& r : objects)
            if (GameObject* o = r.get()) live.push_back(o);
        if (live.size() < 4) break;
        GameObject* o = live[pick(live.size())];
        // Of twenty values, 0 to 8 toggle, 9 to 17 re-parent, and 18 and 19 destroy, but only
        // after step 300, so the first half works on the full set of objects.
        const size_t op = pick(20);
        if (op < 9) {
            o->SetActive(!o->activeSelf());
        } else if (op < 18) {
            // Under another object or back to the root; a cycle is refused.
            GameObject* p = op == 17 ? nullptr : live[pick(live.size())];
            // Even values keep the world placement and odd ones the local values, so both ways of
            // re-parenting get mixed in.
            o->transform().SetParent(p ? &p->transform() : nullptr, op % 2 == 0);
        } else if (step > 300) {
            // Immediate, because no frame runs in this loop and a deferred destroy would never
            // take effect.
            DestroyImmediate(o);
        }
        for (const auto& r : objects) {
            if (const GameObject* l = r.get()) {
                // Checks the settled state between steps; the callbacks check the states in
                // between.
                ASSERT_EQ(l->activeInHierarchy(), ActiveByWalk(*l)) << "step " << step;
            }
        }
    }
    EXPECT_EQ(HierarchyChecker::mismatches(), 0);
    // The list is static and would otherwise carry handles past the life of this engine.
    HierarchyChecker::all().clear();
}

TEST_F(SceneTest, DisabledComponentGetsNoStartOrUpdateUntilEnabled) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    // Disabled before its first frame: OnDisable comes although Start never ran, and Start is put
    // off until the component is enabled, not lost.
    r->SetEnabled(false);
    Frame();
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(SceneTest, ParentingKeepsWorldPlacementOrLocalValues) {
    GameObject* p = GameObject::Create("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});

    GameObject* a = GameObject::Create("a");
    a->transform().SetPosition({10, 0, 5});
    // Keeping the world placement rewrites the local values. The offset (0, 0, 5) from the parent,
    // turned back by 90 degrees and divided by 2, becomes local (-2.5, 0, 0), and the local scale
    // becomes 0.5, so that the lossy scale stays 1.
    a->transform().SetParent(&p->transform(), true);
    Vec3 wp = a->transform().position();
    EXPECT_NEAR(wp.x, 10, 1e-4);
    EXPECT_NEAR(wp.z, 5, 1e-4);
    EXPECT_NEAR(a->transform().lossyScale().x, 1, 1e-4);

    GameObject* b = GameObject::Create("b");
    b->transform().SetLocalPosition({0, 0, 1});
    // With false the local values stay and the world placement changes instead.
    b->transform().SetParent(&p->transform(), false);
    // Local (0,0,1) under a parent turned 90 degrees about y and scaled 2: world (12, 0, 0).
    Vec3 bp = b->transform().position();
    EXPECT_NEAR(bp.x, 12, 1e-4);
    EXPECT_NEAR(bp.z, 0, 1e-4);
    // The way back undoes all three parts: 12 - 10 = 2 along x, turned back to z, then halved to
    // 1.
    Vec3 back = p->transform().InverseTransformPoint(bp);
    EXPECT_NEAR(back.z, 1, 1e-4);
}

TEST_F(SceneTest, FindLooksUpDirectChildrenAndSlashPaths) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // Has the same name as the direct child but sits one level deeper, so a search that went down
    // the tree could return the wrong one.
    GameObject* deepB = GameObject::Create("b");
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&root->transform());
    deepB->transform().SetParent(&a->transform());
    EXPECT_EQ(root->transform().Find("b"), &b->transform());
    EXPECT_EQ(root->transform().Find("a/b"), &deepB->transform());
    EXPECT_EQ(root->transform().Find("a/c"), nullptr);
    EXPECT_EQ(root->transform().Find("c"), nullptr);
    // An empty path finds nothing; it does not stand for the transform itself.
    EXPECT_EQ(root->transform().Find(""), nullptr);
}

TEST_F(SceneTest, SiblingIndexReordersChildren) {
    GameObject* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (const char* n : {"x", "y", "z"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform().SetParent(&root->transform());
    }
    // The order goes from x, y, z to z, x, y, which moves x to index 1; SetAsLastSibling below
    // restores x, y, z.
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &kids[2]->transform());
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    kids[2]->transform().SetAsLastSibling();
    EXPECT_EQ(root->transform().GetChild(2), &kids[2]->transform());
}

TEST_F(SceneTest, DestroyingAParentDestroysItsChildrenAndSceneLoadKeepsSurvivors) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    c->transform().SetParent(&p->transform());
    GameObject* keep = GameObject::Create("keep");
    keep->SetDontDestroyOnLoad(true);
    Ref<GameObject> cref(c), kref(keep);
    // Takes effect at once: the handles are checked without running a frame.
    engine.world().DestroySceneObjects();
    EXPECT_FALSE(cref);
    EXPECT_TRUE(kref);
}

TEST_F(SceneTest, GetComponentFindsBaseTypesAndRemovedComponentsGoAtFrameEnd) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    // A lookup by base type also matches derived components. Recorder is the only one added, so it
    // is the one found.
    EXPECT_EQ(go->GetComponent<Component>(), r);
    Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component pending destruction is not found";
    Frame();
    // Empty means that the transform, which every object here has, is not listed among the
    // components.
    EXPECT_TRUE(go->components().empty());
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (!done) {
                // Without the flag the second frame would add another Recorder, and the last log
                // entry would no longer be the first one's Update.
                done = true;
                gameObject().AddComponent<Recorder>("late");
            }
        }
    };
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    Frame();
    // Awake and OnEnable run inside AddComponent even in the middle of an Update; Start and the
    // first Update wait for the next frame.
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    Frame();
    EXPECT_EQ(Recorder::log().back(), "late:Update");
    EXPECT_EQ(Recorder::log()[2], "late:Start");
}

// A const object hands back read-only access only; the mutable accessors stay.
static_assert(std::is_same_v<decltype(std::declval<const Component&>().gameObject()), const GameObject&>);
// decltype does not evaluate its operand and declval stands in for an object, so no engine is
// needed and a wrong return type stops the build.
static_assert(std::is_same_v<decltype(std::declval<const Component&>().transform()), const Transform&>);
static_assert(std::is_same_v<decltype(std::declval<Component&>().gameObject()), GameObject&>);
static_assert(std::is_same_v<decltype(std::declval<Component&>().transform()), Transform&>);
static_assert(std::is_same_v<decltype(std::declval<const GameObject&>().transform()), const Transform&>);
static_assert(std::is_same_v<decltype(std::declval<const GameObject&>().world()), const World&>);
static_assert(std::is_same_v<decltype(std::declval<const GameObject&>().GetComponent<Plain>()), const Plain*>);
static_assert(std::is_same_v<decltype(std::declval<GameObject&>().GetComponent<Plain>()), Plain*>);
static_assert(
    std::is_same_v<decltype(std::declval<const GameObject&>().GetComponentInChildren<Plain>()), const Plain*>);
static_assert(std::is_same_v<decltype(std::declval<GameObject&>().GetComponentInChildren<Plain>()), Plain*>);
// Looks at the element, not the container: a const list of mutable pointers would still let a
// caller change the components.
static_assert(std::is_same_v<decltype(*std::declval<const GameObject&>().components().begin()), const Component*>);
static_assert(std::is_same_v<decltype(std::declval<const Transform&>().gameObject()), const GameObject&>);
static_assert(std::is_same_v<decltype(std::declval<const Transform&>().parent()), const Transform*>);
static_assert(std::is_same_v<decltype(std::declval<const Transform&>().GetChild(0)), const Transform*>);
static_assert(std::is_same_v<decltype(std::declval<const Transform&>().Find("a")), const Transform*>);
static_assert(std::is_same_v<decltype(std::declval<const Transform&>().root()), const Transform&>);
static_assert(std::is_same_v<decltype(*std::declval<const Transform&>().children().begin()), const Transform*>);
static_assert(std::is_same_v<decltype(std::declval<Transform&>().parent()), Transform*>);
static_assert(std::is_same_v<decltype(std::declval<Transform&>().Find("a")), Transform*>);
static_assert(std::is_same_v<decltype(std::declval<const World&>().FindObjectOfType<Plain>()), const Plain*>);
static_assert(std::is_same_v<decltype(std::declval<const World&>().FindObjectByName("a")), const GameObject*>);
static_assert(std::is_same_v<decltype(*std::declval<const World&>().roots().begin()), const Transform*>);
static_assert(std::is_same_v<decltype(std::declval<World&>().FindObjectOfType<Plain>()), Plain*>);
// The read-only handle: made from a const object or a mutable handle, never the other way.
static_assert(std::is_same_v<decltype(std::declval<const Ref<const GameObject>&>().get()), const GameObject*>);
static_assert(std::is_constructible_v<Ref<const GameObject>, const GameObject*>);
// Convertible is stricter than constructible: it demands that the conversion also works
// implicitly, as when a mutable handle is passed to a function that takes a read-only one.
static_assert(std::is_convertible_v<Ref<GameObject>, Ref<const GameObject>>);
// Were this allowed, a const object could be turned into a mutable one by way of a handle.
static_assert(!std::is_constructible_v<Ref<GameObject>, const GameObject*>);
static_assert(!std::is_constructible_v<Ref<GameObject>, Ref<const GameObject>>);

TEST_F(SceneTest, ConstAccessFindsWhatMutableAccessFindsAndItsHandleReadsNoneOnceDestroyed) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&root->transform());
    auto* plain = child->AddComponent<Plain>();
    // Reading through a const reference selects the const overloads, whose results are compared
    // with the pointers from mutable access.
    const GameObject& view = *root;
    // Taken before the second child exists, which is what lets the check below tell a live view
    // from a copy.
    const ConstPtrView<Transform> kids = view.transform().children();
    EXPECT_EQ(view.GetComponentInChildren<Plain>(), plain);
    EXPECT_EQ(view.transform().Find("child"), &child->transform());
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->parent(), &view.transform());
    GameObject* late = GameObject::Create("late");
    late->transform().SetParent(&root->transform());
    EXPECT_EQ(kids.size(), 2u) << "the view sees the list in place";
    EXPECT_EQ(*++kids.begin(), &late->transform());

    Ref<GameObject> handle(child);
    // Made from the other handle, not from the object, so it has to carry over whatever lets that
    // handle notice the destruction.
    Ref<const GameObject> readOnly = handle;
    EXPECT_TRUE(readOnly == handle.get());
    EXPECT_EQ(readOnly->name(), "child");
    Destroy(child);
    Frame();
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(readOnly.get(), nullptr);
}

}  // namespace

namespace {

TEST(TransformMatrix, ARotatedChildUnderAStretchedParentStretchesAlongTheParentsAxis) {
    // This test uses no fixture, so it needs its own engine before the first GameObject::Create.
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalScale({1, 1, 2});
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalEulerAngles({0, 90, 0});
    // The child's +x turns to world -z, which the parent doubles.
    Vec3 p = child->transform().TransformPoint({1, 0, 0});
    // The order of turn and stretch decides the result: turning first gives (0, 0, -1), then
    // doubling z gives -2. Scaling by (1, 1, 2) in the child's own axes before the turn would
    // leave x at 1 and end at -1.
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.z, -2, 1e-5);
    // The matrix has to agree with TransformPoint; w = 1 makes the translation count, as for any
    // point.
    Vec3 m = Vec3(child->transform().localToWorldMatrix() * Vec4(1, 0, 0, 1));
    EXPECT_NEAR(m.z, -2, 1e-5);
    Vec3 back = child->transform().InverseTransformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.z, 0, 1e-5);
}

}  // namespace

namespace {

// root > mid > leaf, each at its parent's origin.
struct Chain {
    GameObject* root;
    GameObject* mid;
    GameObject* leaf;
};
// Passing false keeps the local values of the new objects, which is what puts each at its parent's
// origin. An Engine must be alive before the call.
Chain MakeChain() {
    Chain c{GameObject::Create("root"), GameObject::Create("mid"), GameObject::Create("leaf")};
    c.mid->transform().SetParent(&c.root->transform(), false);
    c.leaf->transform().SetParent(&c.mid->transform(), false);
    return c;
}

// A mirror (the physics layer) records a descendant's version and later asks
// whether anything above it moved; moves of an ancestor while the descendant's
// cache is still stale must count, and so must moves after a re-parenting.
TEST(TransformVersion, EveryMoveOfAnAncestorIsSeenBelowEvenWhileTheCacheIsStale) {
    Engine engine;
    auto [root, mid, leaf] = MakeChain();
    leaf->transform().SetLocalPosition({0, 0, 1});

    root->transform().SetPosition({1, 0, 0});
    const uint64_t seen = leaf->transform().version();  // read while leaf is stale
    root->transform().SetPosition({2, 0, 0});           // leaf already stale: no walk below
    // Skipping the walk must not hide the second move: whoever noted the version after the first
    // one would keep the leaf at x = 1.
    EXPECT_NE(leaf->transform().version(), seen);
    EXPECT_NEAR(leaf->transform().position().x, 2, 1e-5);

    // Two ancestors change with no read in between, so a single read has to pick up both.
    mid->transform().SetLocalPosition({0, 3, 0});
    root->transform().SetLocalEulerAngles({0, 90, 0});
    // The offsets add up to (0, 3, 1) below root; turned 90 degrees about y that is (1, 3, 0), and
    // root's (2, 0, 0) brings it to (3, 3, 0).
    const Vec3 p = leaf->transform().position();  // (2,0,0) + turned (0,3,1)
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);

    const uint64_t settled = leaf->transform().version();
    EXPECT_EQ(leaf->transform().version(), settled);  // reading changes nothing
    GameObject* other = GameObject::Create("other");
    leaf->transform().SetParent(&other->transform(), true);
    // Greater, not just different: although the world placement is kept and the new parent has
    // never been moved, the version must not fall back to a number that a mirror may have noted
    // before.
    EXPECT_GT(leaf->transform().version(), settled);
    const uint64_t moved = leaf->transform().version();
    root->transform().SetPosition({9, 9, 9});  // no longer above it
    // The old chain must no longer count, or each move there would cause needless updates for this
    // object.
    EXPECT_EQ(leaf->transform().version(), moved);
    other->transform().SetPosition({0, 1, 0});
    EXPECT_GT(leaf->transform().version(), moved);
}

}  // namespace

namespace {

// World values are kept between reads and rebuilt only when something up the
// chain changed: every kind of change above a read cache, and the inverse kept
// for placing children in world space, must show at the next read.
TEST(TransformWorldCache, AReadCacheFollowsEveryChangeAboveItAndTheKeptInverseWithIt) {
    Engine engine;
    const Chain chain = MakeChain();
    GameObject *root = chain.root, *mid = chain.mid, *leaf = chain.leaf;
    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({0, 0, 10});
    leaf->transform().SetLocalPosition({1, 0, 0});
    Transform& r = root->transform();
    Transform& m = mid->transform();
    Transform& l = leaf->transform();
    // The changes run in the loop, not while the array is built, and they add up: each leafAt
    // assumes all the cases before it. After root is turned and scaled by 3, for example, leaf's
    // local x of 1 lies 3 along world -z.
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec3 leafAt;
    } cases[] = {
        {"root moved", [&] { r.SetPosition({0, 2, 0}); }, {1, 2, 0}},
        {"root turned", [&] { r.SetLocalEulerAngles({0, 90, 0}); }, {0, 2, -1}},
        {"root scaled", [&] { r.SetLocalScale({3, 3, 3}); }, {0, 2, -3}},
        {"mid placed in world space", [&] { m.SetPositionAndRotation({5, 0, 0}, math::Identity()); }, {8, 0, 0}},
        {"mid re-parented, world kept", [&] { m.SetParent(&other->transform(), true); }, {8, 0, 0}},
        {"new parent moved", [&] { other->transform().SetPosition({0, 0, 11}); }, {8, 0, 1}},
    };
    for (const Case& c : cases) {
        (void)l.position();
        // Reading before the change is what fills the cache; with nothing cached, a missed
        // invalidation could not show.
        const Vec3 probe = l.position() + Vec3(0, 1, 0);
        (void)m.InverseTransformPoint(probe);  // fills the kept inverse
        c.change();
        const Vec3 p = l.position();
        EXPECT_NEAR(glm::length(p - c.leafAt), 0, 1e-4) << c.what;
        // The inverse reads the new placement too: a point given in world
        // space lands where the chain puts it.
        leaf->transform().SetPosition(c.leafAt + Vec3(0, 1, 0));
        // Setting a world position goes through the inverse of mid's placement, so one kept from
        // before the change would put leaf somewhere else.
        EXPECT_NEAR(glm::length(l.position() - (c.leafAt + Vec3(0, 1, 0))), 0, 1e-4) << c.what;
        // Brings leaf back to local (1, 0, 0), which the next case counts on; otherwise the extra
        // step in y would pile up.
        leaf->transform().SetPosition(c.leafAt);
    }
}

}  // namespace

namespace {

struct Body : Component {};
// Derived, so a lookup for Body has to accept it too.
struct HeavyBody : Body {};

// The memo answers as GetComponent does through every change a fighter's
// target goes through: its body removed (pending, then gone), a new one added,
// a derived one, and another object asked in between.
TEST_F(SceneTest, ComponentMemoAnswersAsGetComponentThroughAddsDestroysAndOtherObjects) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<Plain>();
    Body* first = a->AddComponent<Body>();
    // A single memo serves both objects, so it must notice when it is asked about a different one.
    ComponentMemo<Body> memo;
    // Asks twice because the first call may do the lookup and fill the memo, while the second can
    // be answered from what was kept. The cast picks the const GetComponent for the comparison.
    auto same = [&](GameObject* go, const char* when) {
        EXPECT_EQ(memo.Get(go), static_cast<const GameObject*>(go)->GetComponent<Body>()) << when;
        EXPECT_EQ(memo.Get(go), static_cast<const GameObject*>(go)->GetComponent<Body>()) << when << ", asked again";
    };
    same(a, "one body");
    // Finding nothing is an answer too, and must not leave the body of the other object in place.
    same(b, "no body");
    same(a, "back to the first object");
    Body* second = a->AddComponent<HeavyBody>();
    same(a, "a second, derived body after the first");
    // Only marked for destruction here, yet lookups skip it at once, so the memo has to drop its
    // answer before the frame ends.
    Destroy(first);
    same(a, "the first going: the second answers");
    // Names the expected object, since same would also pass if memo and GetComponent were wrong in
    // the same way.
    EXPECT_EQ(memo.Get(a), second);
    Frame();
    same(a, "the first gone");
    Destroy(second);
    same(a, "the last going");
    EXPECT_EQ(memo.Get(a), nullptr);
    Frame();
    same(a, "none left");
    // This object was asked about earlier, when it had no body; that answer must not hold after
    // the add.
    b->AddComponent<Body>();
    same(b, "a body added to the other object");
    a->AddComponent<Body>();
    same(a, "a new body");
    EXPECT_NE(memo.Get(a), nullptr);
    // A null object is allowed and gives null, even right after a call that found a body.
    EXPECT_EQ(memo.Get(nullptr), nullptr);
}

}  // namespace
