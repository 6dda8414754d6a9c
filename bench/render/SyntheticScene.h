#pragma once
// A battle-sized scene made of primitives, standing in for the game's content
// when measuring and looking at the renderer: a portrait camera over a course,
// a ground with walls and houses, gates with labels, a crowd of rigid-part
// soldiers and a band of enemies on the same bone layout as the game's
// characters, a drawn stroke and the drawing area's frame, a few effects, and a
// HUD canvas (counts, a health bar, gold).
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace inkbench {

struct SceneSize {
    int soldiers = 2000;
    int enemies = 70;
    bool hud = true;  // the synthetic HUD canvas over the view
};

struct SyntheticScene {
    std::vector<ink::GameObject*> soldiers;
    std::vector<ink::GameObject*> enemies;
    ink::GameObject* camera = nullptr;
    // The characters' thighs and upper arms, swung by AnimateSyntheticScene.
    struct Limb {
        ink::Transform* bone;
        float phase;
        float amount;  // degrees; the sign alternates left and right
    };
    std::vector<Limb> limbs;
};

// Builds the scene in the current engine's world. Registers the render and UI
// component types and points Resources at `assets` (for fonts and shaders).
SyntheticScene BuildSyntheticScene(const SceneSize& size, const char* assets);

// The same crowd made of the game's own content: the first level and its
// environment, the soldier and enemy templates, seen from the level's first
// camera point, with the synthetic HUD. Components of modules the renderer does
// not link (physics, animation, navigation) are skipped with a log line, so the
// caller may want the console quiet. Empty (no camera) when the content is missing.
SyntheticScene BuildContentScene(const SceneSize& size, const char* assets);

// Names the game's layers as the physics settings of the current resource root
// list them (content templates name layers).
void DefineContentLayers();

// Swings the characters' arms and legs as a walk cycle would at time t, so the
// renderer sees moving bones every frame.
void AnimateSyntheticScene(SyntheticScene& scene, float t);

}  // namespace inkbench
