#include "engine/nav/NavMeshAgent.h"

#include "engine/nav/NavMesh.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace ink {

void NavMeshAgent::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "speed", speed);
    fields::Read(j, "angularSpeed", angularSpeed);
    fields::Read(j, "stoppingDistance", stoppingDistance);
    fields::Read(j, "radius", radius);
    fields::Read(j, "height", height);
    fields::Read(j, "updateRotation", updateRotation);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    destination_ = target;
    next_ = 0;
    if (!NavMesh::FindPath(transform().position(), target, corners_)) {
        corners_.clear();
        return false;
    }
    next_ = corners_.size() > 1 ? 1 : corners_.size();  // corner 0 is where the agent stands
    return true;
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0;
    float d = glm::length(corners_[next_] - transform().position());
    for (size_t i = next_ + 1; i < corners_.size(); ++i) d += glm::length(corners_[i] - corners_[i - 1]);
    return d;
}

void NavMeshAgent::Warp(const Vec3& position) {
    Vec3 p = position;
    Vec3 snapped;
    if (NavMesh::SamplePosition(position, radius * 2 + 0.5f, snapped)) p = snapped;
    transform().SetPosition(p);
    ResetPath();
}

void NavMeshAgent::Update() {
    if (isStopped || !hasPath()) return;
    float step = speed * Time::deltaTime();
    if (step <= 0) return;
    Vec3 pos = transform().position();
    Vec3 heading{0, 0, 0};
    while (step > 0 && hasPath()) {
        Vec3 to = corners_[next_] - pos;
        float len = glm::length(to);
        bool last = next_ + 1 == corners_.size();
        float stopAt = last ? stoppingDistance : 0.0f;
        if (len - stopAt <= step) {
            pos = last && stopAt > 0 ? corners_[next_] - to / len * stopAt : corners_[next_];
            step -= std::max(0.0f, len - stopAt);
            if (len > 1e-5f) heading = to;
            ++next_;
        } else {
            pos += to / len * step;
            heading = to;
            step = 0;
        }
    }
    transform().SetPosition(pos);
    Vec3 flat(heading.x, 0, heading.z);
    if (updateRotation && glm::length(flat) > 1e-5f) {
        Quat want = math::LookRotation(flat);
        Quat cur = transform().rotation();
        float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(cur) * want)));
        float maxTurn = angularSpeed * Time::deltaTime();
        transform().SetRotation(angle <= maxTurn || angle < 1e-3f ? want : math::Slerp(cur, want, maxTurn / angle));
    }
}

void RegisterNavComponents() { ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent"); }

}  // namespace ink
