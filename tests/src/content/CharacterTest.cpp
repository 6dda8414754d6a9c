// The figures: what the soldier, enemy, boss and king views use of their
// templates (animator parameters and the states they lead to, "body03", the two
// root colliders, the ragdoll, "Bip001 Neck", the smash events), and that the
// ragdoll really falls onto the ground and rests there.
#include <algorithm>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

using ink::GameObject;

// One row per template, and the tests below loop over these rows. A row with `fighter` false is
// held only to a solid first collider on its root.
struct Figure {
    const char* path;
    std::vector<const char*> parameters;  // the boolean parameters the views set
    bool fighter;                         // reach + body colliders on the root, ragdoll
};
const Figure kFigures[] = {
    {"Prefab/SoldierItem", {"Move", "Attack", "HitFly", "BigJump"}, true},
    {"Prefab/EnemyItem", {"Move", "Attack"}, true},
    {"Prefab/Boss", {"SmashFloor"}, false},
};

// Adds a fixed time step to the shared fixture, so frame counts translate into seconds: 120 calls
// of Frame pass 2 s of game time, however long the run really takes.
class Characters : public ContentTest {
protected:
    // One frame of animation at 60 frames a second.
    void Frame() { engine().RunFrame(1.0f / 60); }
};

// Gathers the faults of all three figures into one list and fails once at the end. Most checks
// look at spawned objects; the last few read template data, where even a component type that this
// check does not link, such as AnimCallBack1, can be seen.
TEST_F(Characters, FiguresCarryWhatTheirViewsLookUp) {
    Problems problems;
    for (const Figure& f : kFigures) {
        const std::string path = f.path;
        GameObject* go = Spawn(path, problems);
        // Spawn has already recorded why there is no object, so the remaining figures can still be
        // checked.
        if (!go) continue;
        auto* anim = go->GetComponent<ink::Animator>();
        // Check hands back its condition, so the block is entered only when both the animator and
        // its controller exist.
        if (problems.Check(anim && anim->controller(), path + ": no Animator with a controller on the root")) {
            for (const char* p : f.parameters)
                problems.Check(anim->controller()->FindParameter(p) >= 0, path + ": animator has no parameter \"" + p + "\"");
            for (const auto& s : anim->controller()->states)
                problems.Check(s.clip != nullptr, path + ": animator state \"" + s.name + "\" has no clip");
        }
        ink::Transform* body = go->transform().Find("body03");
        auto* skin = body ? body->gameObject().GetComponent<ink::SkinnedMeshRenderer>() : nullptr;
        if (problems.Check(skin != nullptr, path + ": no direct child \"body03\" with a SkinnedMeshRenderer")) {
            problems.Check(skin->sharedMaterial != nullptr, path + ": body03 has no material");
            // Parts and bones share an index: BoneOf(i) is the object found for the bone name in
            // parts()[i], and null means the skeleton lacks that name.
            for (size_t i = 0; i < skin->parts().size(); ++i)
                problems.Check(skin->BoneOf(i) != nullptr, path + ": body03 part on missing bone \"" + skin->parts()[i].bone + "\"");
        }
        std::vector<ink::Collider*> rootColliders;
        go->GetComponents(rootColliders);
        if (f.fighter) {
            problems.Check(rootColliders.size() >= 2, path + ": needs two colliders on the root (reach, body)");
            // Check records a fault but does not stop, so the size is tested again before the
            // first two colliders are indexed.
            if (rootColliders.size() >= 2)
                problems.Check(rootColliders[0]->isTrigger() && !rootColliders[1]->isTrigger(),
                               path + ": the first root collider must be the reach trigger, the second the solid body");
            problems.Check(go->GetComponent<ink::Rigidbody>() != nullptr, path + ": no rigid body on the root");
        } else {
            // A figure that is no fighter needs no reach trigger, so its very first root collider
            // has to be the solid one.
            problems.Check(!rootColliders.empty() && !rootColliders[0]->isTrigger(), path + ": needs a solid body collider");
        }
        // The ragdoll: every jointed bone has a body and a collider; the neck is one.
        std::vector<ink::ConfigurableJoint*> joints;
        go->GetComponentsInChildren(joints, true);
        problems.Check(joints.size() >= 8, path + ": ragdoll has " + std::to_string(joints.size()) + " jointed bones");
        for (auto* j : joints) {
            GameObject& bone = j->gameObject();
            problems.Check(bone.GetComponent<ink::Rigidbody>() && bone.GetComponent<ink::Collider>(),
                           path + ": bone \"" + bone.name() + "\" needs a rigid body and a collider");
            problems.Check(bone.layer() == ink::Layers::NameToLayer("Ragdoll"), path + ": bone \"" + bone.name() + "\" is not on layer Ragdoll");
            // A bone hangs from the nearest jointed bone above it; the topmost
            // (the hips) from nothing, never from the figure's own moving body.
            ink::Rigidbody* above = nullptr;
            // The walk starts at the parent, so a bone never finds its own joint. With jointed A
            // above plain B above jointed C, C passes over B and expects A's body. For the topmost
            // jointed bone the walk runs out of parents and `above` stays null, so its joint must
            // be connected to nothing.
            for (ink::Transform* t = bone.transform().parent(); t && !above; t = t->parent())
                if (t->gameObject().GetComponent<ink::ConfigurableJoint>()) above = t->gameObject().GetComponent<ink::Rigidbody>();
            problems.Check(j->connectedBody() == above, path + ": bone \"" + bone.name() + "\" is jointed to " +
                                                            (j->connectedBody() ? "\"" + j->connectedBody()->gameObject().name() + "\"" : "nothing") +
                                                            ", not " + (above ? "\"" + above->gameObject().name() + "\"" : "nothing"));
        }
        // Searched by name at any depth, as the neck sits far down the skeleton. The fall test
        // below pushes the body of this same bone.
        GameObject* neck = FindObjectRecursive(*go, "Bip001 Neck");
        problems.Check(neck && neck->GetComponent<ink::Rigidbody>() && neck->GetComponent<ink::ConfigurableJoint>(),
                       path + ": no jointed bone \"Bip001 Neck\" with a rigid body");
    }
    auto soldier = Template("Prefab/SoldierItem", problems);
    if (soldier) problems.Check(Component(soldier->root, "NavMeshAgent") != nullptr, "Prefab/SoldierItem: no NavMeshAgent");
    auto boss = Template("Prefab/Boss", problems);
    if (boss) {
        problems.Check(Component(boss->root, "AnimCallBack1") != nullptr, "Prefab/Boss: no AnimCallBack1 next to its animator");
        problems.Check(boss->root.tag == "Boss", "Prefab/Boss: the body is tagged \"" + boss->root.tag + "\", not \"Boss\"");
    }
    EXPECT_NO_PROBLEMS(problems);
}

