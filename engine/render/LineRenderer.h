#pragma once
// A ribbon through a list of points (the player's stroke, the frame of the
// drawing area). Width and colour run from the start values to the end values
// along the line's length; the ribbon faces the camera ("view") or the object's
// z axis ("transformZ"). The shared material gives the texture, its tiling and
// offset (a tiling tween on a shared material moves every line using it) and a
// tint; lines always blend, so textures with soft edges look right.
//
// Template fields ("LineRenderer"), besides "material":
//   "positions": [[x, y, z], ...]            default none
//   "useWorldSpace": bool                    default true (else points are local)
//   "startWidth", "endWidth": float          default 0.1 each
//   "startColor", "endColor": colour         default white
//   "numCapVertices", "numCornerVertices": int   default 0 each
//   "textureMode": "stretch" | "tile"        default "stretch"
//   "alignment": "view" | "transformZ"       default "view"
#include <vector>

#include "engine/render/LineMesh.h"
#include "engine/render/Renderer.h"

namespace ink {

class LineRenderer : public Renderer {
public:
    std::string_view typeName() const override { return "LineRenderer"; }
    void Deserialize(const nlohmann::json& fields) override;

    enum class Alignment { View, TransformZ };
    enum class TextureMode { Stretch, Tile };

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    int numCapVertices = 0;
    int numCornerVertices = 0;
    bool useWorldSpace = true;
    Alignment alignment = Alignment::View;
    TextureMode textureMode = TextureMode::Stretch;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point (or zeros), or drops points from the end.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vec3& p);  // ignored outside [0, positionCount)
    Vec3 GetPosition(int index) const;           // zero outside [0, positionCount)
    void SetPositions(const std::vector<Vec3>& points);
    const std::vector<Vec3>& positions() const { return positions_; }

    // The ribbon as seen from `eye` (world space), appended to the lists.
    void BuildMesh(const Vec3& eye, std::vector<LineVertex>& vertices, std::vector<uint32_t>& indices) const;

    Bounds bounds() const override;
    void Gather(GatherContext& ctx) const override;

private:
    std::vector<Vec3> WorldPoints() const;
    std::vector<Vec3> positions_;
};

}  // namespace ink
