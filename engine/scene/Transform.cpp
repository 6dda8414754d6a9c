/*
 * Stores local poses and derives world poses from them only when they are read. A setter stamps
 * just its own transform from one program-wide rising counter; readers find changes in ancestors
 * by taking the largest stamp up the parent chain. World-space setters convert their input through
 * the parent into local values. Links run both ways, parent_ up and children_ down, with the
 * world's roots_ listing the parentless transforms, and the order within a list is the sibling
 * order.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace ink {
namespace {
// The latest stamp handed out: no transform anywhere has changed since a cache
// was checked at this value.
uint64_t g_lastStamp = 0;
uint64_t NextVersion() { return ++g_lastStamp; }
// A zero divisor gives 0 instead of infinity: (4, 6, 1) by (2, 0, 1) is (2, 0, 1).
Vec3 SafeDiv(const Vec3& a, const Vec3& b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::MarkDirty() { stamp_ = NextVersion(); }

// Only compares stamps and leaves the caches alone, so asking for the version never builds a
// matrix.
uint64_t Transform::version() const {
    if (checkedAt_ == g_lastStamp) return worldStamp_;
    // Stamps come from one rising counter, so the latest change to this
    // transform or any ancestor is the largest stamp up the chain.
    uint64_t v = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->stamp_);
    return v;
}

uint64_t Transform::UpdateWorld() const {
    // Nothing changed anywhere since the last check (a renderer reading a whole
    // skeleton): current without a walk up the chain.
    if (checkedAt_ == g_lastStamp) return worldStamp_;
    // Any change up the chain since the cache was built carries a stamp larger
    // than the version it was built at, so an equal version means it is current.
    const uint64_t v = parent_ ? std::max(stamp_, parent_->UpdateWorld()) : stamp_;
    // Recorded even when the cache proves current, so further reads return at the first test until
    // some transform changes.
    checkedAt_ = g_lastStamp;
    if (v == worldStamp_) return v;
    // Scaling the rotation's columns and then setting the translation column gives translation *
    // rotation * scale: a point is scaled first and moved last.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    if (parent_) {
        // The recursive call above has already brought the parent's world fields up to date. A
        // parent at x = 10 with scale 2 and no rotation puts a child at local x = 1 at world x =
        // 12.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
        // A product per axis cannot express the skew of a rotated child under an uneven scale;
        // worldMatrix_ does carry it.
        worldScale_ = parent_->worldScale_ * localScale_;
        worldMatrix_ = parent_->worldMatrix_ * local;
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        worldScale_ = localScale_;
        worldMatrix_ = local;
    }
    worldStamp_ = v;
    return v;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // The matrix conversion and the products in UpdateWorld expect a unit quaternion.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
// A null pointer leaves that part as it is. All parts share one stamp, so readers rebuild once.
void Transform::SetLocalPose(const Vec3* position, const Quat* rotation, const Vec3* scale) {
    if (position) localPosition_ = *position;
    if (rotation) localRotation_ = glm::normalize(*rotation);
    if (scale) localScale_ = *scale;
    MarkDirty();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * q.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // Both are relative to the parent, which neither changes: one change, one stamp.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // A target almost at this position gives no usable direction, so the rotation is kept.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(math::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    UpdateWorld();
    return Vec3(worldMatrix_ * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const uint64_t v = UpdateWorld();
    // A zero scale on an axis has no inverse: fall back to the rotation-only form.
    if (worldScale_.x == 0 || worldScale_.y == 0 || worldScale_.z == 0)
        return SafeDiv(glm::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
    // The inverse has its own stamp and is computed on demand, so transforms that are only read
    // forwards never pay for it.
    if (inverseStamp_ != v) {
        inverseWorldMatrix_ = glm::inverse(worldMatrix_);
        inverseStamp_ = v;
    }
    return Vec3(inverseWorldMatrix_ * Vec4(world, 1.0f));
}

Mat4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix_;
}

const Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}
Transform* Transform::GetChild(int index) {
    return const_cast<Transform*>(static_cast<const Transform&>(*this).GetChild(index));
}

// Leaves the transform in no list at all; the caller must add it to its new parent's children_ or
// to roots_.
void Transform::DetachFromParent() {
    std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A loop in the parent links would keep UpdateWorld and the other upward walks from ever
    // ending.
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
    bool wasActive = owner_.activeInHierarchy();
    // The world pose has to be read while the old parent chain is still linked.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        owner_.world().roots_.push_back(this);
    }
    // Otherwise the local values stay and the object takes its place relative to the new parent.
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            // World scale 6 under a parent scale of 2 becomes local 3; an axis the parent scales
            // to zero becomes 0.
            localScale_ = SafeDiv(ws, parent_->lossyScale());
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    owner_.RefreshActiveInHierarchy();
    // Needed even when the local values are unchanged. With own stamp 5, moving from a parent
    // stamped 3 to one stamped 4 would leave the largest at 5, and the old world pose would pass
    // as current.
    MarkDirty();
    // Comes last because it runs component callbacks, which must find the links, pose and active
    // flags complete.
    owner_.OnHierarchyActiveMaybeChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    // Gives 0 also when the transform is not in the list.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index counts the remaining siblings: in A, B, C, moving A
    // to 1 gives B, A, C. The list size itself means the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Relies on the clamp to turn the huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Walks one name per level: "Arm/Hand" takes the first child called Arm, then its first child
// called Hand. It does not go back to try a second Arm if the first has no Hand.
const Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        }
        cur = next;
        // Without a slash, slash + 1 would wrap to 0 and the same name would be searched again one
        // level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Still at the start only when the path was empty, which counts as not found.
    return cur == this ? nullptr : cur;
}
Transform* Transform::Find(std::string_view path) {
    return const_cast<Transform*>(static_cast<const Transform&>(*this).Find(path));
}

// A transform counts as a child of itself here, as the walk begins at this one.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

const Transform& Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}
Transform& Transform::root() { return const_cast<Transform&>(static_cast<const Transform&>(*this).root()); }

}  // namespace ink
