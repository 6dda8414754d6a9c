#pragma once
// Placement of a scene object in the hierarchy: local position, rotation and
// scale relative to the parent, world values derived and cached. Every change
// bumps `version()` on the transform and its descendants, so systems that mirror
// transforms (physics bodies, renderers) can tell game-code moves from their own.
// The version is the stamp of the latest change to the transform or an ancestor,
// read up the chain, so a move costs nothing per descendant: the world cache
// remembers the version it was computed at and is rebuilt, when read, only if
// that has changed.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ConstPtrView.h"

namespace ink {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // A const transform gives read-only access to its object, parent and children.
    GameObject& gameObject() { return owner_; }
    const GameObject& gameObject() const { return owner_; }

    // Local values.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    void SetLocalScale(const Vec3& s);
    // Sets the local values given (nullptr leaves one as it is) as one change:
    // the same values as the single setters, one version stamp.
    void SetLocalPose(const Vec3* position, const Quat* rotation, const Vec3* scale);

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& localEulerDegrees) { SetLocalRotation(localRotation_ * math::Euler(localEulerDegrees)); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    // The full product of the local matrices up the hierarchy: exact also for a
    // rotated child under an unevenly scaled parent, which lossyScale() and
    // rotation() can only approximate (they cannot hold a skew).
    Mat4 localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() { return parent_; }
    const Transform* parent() const { return parent_; }
    // With worldPositionStays the world placement is kept (local values are
    // recomputed); otherwise the local values are kept. nullptr moves to the root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index);
    const Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() { return children_; }
    ConstPtrView<Transform> children() const { return ConstPtrView<Transform>(children_); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a descendant by a "a/b/c" path of names.
    Transform* Find(std::string_view nameOrPath);
    const Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform& other) const;
    Transform& root();
    const Transform& root() const;

    uint64_t version() const;

    // A hint that the local values are about to be read or written (a batch of
    // writes issues it for every target first, so their memory loads overlap).
    void PrefetchLocal() const { PrefetchLocalAt(localValues()); }
    // Where the stamp and the local values lie, for a batch that keeps the
    // address to prefetch them without a read through the transform first.
    const void* localValues() const { return &stamp_; }
    // The hint by address; any address is allowed (a transform since destroyed
    // only costs a wasted load).
    static void PrefetchLocalAt(const void* localValues) {
#if defined(__GNUC__) || defined(__clang__)
        const char* p = static_cast<const char*>(localValues);
        __builtin_prefetch(p, 1);
        __builtin_prefetch(p + kLocalValuesBytes - 1, 1);
#else
        (void)localValues;
#endif
    }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    // Brings the world cache up to date (ancestors first) and returns the version.
    uint64_t UpdateWorld() const;
    void DetachFromParent();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // What a write of the local values touches comes first, together, so posing
    // a bone reads and writes as few cache lines as it can: the stamp and the
    // local values, kLocalValuesBytes from stamp_ on (no padding between them).
    uint64_t stamp_ = 0;  // latest change to this transform's own placement or parent
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = math::Identity();
    Vec3 localScale_{1, 1, 1};
    static_assert(alignof(Vec3) == 4 && alignof(Quat) == 4 && sizeof(Vec3) == 12);
    static constexpr size_t kLocalValuesBytes = sizeof(uint64_t) + sizeof(Vec3) + sizeof(Quat) + sizeof(Vec3);
    static constexpr uint64_t kNever = ~uint64_t{0};
    mutable uint64_t worldStamp_ = kNever;  // version the world cache below was computed at
    mutable uint64_t checkedAt_ = kNever;   // latest stamp anywhere when worldStamp_ was last confirmed
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_ = math::Identity();
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 worldMatrix_{1.0f};
    // The inverse of worldMatrix_, kept for the version it was computed at (a
    // parent's is read by every child placed in world space).
    mutable uint64_t inverseStamp_ = kNever;
    mutable Mat4 inverseWorldMatrix_{1.0f};
};

}  // namespace ink
