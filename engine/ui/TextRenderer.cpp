/*
 * Measures texts and turns them into coverage masks, then into RGBA pixels. Every request gets its
 * font through one shared cache, which starts SDL_ttf on first use and remembers failures as well
 * as open fonts. Render takes its bitmap size from Measure, so both have to agree on line
 * splitting, line advance and outline padding. The shared state has no locking, so calls must not
 * overlap across threads.
 */
#include "engine/ui/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace ink {
namespace {

struct FontKey {
    std::string path;
    int size;
    int outline;
    // Spelled out: a defaulted <=> over strings is deleted in older libc++ (the browser build).
    bool operator<(const FontKey& o) const { return std::tie(path, size, outline) < std::tie(o.path, o.size, o.outline); }
};

// Shared by all calls through S(). The handles in the map are owned here and closed by Close.
struct TtfState {
    bool initTried = false;
    bool ready = false;
    std::map<FontKey, TTF_Font*> fonts;  // nullptr: failed to open
    std::set<std::string> reported;      // fonts whose failure was logged
    ~TtfState() { Close(); }
    // Fonts have to be closed before TTF_Quit. Clearing initTried lets the next GetFont start
    // SDL_ttf again, while the reported set stays, so a known failure is not logged a second time.
    void Close() {
        for (auto& [key, f] : fonts)
            if (f) TTF_CloseFont(f);
        fonts.clear();
        if (ready) TTF_Quit();
        ready = false;
        initTried = false;
    }
};
TtfState& S() {
    static TtfState s;
    return s;
}

void ReportOnce(const std::string& what, const std::string& problem) {
    // insert().second is true only the first time a name is added, which is what limits the
    // logging.
    if (S().reported.insert(what).second) Log::Error("Cannot open font " + what + ": " + problem);
}

TTF_Font* GetFont(std::string_view path, int size, int outline) {
    TtfState& s = S();
    if (size <= 0) return nullptr;
    if (!s.initTried) {
        // Set before the attempt, so a failed start is not repeated for every text; only Close
        // allows another try.
        s.initTried = true;
        // SDL_ttf needs no SDL subsystem (no video), so headless runs measure texts too.
        if (TTF_Init() != 0) {
            ReportOnce(std::string(path), std::string("SDL_ttf failed to start: ") + TTF_GetError());
            return nullptr;
        }
        s.ready = true;
    }
    if (!s.ready) return nullptr;
    FontKey key{std::string(path), size, outline};
    // A stored nullptr is returned too, so a font that failed to open is not looked for on disk
    // again.
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    std::string file = (Resources::root() / (key.path + ".ttf")).string();
    TTF_Font* font = nullptr;
    // Empty paths, absolute paths and any path containing two dots in a row are refused, and the
    // refusal is cached like any other failure.
    if (key.path.empty() || key.path.find("..") != std::string::npos || key.path[0] == '/') {
        ReportOnce(file, "not a resource path");
    } else if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        font = TTF_OpenFontRW(rw, 1, size);  // closes rw on failure too
        if (!font) ReportOnce(file, TTF_GetError());
    } else {
        ReportOnce(file, SDL_GetError());
    }
    // The outline is a setting of the font handle itself. That is why it is part of the key: the
    // plain glyphs and the rim need separate handles.
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    s.fonts.emplace(std::move(key), font);
    return font;
}

// Always returns at least one line, and a trailing newline adds an empty one: "a\n" gives "a" and
// "". The views point into the given text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

