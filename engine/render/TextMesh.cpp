/*
 * Turns label fields from JSON into a measured quad and queues it for drawing. The text and size
 * setters raise a version number, and localSize measures again only when that number has moved.
 * quadMatrix builds on localSize, and both bounds and Gather build on quadMatrix, so culling and
 * drawing use the same rectangle.
 */
#include "engine/render/TextMesh.h"

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextRenderer.h"

namespace ink {
namespace {
// The position in this list is the anchor number that quadMatrix splits into row and column:
// lowerLeft is 6, so row 2, column 0.
constexpr const char* kAnchors[9] = {"upperLeft",  "upperCenter",  "upperRight", "middleLeft", "middleCenter",
                                     "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
}

void TextMesh::Deserialize(const nlohmann::json& j) {
    Renderer::Deserialize(j);
    // Starting from the current value means an absent key changes nothing.
    std::string t = text_;
    fields::Read(j, "text", t);
    SetText(t);
    int size = fontSize_;
    fields::Read(j, "fontSize", size);
    SetFontSize(size);
    fields::Read(j, "characterSize", characterSize);
    fields::Read(j, "color", color);
    fields::Read(j, "outline", outline);
    fields::Read(j, "outlineColor", outlineColor);
    fields::Read(j, "font", font);
    std::string a;
    fields::Read(j, "anchor", a);
    if (!a.empty()) {
        int found = -1;
        for (int i = 0; i < 9; ++i)
            if (a == kAnchors[i]) found = i;
        if (found < 0) throw FieldError("field \"anchor\": unknown anchor \"" + a + "\"");
        anchor = found;
    }
    // Font, outline and colours are assigned directly above, with no setter to raise the version,
    // and the cached measurement depends on the first two.
    ++version_;
}

void TextMesh::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
}

void TextMesh::SetFontSize(int pixels) {
    // The lower limit also keeps localSize from dividing by zero.
    pixels = pixels < 4 ? 4 : (pixels > 512 ? 512 : pixels);
    if (pixels == fontSize_) return;
    fontSize_ = pixels;
    ++version_;
}

Vec2 TextMesh::localSize() const {
    if (measuredVersion_ != version_) {
        measured_ = text_.empty() ? Vec2(0) : TextRenderer::Measure(font, fontSize_, text_, outline);
        measuredVersion_ = version_;
    }
    // Converts pixels to world units: 128 pixels at fontSize 64 and characterSize 0.5 give 128 *
    // 0.5 / 64 = 1 unit. Scaling after the cache lets characterSize change without a new
    // measurement.
    return measured_ * (characterSize / static_cast<float>(fontSize_));
}

Mat4 TextMesh::quadMatrix() const {
    Vec2 size = localSize();
    // The anchor names the point of the label that sits on the object's origin.
    float ax = static_cast<float>(anchor % 3) * 0.5f;        // 0 left, 0.5 centre, 1 right
    float ay = 1.0f - static_cast<float>(anchor / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
    Mat4 local(1.0f);
    local[0][0] = size.x;
    local[1][1] = size.y;
    // Moves the quad's centre away from the anchor: upperLeft has ax 0 and ay 1, so the centre
    // goes half a width right and half a height down.
    local[3] = Vec4((0.5f - ax) * size.x, (0.5f - ay) * size.y, 0, 1);
    return transform().localToWorldMatrix() * local;
}

Bounds TextMesh::bounds() const {
    Bounds unit(Vec3(0), Vec3(1, 1, 0));
    return unit.Transformed(quadMatrix());
}

void TextMesh::Gather(GatherContext& ctx) const {
    if (text_.empty() || color.a <= 0) return;
    Mat4 m = quadMatrix();
    if (!ctx.Visible(Bounds(Vec3(0), Vec3(1, 1, 0)).Transformed(m))) return;
    const MaterialInfo& info = ctx.queue->Resolve(sharedMaterial.get());
    Color c{color.r * info.color.r, color.g * info.color.g, color.b * info.color.b, color.a * info.color.a};
    ctx.queue->texts().push_back({this, m, c});
}

}  // namespace ink
