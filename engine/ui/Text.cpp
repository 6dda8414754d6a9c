/*
 * Keeps a label's content and style, and works out where its text box sits in the element's
 * rectangle. Template loading passes text, size, outline and font through the same setters as
 * other callers, and each setter raises the version only on a real change. Measuring is left to
 * TextRenderer and repeated on each query.
 */
#include "engine/ui/Text.h"

#include "engine/resources/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextRenderer.h"

namespace ink {
namespace {
struct AnchorName {
    const char* name;
    TextAnchor anchor;
};
constexpr AnchorName kAnchors[] = {
    {"upperLeft", TextAnchor::UpperLeft},     {"upperCenter", TextAnchor::UpperCenter},
    {"upperRight", TextAnchor::UpperRight},   {"middleLeft", TextAnchor::MiddleLeft},
    {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
    {"lowerLeft", TextAnchor::LowerLeft},     {"lowerCenter", TextAnchor::LowerCenter},
    {"lowerRight", TextAnchor::LowerRight},
};
}  // namespace

void Text::Deserialize(const nlohmann::json& j) {
    Graphic::Deserialize(j);
    std::string s = text_;
    fields::Read(j, "text", s);
    SetText(std::move(s));
    int size = fontSize_;
    fields::Read(j, "fontSize", size);
    // Reported here because SetFontSize would silently ignore a size of zero or less.
    if (size <= 0) throw FieldError("\"fontSize\" must be positive, got " + std::to_string(size));
    SetFontSize(size);
    bool o = outline_;
    fields::Read(j, "outline", o);
    SetOutline(o);
    fields::Read(j, "outlineColor", outlineColor);
    std::string f = font_;
    fields::Read(j, "font", f);
    SetFont(std::move(f));
    std::string a;
    fields::Read(j, "alignment", a);
    if (!a.empty()) {
        bool known = false;
        for (const auto& n : kAnchors)
            if (a == n.name) {
                alignment = n.anchor;
                known = true;
            }
        if (!known) throw FieldError("\"alignment\": unknown alignment \"" + a + "\"");
    }
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
}

void Text::SetFontSize(int size) {
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    ++version_;
}

void Text::SetOutline(bool on) {
    if (on == outline_) return;
    outline_ = on;
    ++version_;
}

void Text::SetFont(std::string resourcePath) {
    if (resourcePath == font_) return;
    font_ = std::move(resourcePath);
    ++version_;
}

Vec2 Text::preferredSize() const { return TextRenderer::Measure(font_, fontSize_, text_, outline_); }

Rect Text::textRect() const {
    const RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    Vec2 s = preferredSize();
    int a = static_cast<int>(alignment);
    // The enum runs row by row, three to a row: MiddleRight is 5, giving column 2 and row 1.
    // Reordering TextAnchor breaks this.
    int col = a % 3, row = a / 3;  // row 0 is the upper one
    // A text wider than the rectangle keeps its anchor: centred, 120 units in a 100 wide rectangle
    // stick out 10 on each side.
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - s.x * 0.5f : r.xMax() - s.x;
    float y = row == 0 ? r.yMax() - s.y : row == 1 ? r.center().y - s.y * 0.5f : r.yMin();
    return {x, y, s.x, s.y};
}

}  // namespace ink