int LineWidth(TTF_Font* font, std::string_view line) {
    if (line.empty()) return 0;
    // SDL_ttf wants a null-terminated string, which a view into a longer text is not.
    std::string s(line);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Copies the coverage of a rendered line into `mask` at (x, y), keeping the maximum.
void Blit(SDL_Surface* rendered, std::vector<uint8_t>& mask, int width, int height, int x, int y) {
    // After conversion the alpha is the fourth byte of each pixel, whatever format the font
    // library rendered in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    if (SDL_LockSurface(rgba) == 0) {
        const auto* px = static_cast<const uint8_t*>(rgba->pixels);
        for (int row = 0; row < rgba->h; ++row) {
            int ty = y + row;
            if (ty < 0 || ty >= height) continue;
            for (int col = 0; col < rgba->w; ++col) {
                int tx = x + col;
                if (tx < 0 || tx >= width) continue;
                // Rows are stepped by pitch, since a surface may pad them beyond 4 bytes a pixel.
                uint8_t a = px[row * rgba->pitch + col * 4 + 3];
                uint8_t& dst = mask[static_cast<size_t>(ty) * width + tx];
                dst = std::max(dst, a);
            }
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
}

}  // namespace

// Integer division: size 40 gives 2, and size 10 gives 0, raised to 1.
int TextRenderer::OutlineWidth(int pixelSize) { return std::max(1, pixelSize / 16); }

bool TextRenderer::FontAvailable(std::string_view font) { return GetFont(font, 16, 0) != nullptr; }

Vec2 TextRenderer::Measure(std::string_view fontPath, int pixelSize, std::string_view text, bool outline) {
    if (text.empty()) return {0, 0};
    TTF_Font* font = GetFont(fontPath, pixelSize, 0);
    if (!font) return {0, 0};
    auto lines = SplitLines(text);
    int w = 0;
    for (auto line : lines) w = std::max(w, LineWidth(font, line));
    // The last line counts with its full height, the others with the line advance: three lines
    // with advance 47 and height 46 make 2 * 47 + 46 = 140.
    int h = TTF_FontLineSkip(font) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
    int pad = outline ? 2 * OutlineWidth(pixelSize) : 0;
    return {static_cast<float>(w + pad), static_cast<float>(h + pad)};
}

TextBitmap TextRenderer::Render(std::string_view fontPath, int pixelSize, std::string_view text, bool outline, int align) {
    TextBitmap out;
    Vec2 size = Measure(fontPath, pixelSize, text, outline);
    if (size.x <= 0 || size.y <= 0) return out;
    // Cannot be null here: a size above zero means Measure already got this font from the cache.
    TTF_Font* font = GetFont(fontPath, pixelSize, 0);
    int ow = outline ? OutlineWidth(pixelSize) : 0;
    TTF_Font* rimFont = outline ? GetFont(fontPath, pixelSize, ow) : nullptr;
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    out.glyph.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (rimFont) out.rim.assign(out.glyph.size(), 0);
    const SDL_Color white{255, 255, 255, 255};
    int y = 0;
    for (auto line : SplitLines(text)) {
        if (!line.empty()) {
            std::string s(line);
            int w = LineWidth(font, line);
            // Room left beside this line inside the outline padding. In a bitmap 104 wide with ow
            // 2, a line of 60 leaves 40, so centring puts it at x = 22.
            int free = out.width - 2 * ow - w;
            int x = ow + (align == 1 ? free / 2 : align == 2 ? free : 0);
            if (SDL_Surface* g = TTF_RenderUTF8_Blended(font, s.c_str(), white)) {
                Blit(g, out.glyph, out.width, out.height, x, y + ow);
                SDL_FreeSurface(g);
            }
            if (rimFont)
                if (SDL_Surface* r = TTF_RenderUTF8_Blended(rimFont, s.c_str(), white)) {
                    // An outlined rendering is larger by the outline on every side.
                    Blit(r, out.rim, out.width, out.height, x - ow, y);
                    SDL_FreeSurface(r);
                }
        }
        // Empty lines advance as well, matching the height Measure counted.
        y += TTF_FontLineSkip(font);
    }
    return out;
}

std::vector<uint8_t> TextRenderer::ToRGBA(const TextBitmap& b, Color text, Color rim) {
    std::vector<uint8_t> rgba(static_cast<size_t>(b.width) * b.height * 4, 0);
    for (size_t i = 0; i < b.glyph.size(); ++i) {
        float ag = b.glyph[i] / 255.0f * text.a;
        float ar = b.rim.empty() ? 0.0f : b.rim[i] / 255.0f * rim.a;
        // Glyph over rim: the rim only shows through where the glyph leaves room. With ag 0.5 and
        // ar 1, a is 1 and the colour is half text, half rim.
        float a = ag + ar * (1.0f - ag);
        // Leaves the pixel at transparent black and keeps mix from dividing by zero.
        if (a <= 0) continue;
        auto mix = [&](float t, float r) { return (t * ag + r * ar * (1.0f - ag)) / a; };
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        rgba[i * 4 + 0] = byte(mix(text.r, rim.r));
        rgba[i * 4 + 1] = byte(mix(text.g, rim.g));
        rgba[i * 4 + 2] = byte(mix(text.b, rim.b));
        rgba[i * 4 + 3] = byte(a);
    }
    return rgba;
}

void TextRenderer::Shutdown() { S().Close(); }

}  // namespace ink
