// Collider geometry: scaling, Bullet shapes, world bounds and the exact overlap
// tests that decide trigger contacts.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/PhysicsImpl.h"

namespace ink {
namespace {

// Below this a dimension is treated as this: a collider scaled to zero (a
// soldier popping up from nothing) keeps a valid, tiny shape.
constexpr float kMinDimension = 1e-4f;

float Abs(float v) { return std::abs(v); }

}  // namespace

// Squared distance between the closest points of two segments, with s and t (each 0..1) the
// positions along p and q. It takes the best s on the infinite lines, clamps it, derives t from
// it, and recomputes s if t had to be clamped. Callers compare the result with a squared sum of
// radii, which saves the root.
float SegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    constexpr float eps = 1e-12f;
    // Spheres, and capsules without a straight part, arrive as segments of no length (see
    // ShapeSegment); the divisions below would be by zero for them.
    if (a <= eps && e <= eps) return r.length2();
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.dot(d2), denom = a * e - b * b;
            // Parallel segments leave denom near zero, so s starts at 0 and the clamps below
            // settle it. With p from (0,0,0) to (2,0,0) and q from (1,1,0) to (3,1,0), t comes out
            // as -0.5 and is set to 0, then s becomes 0.5 and the squared distance is 1.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is pinned to an end of q, the earlier s no longer belongs to the nearest
            // point, so it is solved again for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

namespace {

bool Round(const ColliderRec& c) { return c.geom.kind != ColliderShape::Kind::Box; }

// Clamping the sphere's centre in the box's own frame gives the nearest point of the box. A centre
// inside the box is its own nearest point, so the distance is 0 and it overlaps. With half extents
// of 1 and a radius of 0.5, a centre at (1.3,0,0) gives 0.09 < 0.25, an overlap; mere touching is
// not.
bool BoxSphere(const ColliderRec& box, const ColliderRec& sphere) {
    const btVector3 local = box.world.invXform(sphere.world.getOrigin());
    const btVector3& h = ToBt(box.geom.halfExtents);
    const btVector3 closest(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                            std::clamp(local.z(), -h.z(), h.z()));
    return (local - closest).length2() < sphere.geom.radius * sphere.geom.radius;
}

}  // namespace

// Bakes the scale into the dimensions. Signs are dropped, so a mirrored object gets the same shape
// as an unmirrored one.
ScaledShape ScaleShape(const ColliderShape& s, const Vec3& scale) {
    ScaledShape g;
    g.kind = s.kind;
    const Vec3 a(Abs(scale.x), Abs(scale.y), Abs(scale.z));
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            g.halfExtents = glm::max(glm::abs(s.size) * a * 0.5f, Vec3(kMinDimension));
            break;
        case ColliderShape::Kind::Sphere:
            // The largest axis scale wins, since a sphere under uneven scale has to stay a sphere.
            g.radius = std::max(Abs(s.radius) * std::max({a.x, a.y, a.z}), kMinDimension);
            break;
        case ColliderShape::Kind::Capsule: {
            // The direction indexes the scale vector below, so values outside 0..2 are brought
            // into range first.
            const int axis = std::clamp(s.direction, 0, 2);
            const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            g.axis = axis;
            g.radius = std::max(Abs(s.radius) * across, kMinDimension);
            // The height includes both caps, while halfHeight is half the straight part only.
            // Height 2, radius 0.5 along y under scale (1,2,3) gives radius 1.5 and halfHeight 2 -
            // 1.5 = 0.5. A capsule shorter than its caps ends at 0 and acts as a sphere.
            g.halfHeight = std::max(Abs(s.height) * a[axis] * 0.5f - g.radius, 0.0f);
            break;
        }
    }
    return g;
}

