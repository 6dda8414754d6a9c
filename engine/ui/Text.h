#pragma once
// A text label laid out in the element's rectangle with the bundled font. Lines
// break only at '\n'; a line wider than the rectangle overflows it (labels are
// short: counts, titles, gold).
//
// Template fields ("Text"), besides the Graphic ones:
//   "text": "..."                default ""
//   "fontSize": int              default 40 (canvas units, i.e. reference pixels)
//   "alignment": "upperLeft" | "upperCenter" | "upperRight" | "middleLeft" |
//                "middleCenter" | "middleRight" | "lowerLeft" | "lowerCenter" |
//                "lowerRight"    default "middleCenter"
//   "outline": bool              default false: a dark rim for readability
//   "outlineColor": colour       default [0, 0, 0, 1]
//   "font": "Fonts/DejaVuSans"   resource path of a .ttf file (without extension)
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace ink {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    std::string_view typeName() const override { return "Text"; }
    void Deserialize(const nlohmann::json& fields) override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    bool outline() const { return outline_; }
    void SetOutline(bool on);
    const std::string& font() const { return font_; }
    void SetFont(std::string resourcePath);

    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color outlineColor = Color::Black();

    // Bumps whenever the content, size, font or outline changes (the draw pass
    // re-renders the label's bitmap then).
    uint64_t version() const { return version_; }

    // The size of the laid-out text in canvas units (0 x 0 for an empty text, or
    // when the font cannot be opened; that failure is logged once per font).
    Vec2 preferredSize() const;
    // Where the text's bounding box sits inside the element's local rectangle,
    // following the alignment.
    Rect textRect() const;

    static constexpr const char* kDefaultFont = "Fonts/DejaVuSans";

private:
    std::string text_;
    int fontSize_ = 40;
    bool outline_ = false;
    std::string font_ = kDefaultFont;
    uint64_t version_ = 1;
};

}  // namespace ink