// What the views set, and the state the animator must reach.
struct FlagCase {
    const char* path;
    // Only the flags listed are set, in this order. Those left out keep the value an earlier row
    // for the same figure gave them.
    std::vector<std::pair<const char*, bool>> flags;
    const char* state;
};

// Rows of one figure form a sequence played on a single object, not separate cases. The fourth
// soldier row, for example, starts in HitFly and has to reach Run once "HitFly" is cleared and
// "Move" is set; "Attack" is still false from the row before.
TEST_F(Characters, AnimatorFlagsLeadToTheirClips) {
    const FlagCase cases[] = {
        {"Prefab/SoldierItem", {{"Move", true}}, "Run"},
        {"Prefab/SoldierItem", {{"Move", false}, {"Attack", true}}, "Attack"},
        {"Prefab/SoldierItem", {{"Move", false}, {"Attack", false}, {"HitFly", true}}, "HitFly"},
        {"Prefab/SoldierItem", {{"Move", true}, {"HitFly", false}}, "Run"},
        {"Prefab/SoldierItem", {{"Move", false}}, "Idle"},
        {"Prefab/EnemyItem", {{"Move", true}}, "Run"},
        {"Prefab/EnemyItem", {{"Move", false}, {"Attack", true}}, "Attack"},
        {"Prefab/EnemyItem", {{"Attack", false}}, "Idle"},
    };
    Problems problems;
    GameObject* go = nullptr;
    std::string current;
    for (const FlagCase& c : cases) {
        // A new figure is spawned only when the path changes, so rows of one template must stay
        // together. A row moved elsewhere would start on a fresh figure without the flags it
        // builds on.
        if (current != c.path) {
            go = Spawn(c.path, problems);
            current = c.path;
            if (go) Frame();
        }
        if (!go) continue;
        auto* anim = go->GetComponent<ink::Animator>();
        for (const auto& [name, value] : c.flags) anim->SetBool(name, value);
        // The state is read after a single frame, so a transition has to show in currentState that
        // soon.
        Frame();
        problems.Check(anim->currentState() == c.state, std::string(c.path) + ": the flags lead to state \"" +
                                                            std::string(anim->currentState()) + "\", not \"" + c.state + "\"");
    }
    // The king is reached inside the level, at "we/King". Any state other than Idle will do for
    // him, as the row of checks above does not cover his states.
    GameObject* level = Spawn("Prefab/Level1", problems);
    if (level) {
        auto* anim = level->transform().Find("we/King")->gameObject().GetComponent<ink::Animator>();
        Frame();
        anim->SetBool("Move", true);
        Frame();
        problems.Check(anim->currentState() != "Idle", "Prefab/Level1: the king's \"Move\" does not leave Idle");
    }
    EXPECT_NO_PROBLEMS(problems);
}