// Resizes the shape in place when its kind still fits, so raw pointers to it stay valid. Otherwise
// the old shape is destroyed here, and whoever still points to it must be given the new one.
void MakeBulletShape(const ScaledShape& g, std::unique_ptr<btConvexShape>& existing) {
    switch (g.kind) {
        case ColliderShape::Kind::Box: {
            const btVector3 half = ToBt(g.halfExtents);
            if (auto* box = dynamic_cast<btBoxShape*>(existing.get())) {
                // As btBoxShape's constructor does: a margin of at most a tenth of
                // the smallest half extent, the core shrunk by it.
                box->setSafeMargin(half);
                const btScalar m = box->getMargin();
                // Set after the margin, because changing a box's margin also adjusts its core
                // dimensions.
                box->setImplicitShapeDimensions(half - btVector3(m, m, m));
            } else {
                existing = std::make_unique<btBoxShape>(half);
            }
            break;
        }
        case ColliderShape::Kind::Sphere:
            if (auto* sphere = dynamic_cast<btSphereShape*>(existing.get()))
                sphere->setUnscaledRadius(g.radius);
            else
                existing = std::make_unique<btSphereShape>(g.radius);
            break;
        case ColliderShape::Kind::Capsule: {
            auto* capsule = dynamic_cast<btCapsuleShape*>(existing.get());
            // The up axis is fixed when a capsule is constructed, so a changed axis needs a new
            // shape.
            if (capsule && capsule->getUpAxis() == g.axis) {
                btVector3 dims(g.radius, g.radius, g.radius);
                dims[g.axis] = g.halfHeight;
                capsule->setImplicitShapeDimensions(dims);
                // A capsule's margin is its radius; btCapsuleShape::setMargin
                // deliberately ignores changes, so set the base's directly.
                capsule->btConvexInternalShape::setMargin(g.radius);
            } else if (g.axis == 0) {
                // Bullet takes the full distance between the cap centres, hence twice halfHeight.
                existing = std::make_unique<btCapsuleShapeX>(g.radius, g.halfHeight * 2);
            } else if (g.axis == 2) {
                existing = std::make_unique<btCapsuleShapeZ>(g.radius, g.halfHeight * 2);
            } else {
                existing = std::make_unique<btCapsuleShape>(g.radius, g.halfHeight * 2);
            }
            break;
        }
    }
}

btVector3 CapsuleAxis(const ColliderRec& c) { return c.world.getBasis().getColumn(c.geom.axis); }

// The core line that, swept by the radius, gives the round shape; anything but a capsule with a
// straight part collapses to its centre.
void ShapeSegment(const ColliderRec& c, btVector3& p0, btVector3& p1) {
    const btVector3 o = c.world.getOrigin();
    if (c.geom.kind == ColliderShape::Kind::Capsule && c.geom.halfHeight > 0) {
        const btVector3 axis = CapsuleAxis(c) * c.geom.halfHeight;
        p0 = o - axis;
        p1 = o + axis;
    } else {
        p0 = p1 = o;
    }
}

void ShapeAabb(const ColliderRec& c, btVector3& min, btVector3& max) {
    const btVector3 o = c.world.getOrigin();
    btVector3 e;
    switch (c.geom.kind) {
        case ColliderShape::Kind::Box: {
            const btMatrix3x3& m = c.world.getBasis();
            const btVector3 h = ToBt(c.geom.halfExtents);
            // Each row's absolute values dotted with the half extents give the box's reach along
            // one world axis. A unit half-extent cube turned 45 degrees about y reaches 0.707 +
            // 0.707 = 1.414 in x.
            e = btVector3(m[0].absolute().dot(h), m[1].absolute().dot(h), m[2].absolute().dot(h));
            break;
        }
        case ColliderShape::Kind::Sphere:
            e = btVector3(c.geom.radius, c.geom.radius, c.geom.radius);
            break;
        case ColliderShape::Kind::Capsule: {
            const btVector3 axis = CapsuleAxis(c).absolute() * c.geom.halfHeight;
            e = axis + btVector3(c.geom.radius, c.geom.radius, c.geom.radius);
            break;
        }
    }
    min = o - e;
    max = o + e;
}

// Picks the cheapest exact test for the pair. Shapes that only touch do not count as overlapping,
// and the poses, segments and Bullet shapes must be current.
bool ShapesOverlap(const ColliderRec& a, const ColliderRec& b) {
    if (Round(a) && Round(b)) {
        // The segments are kept up to date with the poses (UpdateColliderLeaf).
        const float r = a.geom.radius + b.geom.radius;
        return SegmentDistance2(a.seg0, a.seg1, b.seg0, b.seg1) < r * r;
    }
    if (a.geom.kind == ColliderShape::Kind::Box && b.geom.kind == ColliderShape::Kind::Sphere) return BoxSphere(a, b);
    if (b.geom.kind == ColliderShape::Kind::Box && a.geom.kind == ColliderShape::Kind::Sphere) return BoxSphere(b, a);
    // Box against box or capsule: GJK on the shapes' cores; they overlap when
    // the cores are closer than the two margins (or interpenetrate).
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.world.getOrigin() - a.world.getOrigin();
    // Distance returns false when it finds no gap between the cores, which counts as overlap. The
    // guess only starts the search. A capsule's margin is its radius, so the sum below covers its
    // round surface too.
    if (!btGjkEpaSolver2::Distance(a.shape.get(), a.world, b.shape.get(), b.world, guess, r)) return true;
    return r.distance < a.shape->getMargin() + b.shape->getMargin();
}

}  // namespace ink
