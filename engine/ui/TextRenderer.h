#pragma once
// Text measuring and rasterising with SDL_ttf. Works without any video driver
// (headless runs measure texts too). Fonts are opened by resource path (a .ttf
// under the assets folder, read through SDL so an app bundle can hold it) and
// pixel size, and kept for the run. A font that cannot be opened logs one error
// naming the file and the problem; its texts then measure 0 x 0 and render
// nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace ink {

// Coverage masks of a rendered text, 8 bits a pixel, rows top to bottom: the
// glyphs, and (for outlined texts) the rim around them. Both have the bitmap's size.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> glyph;
    std::vector<uint8_t> rim;  // empty without an outline
};

class TextRenderer {
public:
    // Size of the laid-out text in pixels at `pixelSize`: the widest line by the
    // line height times the number of lines ('\n' breaks lines). An outline adds
    // its width on every side.
    static Vec2 Measure(std::string_view font, int pixelSize, std::string_view text, bool outline);
    // Lines are placed per `align` (0 left, 1 centre, 2 right) inside the
    // bitmap; the bitmap has the measured size.
    static TextBitmap Render(std::string_view font, int pixelSize, std::string_view text, bool outline, int align);
    // Straight (not premultiplied) RGBA of a rendered text: the glyphs in
    // `textColor` over the rim in `outlineColor`.
    static std::vector<uint8_t> ToRGBA(const TextBitmap& bitmap, Color textColor, Color outlineColor);
    // Outline width in pixels for a font size (1/16 of it, at least 1).
    static int OutlineWidth(int pixelSize);
    // Whether the font at this path opens (logs the problem once when not).
    static bool FontAvailable(std::string_view font);
    // Closes every font and SDL_ttf (at shutdown; later calls reopen).
    static void Shutdown();
};

}  // namespace ink
