/*
 * Holds a line's points and style and turns them into ribbon triangles in a render queue. Gather
 * culls by bounds(), then BuildMesh passes the world-space points to BuildLineMesh, which appends
 * to the batch for the shared material. Gather finally tints the vertices just added.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {

void LineRenderer::Deserialize(const nlohmann::json& j) {
    Renderer::Deserialize(j);
    fields::Read(j, "useWorldSpace", useWorldSpace);
    fields::Read(j, "startWidth", startWidth);
    fields::Read(j, "endWidth", endWidth);
    fields::Read(j, "startColor", startColor);
    fields::Read(j, "endColor", endColor);
    fields::Read(j, "numCapVertices", numCapVertices);
    fields::Read(j, "numCornerVertices", numCornerVertices);
    // Limits apply on loading only; code that sets the public fields directly bypasses them.
    numCapVertices = std::clamp(numCapVertices, 0, 90);
    numCornerVertices = std::clamp(numCornerVertices, 0, 90);
    // A string left empty keeps the current setting; any unknown word throws.
    std::string mode, align;
    fields::Read(j, "textureMode", mode);
    if (mode == "tile") textureMode = TextureMode::Tile;
    else if (mode == "stretch") textureMode = TextureMode::Stretch;
    else if (!mode.empty()) throw FieldError("field \"textureMode\": expected stretch or tile, got \"" + mode + "\"");
    fields::Read(j, "alignment", align);
    if (align == "view") alignment = Alignment::View;
    else if (align == "transformZ") alignment = Alignment::TransformZ;
    else if (!align.empty()) throw FieldError("field \"alignment\": expected view or transformZ, got \"" + align + "\"");
    if (auto it = j.find("positions"); it != j.end()) {
        if (!it->is_array()) throw FieldError("field \"positions\": expected a list of [x, y, z], got " + it->dump());
        // Filled separately, so a point that throws while parsing leaves the old positions intact.
        // Fields read earlier have already changed by then.
        std::vector<Vec3> pts;
        for (const auto& p : *it) pts.push_back(fields::ToVec3(p, "positions"));
        positions_ = std::move(pts);
    }
}

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    // Growing from 2 points to 4 repeats the second one twice. BuildLineMesh skips such copies
    // until they are moved.
    positions_.resize(static_cast<size_t>(count), positions_.empty() ? Vec3(0) : positions_.back());
}
void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}
Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vec3(0);
}
void LineRenderer::SetPositions(const std::vector<Vec3>& points) { positions_ = points; }

std::vector<Vec3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions_;
    std::vector<Vec3> w;
    w.reserve(positions_.size());
    for (const Vec3& p : positions_) w.push_back(transform().TransformPoint(p));
    return w;
}

void LineRenderer::BuildMesh(const Vec3& eye, std::vector<LineVertex>& vertices, std::vector<uint32_t>& indices) const {
    LineStyle style;
    style.startWidth = startWidth;
    style.endWidth = endWidth;
    style.startColor = startColor;
    style.endColor = endColor;
    style.capVertices = numCapVertices;
    style.cornerVertices = numCornerVertices;
    style.tile = textureMode == TextureMode::Tile;
    style.facePoint = alignment == Alignment::View;
    style.facingPoint = eye;
    // Facing points from the ribbon towards its viewer, so it is the reverse of the object's
    // forward axis.
    style.facingDirection = -transform().forward();
    BuildLineMesh(WorldPoints(), style, vertices, indices);
}

Bounds LineRenderer::bounds() const {
    // With no points there is no w[0] to start from, so the box is empty and sits at the object.
    if (positions_.empty()) return Bounds(transform().position(), Vec3(0));
    std::vector<Vec3> w = WorldPoints();
    Bounds b(w[0], Vec3(0));
    for (const Vec3& p : w) b.Encapsulate(p);
    // Points have no thickness, so half the larger width is added: widths 0.1 and 0.3 add 0.15 per
    // axis.
    b.extents += Vec3(0.5f * std::max(startWidth, endWidth));
    return b;
}

void LineRenderer::Gather(GatherContext& ctx) const {
    // One point makes no segment, so it is skipped before any batch is requested.
    if (positions_.size() < 2 || !ctx.Visible(bounds())) return;
    LineBatch& batch = ctx.queue->LineBatchFor(sharedMaterial.get());
    // The batch may already hold other lines with this material. Starting the tint loop here keeps
    // their colours from being multiplied twice.
    size_t first = batch.vertices.size();
    BuildMesh(ctx.cameraPosition, batch.vertices, batch.indices);
    const MaterialInfo& info = ctx.queue->Resolve(sharedMaterial.get());
    for (size_t i = first; i < batch.vertices.size(); ++i) {
        Color& c = batch.vertices[i].color;
        c = {c.r * info.color.r, c.g * info.color.g, c.b * info.color.b, c.a * info.color.a};
    }
}

}  // namespace ink
