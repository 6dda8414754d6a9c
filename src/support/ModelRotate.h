#pragma once
// Spins its object about its own axes (coins spin about z).
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

class ModelRotate : public ink::Component {
public:
    static constexpr const char* kClassName = "ModelRotate";
    std::string_view typeName() const override { return kClassName; }

    ink::Vec3 speed{0, 0, 30};  // degrees per second about the object's own x, y, z

    void Deserialize(const nlohmann::json& fields) override { ink::fields::Read(fields, "speed", speed); }
    void Update() override { transform().Rotate(speed * ink::Time::deltaTime()); }
};
