#pragma once
// A text label in the world (the numbers on gates, floating captions): the text
// rendered with the bundled font onto a quad in the object's local x-y plane,
// facing -z (readable by a camera that looks along the object's +z), unlit and
// blended. One line of text is `characterSize` world units tall.
//
// Template fields ("TextMesh"):
//   "text": "x2"                  default ""
//   "characterSize": float        default 0.5 (world height of one line)
//   "fontSize": int               default 64 (pixel height of the rendered glyphs)
//   "color": colour               default white
//   "anchor": "upperLeft" ... "lowerRight" (as UI texts)   default "middleCenter"
//   "outline": bool               default false
//   "outlineColor": colour        default black
//   "font": "Fonts/DejaVuSans"    resource path of a .ttf
#include <cstdint>
#include <string>

#include "engine/render/Renderer.h"

namespace ink {

class TextMesh : public Renderer {
public:
    std::string_view typeName() const override { return "TextMesh"; }
    void Deserialize(const nlohmann::json& fields) override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    float characterSize = 0.5f;
    int fontSize() const { return fontSize_; }
    void SetFontSize(int pixels);
    Color color = Color::White();
    int anchor = 4;  // 0..8: upper/middle/lower x left/centre/right, row major
    bool outline = false;
    Color outlineColor = Color::Black();
    std::string font = "Fonts/DejaVuSans";

    // Bumps when what the bitmap shows changes (the GPU side re-renders it then).
    uint64_t version() const { return version_; }
    // The label's size in world units before the object's scale.
    Vec2 localSize() const;
    // Maps the unit quad (x, y in [-0.5, 0.5]) onto the label in world space.
    Mat4 quadMatrix() const;

    Bounds bounds() const override;
    void Gather(GatherContext& ctx) const override;

private:
    std::string text_;
    int fontSize_ = 64;
    uint64_t version_ = 1;
    mutable uint64_t measuredVersion_ = 0;
    mutable Vec2 measured_{0, 0};
};

}  // namespace ink
