/*
 * Moves an object along a path over the navigation mesh. SetDestination has Plan fill corners_
 * with the points still to be reached, and each Advance call walks toward the front one, removing
 * corners as it passes them. Advance also plans again when the agent has been pushed off its leg,
 * sets the height from the mesh and turns the object. The agent is in the navigation system's list
 * only while enabled, and disabling it drops the path.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Pushed farther than this off the leg it walks, the agent plans again.
constexpr float kReplanDistance = 0.75f;
// A corner closer than this counts as reached.
constexpr float kCornerReached = 1e-3f;

float Horizontal(const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Distance in the ground plane from p to the segment a-b.
float OffSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment: for a = (0, 0), b = (2, 0) and p = (3, 1),
    // t is 6 / 4, cut to 1, and the distance is about 1.41. A leg of zero length measures from a.
    const float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - ab * t);
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // Still set only if OnDisable has not run since the last enable; the list would otherwise keep
    // a pointer to a destroyed agent.
    if (nav_) {
        auto& list = nav_->agents_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void NavMeshAgent::OnEnable() {
    nav_ = NavigationSystem::Current();
    if (nav_) nav_->agents_.push_back(this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) {
        auto& list = nav_->agents_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    nav_ = nullptr;
    ResetPath();
}

void NavMeshAgent::ResetPath() {
    // The destination is kept; only the path and the motion are dropped.
    hasPath_ = false;
    partial_ = false;
    corners_.clear();
    currentSpeed_ = 0;
    velocity_ = Vec3(0);
}

bool NavMeshAgent::Plan(NavigationSystem& nav, const Vec3& from) {
    std::vector<Vec3> path;
    bool partial = false;
    if (!nav.FindPath(from, destination_, path, &partial)) {
        // A failed plan also discards the old path, so the agent halts rather than following an
        // outdated route.
        ResetPath();
        return false;
    }
    // The first corner is where the agent stands.
    corners_.assign(path.begin() + 1, path.end());
    // Starts the first leg at the real position, which OffSegment later measures against.
    segmentStart_ = from;
    // A path of one point leaves no corners: planning succeeds, but there is nothing to walk.
    hasPath_ = !corners_.empty();
    partial_ = partial;
    return true;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!nav_ || !isActiveAndEnabled()) {
        Log::Error("NavMeshAgent on \"" + gameObject().name() + "\": SetDestination needs an enabled agent on an active object");
        return false;
    }
    // Comes before the destination is stored, so without a mesh the previous destination and path
    // stay in force.
    if (!nav_->EnsureMesh()) return false;
    destination_ = target;
    if (!Plan(*nav_, transform().position())) {
        Log::Warning("NavMeshAgent on \"" + gameObject().name() + "\": no path from where it stands (off the navigation mesh?)");
        return false;
    }
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    Vec3 at = transform().position();
    float d = 0;
    // Adds up the legs in the ground plane: from (0, 0) by corners (3, 0) and (3, 4) the result is
    // 3 + 4 = 7.
    for (const Vec3& c : corners_) {
        d += Horizontal(at, c);
        at = c;
    }
    return d;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    // Done first, so even a warp that fails ends the current walk.
    ResetPath();
    if (!nav_ || !nav_->EnsureMesh()) return false;
    Vec3 on;
    if (!nav_->SamplePosition(position, 2.0f, on)) return false;
    transform().SetPosition(on + Vec3(0, baseOffset_, 0));
    return true;
}

void NavMeshAgent::Advance(NavigationSystem& nav, float dt) {
    // Stopping keeps the corners, so the walk can resume on the same path.
    if (!hasPath_ || stopped_) {
        velocity_ = Vec3(0);
        return;
    }
    Vec3 pos = transform().position();
    // front() is valid because hasPath_ is true only while corners_ is not empty. A new plan may
    // leave it empty; the remaining distance is then 0 and the code below treats that as arrival.
    if (OffSegment(pos, segmentStart_, corners_.front()) > kReplanDistance && !Plan(nav, pos)) return;

    // Speed: up by the acceleration, and down in time to stop at the end.
    const float left = std::max(remainingDistance() - stoppingDistance_, 0.0f);
    float target = speed_;
    // From v^2 = 2 * a * d, the highest speed that can still brake to zero in the distance left:
    // an acceleration of 8 with 1 left gives 4.
    if (autoBraking_ && acceleration_ > 0) target = std::min(target, std::sqrt(2 * acceleration_ * left));
    // Acceleration limits only the rise; a lower target applies at once, which is what makes the
    // braking curve work.
    currentSpeed_ = acceleration_ > 0 ? std::min(target, currentSpeed_ + acceleration_ * dt) : target;
    if (left <= 0) currentSpeed_ = 0;

    // Capped by the distance left, so a long frame cannot carry the agent past its stopping point.
    float budget = std::min(currentSpeed_ * dt, left);
    const Vec3 before = pos;
    while (budget > 0 && !corners_.empty()) {
        const Vec3& c = corners_.front();
        const float d = Horizontal(pos, c);
        // The tolerance absorbs rounding and also ensures that d is above zero in the division
        // below.
        if (d <= budget + kCornerReached) {
            pos = Vec3(c.x, pos.y, c.z);
            // The rest goes to the next leg: with 0.5 to spend and a corner 0.2 away, 0.3 is
            // walked beyond it.
            budget -= d;
            // Must precede the erase, since c refers to the element being removed.
            segmentStart_ = c;
            corners_.erase(corners_.begin());
        } else {
            const float k = budget / d;
            pos.x += (c.x - pos.x) * k;
            pos.z += (c.z - pos.z) * k;
            budget = 0;
        }
    }
    float y;
    // Where the mesh gives no height, the old y stays.
    if (nav.HeightAt(pos, y)) pos.y = y + baseOffset_;
    // Includes the height change; dt must not be zero.
    velocity_ = (pos - before) / dt;

    // Turn toward the way it walks, about the vertical only.
    const Vec2 heading(pos.x - before.x, pos.z - before.z);
    Quat rotation = transform().rotation();
    // Too short a move has no reliable direction, so the rotation is kept.
    if (glm::length(heading) > 1e-5f) {
        const Quat want = math::LookRotation(Vec3(heading.x, 0, heading.y));
        const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(rotation) * want)));
        const float step = angularSpeed_ * dt;
        // Turns by a fraction of the angle: 12 degrees allowed out of 90 is a Slerp of about 0.13.
        // The last step lands exactly on the target.
        rotation = angle <= step || angle < 1e-3f ? want : math::Slerp(rotation, want, step / angle);
    }
    transform().SetPositionAndRotation(pos, rotation);

    if (corners_.empty() || remainingDistance() <= stoppingDistance_) {
        // Arrived: the path is done, the destination stays.
        hasPath_ = false;
        corners_.clear();
        currentSpeed_ = 0;
    }
}

void NavMeshAgent::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "speed", speed_);
    fields::Read(j, "acceleration", acceleration_);
    fields::Read(j, "angularSpeed", angularSpeed_);
    fields::Read(j, "stoppingDistance", stoppingDistance_);
    fields::Read(j, "baseOffset", baseOffset_);
    fields::Read(j, "autoBraking", autoBraking_);
    bool on = enabled();
    fields::Read(j, "enabled", on);
    // Called only on a real change, so loading an unchanged value does not toggle the component.
    if (on != enabled()) SetEnabled(on);
}

}  // namespace ink
