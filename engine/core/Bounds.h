#pragma once
// An axis-aligned box in world (or local) space: centre and half-size. Renderers
// and colliders report their world bounds this way; game code reads min/max as a
// rectangle on the ground (spawn areas, drawing areas).
#include <algorithm>

#include "engine/core/Math.h"

namespace ink {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size along each axis, never negative

    Bounds() = default;
    Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(glm::abs(size) * 0.5f) {}
    static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return Bounds((min + max) * 0.5f, max - min); }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }

    // Faces included.
    bool Contains(const Vec3& p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        Vec3 d = glm::abs(o.center - center);
        Vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // Grows to include the point / the other box.
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& o) { *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }

    // The box around this box after an affine transform (the box of its eight
    // transformed corners, computed from the matrix's absolute values).
    Bounds Transformed(const Mat4& m) const {
        Vec3 c = Vec3(m * Vec4(center, 1.0f));
        Vec3 e{0, 0, 0};
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * extents[col];
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace ink