// Stands in for the game's AnimCallBack1 in this check: records when the smash
// events arrive and, like the game's, clears "SmashFloor" at the end.
class SmashRecorder : public ink::Component {
public:
    std::string_view typeName() const override { return "SmashRecorder"; }
    void OnSmashFloor() { impacts.push_back(ink::Time::time()); }
    void OnSmashFloorOver() {
        ends.push_back(ink::Time::time());
        // The flag stays true until it is cleared. This call is what lets the animator leave the
        // smash and be found in Idle at the end of the test.
        gameObject().GetComponent<ink::Animator>()->SetBool("SmashFloor", false);
    }
    // One entry per call, so the sizes count the events and the values are the engine times at
    // which they came.
    std::vector<float> impacts, ends;
};

TEST_F(Characters, TheBossSmashHitsTheFloorOnceAndEndsBeforeTheNextSmash) {
    // Ties the event names in the clip to the recorder's methods. The strings must match the
    // clip's own, or nothing is recorded and the counts below stay 0.
    ink::AnimationEvents::Register<SmashRecorder>("OnSmashFloor", &SmashRecorder::OnSmashFloor);
    ink::AnimationEvents::Register<SmashRecorder>("OnSmashFloorOver", &SmashRecorder::OnSmashFloorOver);
    Problems problems;
    GameObject* boss = Spawn("Prefab/Boss", problems);
    ASSERT_NE(boss, nullptr) << problems.Report();
    // Added to the object that holds the Animator, since OnSmashFloorOver looks the animator up on
    // its own object.
    auto* rec = boss->AddComponent<SmashRecorder>();
    auto* anim = boss->GetComponent<ink::Animator>();
    Frame();
    // Taken after the first frame and right before the flag is set, so the recorded times can be
    // measured from the start of the smash.
    float start = ink::Time::time();
    anim->SetBool("SmashFloor", true);
    // The boss smashes every 2.75 s: one smash must be over well within that.
    while (ink::Time::time() - start < 2.75f) Frame();
    // The two count checks are fatal because the lines after them read element 0 of each list.
    ASSERT_EQ(rec->impacts.size(), 1u) << "the smash clip must call OnSmashFloor once";
    ASSERT_EQ(rec->ends.size(), 1u) << "the smash clip must call OnSmashFloorOver once";
    EXPECT_GT(rec->impacts[0] - start, 0.3f) << "the impact comes after a wind-up";
    EXPECT_LT(rec->impacts[0], rec->ends[0]);
    EXPECT_EQ(anim->currentState(), "Idle") << "after its end event the boss must return to idle";
}

TEST_F(Characters, AFallenFigureLiesOnTheGroundAndRisesAgainWhenReused) {
    Problems problems;
    // The level's floor: its top is just under the drawing surface (y 2.2).
    GameObject* floor = GameObject::Create("Floor");
    floor->SetLayer(ink::Layers::NameToLayer("Ground"));
    // The box is 1 high and centred at 1.66, so its top is at 1.66 + 0.5 = 2.16, which is 0.04
    // below the height the enemy is placed at.
    floor->transform().SetPosition({0, 1.66f, 0});
    floor->AddComponent<ink::BoxCollider>()->SetSize({40, 1, 40});
    GameObject* enemy = Spawn("Prefab/EnemyItem", problems);
    ASSERT_NE(enemy, nullptr) << problems.Report();
    enemy->transform().SetPosition({0, 2.2f, 0});
    GameObject* head = FindObjectRecursive(*enemy, "Bip001 Head");
    ASSERT_NE(head, nullptr);
    // One frame lets the animator pose the bones before the standing height is read; both later
    // comparisons rest on that height.
    Frame();
    const float standingHead = head->transform().position().y;
    ink::Ragdoll::SetActive(*enemy, true);
    // An animator left running would go on posing the bones each frame and work against the
    // physics.
    enemy->GetComponent<ink::Animator>()->SetEnabled(false);
    ink::DestroyImmediate(enemy->GetComponent<ink::Rigidbody>());
    // The push is (0, 5000, -5000), up and towards negative z. It has to come after the ragdoll is
    // switched on, because a kinematic body does not answer to forces.
    FindObjectRecursive(*enemy, "Bip001 Neck")->GetComponent<ink::Rigidbody>()->AddForce(ink::Vec3(0, 1, -1) * 5000.0f);
    // Two seconds of game time to fall and come to rest.
    for (int i = 0; i < 120; ++i) Frame();
    const float lyingHead = head->transform().position().y;
    EXPECT_LT(lyingHead, standingHead - 0.4f) << "the ragdoll did not fall";
    // The limit is 0.16 below the floor's top at 2.16, which leaves room for a head resting
    // slightly into the floor but not for one falling through.
    EXPECT_GT(lyingHead, 2.0f) << "the ragdoll sank through the ground";
    // Reused from the pool: bones kinematic again and posed by the animator.
    ink::Ragdoll::SetActive(*enemy, false);
    enemy->GetComponent<ink::Animator>()->SetEnabled(true);
    for (int i = 0; i < 3; ++i) Frame();
    // The head hangs at the end of a chain of bones, so one bone above it left in its fallen pose
    // would move it away from the standing height.
    EXPECT_NEAR(head->transform().position().y, standingHead, 0.1f) << "the animator does not pose every bone again";
}

}  // namespace
}  // namespace content
