#pragma once
// The scene's directional light (the first enabled one is used): it shines along
// its object's forward axis, with an ambient term that lights what the light
// does not face, and it sets up the soft blob shadows that characters cast on
// the ground plane. A scene without a light gets a default one from above.
//
// Template fields ("Light"):
//   "color": colour                 default white
//   "intensity": float              default 1
//   "ambient": colour               default [0.45, 0.45, 0.5, 1]
//   "shadows": bool                 default true (blob shadows on)
//   "shadowStrength": 0..1          default 0.45 (darkness of a blob's centre)
//   "shadowHeight": float           default 0 (height of the ground that blobs lie on)
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class RenderSystem;

class Light : public Component {
public:
    std::string_view typeName() const override { return "Light"; }
    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};
    bool shadows = true;
    float shadowStrength = 0.45f;
    float shadowHeight = 0.0f;

    // The way the light travels (the object's forward), unit length.
    Vec3 direction() const;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
};

}  // namespace ink
