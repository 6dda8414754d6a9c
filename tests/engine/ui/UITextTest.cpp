/*
 * Measures and renders text with the bundled font, then checks how a Text element places it and
 * when it counts as changed. The renderer is called without an engine; only the element test
 * creates one. A rendered bitmap keeps glyph and outline coverage as two byte planes of equal
 * size, which ToRGBA combines into colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRenderer.h"
#include "tests/engine/ui/UITestScene.h"

using namespace ink;
using namespace inktest;

namespace {

// The bundled font is found under the asset root, so the root is set before each test.
struct TextFixture : ::testing::Test {
    void SetUp() override { Resources::SetRoot(INK_TEST_ASSETS); }
};

TEST_F(TextFixture, BundledFontMeasuresWithoutAnyVideoDriver) {
    Vec2 one = TextRenderer::Measure(Text::kDefaultFont, 40, "7", false);
    Vec2 three = TextRenderer::Measure(Text::kDefaultFont, 40, "777", false);
    Vec2 twoLines = TextRenderer::Measure(Text::kDefaultFont, 40, "777\n7", false);
    Vec2 outlined = TextRenderer::Measure(Text::kDefaultFont, 40, "777", true);
    EXPECT_GT(one.x, 10);
    EXPECT_GT(one.y, 30);
    EXPECT_NEAR(three.x, 3 * one.x, 2);  // digits share one advance
    // The widest line sets the width.
    EXPECT_EQ(twoLines.x, three.x);
    EXPECT_GT(twoLines.y, 1.8f * three.y);
    // The outline adds its width on both sides, across and down.
    EXPECT_EQ(outlined, three + Vec2(2 * TextRenderer::OutlineWidth(40)));
    EXPECT_EQ(TextRenderer::Measure(Text::kDefaultFont, 40, "", false), Vec2(0, 0));
}

TEST_F(TextFixture, RenderedGlyphsSitInsideTheRimAndFollowTheAlignment) {
    TextBitmap b = TextRenderer::Render(Text::kDefaultFont, 32, "YOU WIN!", true, 1);
    ASSERT_GT(b.width, 0);
    ASSERT_EQ(b.glyph.size(), static_cast<size_t>(b.width * b.height));
    ASSERT_EQ(b.rim.size(), b.glyph.size());
    long glyph = 0, rim = 0;
    // The comma makes both sums part of the loop body.
    for (size_t i = 0; i < b.glyph.size(); ++i) glyph += b.glyph[i], rim += b.rim[i];
    EXPECT_GT(glyph, 0);
    EXPECT_GT(rim, glyph);  // the rim is the glyphs grown by the outline
    auto rgba = TextRenderer::ToRGBA(b, Color{1, 1, 0, 1}, Color::Black());
    ASSERT_EQ(rgba.size(), b.glyph.size() * 4);
    // A pixel fully inside a glyph is the text colour; one on the rim only is black.
    for (size_t i = 0; i < b.glyph.size(); ++i) {
        // Partly covered pixels are skipped, since their colours are blends. With yellow text on a
        // black rim, the red byte alone tells the two apart.
        if (b.glyph[i] == 255) {
            EXPECT_EQ(rgba[i * 4 + 0], 255);
            EXPECT_EQ(rgba[i * 4 + 2], 0);
        } else if (b.glyph[i] == 0 && b.rim[i] == 255) {
            EXPECT_EQ(rgba[i * 4 + 0], 0);
            EXPECT_EQ(rgba[i * 4 + 3], 255);
        }
    }
    // Left-aligned second line starts at the left; right-aligned ends at the right.
    auto firstInkColumn = [](const TextBitmap& t, int fromRow) {
        // The width, one past the last column, is returned when no ink is found.
        int best = t.width;
        for (int y = fromRow; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                if (t.glyph[static_cast<size_t>(y) * t.width + x]) best = std::min(best, x);
        return best;
    };
    TextBitmap left = TextRenderer::Render(Text::kDefaultFont, 32, "WWWW\nI", false, 0);
    TextBitmap right = TextRenderer::Render(Text::kDefaultFont, 32, "WWWW\nI", false, 2);
    // The scan starts just past the middle row to skip the first line, so it finds only the I.
    EXPECT_LT(firstInkColumn(left, left.height / 2 + 2), left.width / 4);
    EXPECT_GT(firstInkColumn(right, right.height / 2 + 2), right.width * 3 / 4);
}

TEST_F(TextFixture, TextRectFollowsAlignmentInsideTheElement) {
    Engine engine;
    Canvas* canvas = MakeCanvas("c", CanvasLayer::Normal);
    auto* text = MakeRect("t", canvas->gameObject(), {0, 0}, {600, 200})->AddComponent<Text>();
    text->SetText("0");
    Vec2 s = text->preferredSize();
    // The element spans -300..300 by -100..100. The corner checked is the lower left, so
    // upper-left text has its min y at 100 less the text height.
    struct Case {
        TextAnchor anchor;
        Vec2 min;
    } cases[] = {
        {TextAnchor::UpperLeft, {-300, 100 - s.y}},
        {TextAnchor::MiddleCenter, {-s.x / 2, -s.y / 2}},
        {TextAnchor::LowerRight, {300 - s.x, -100}},
    };
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        EXPECT_EQ(text->textRect().min(), c.min);
    }
    uint64_t v = text->version();
    text->SetText("0");
    EXPECT_EQ(text->version(), v);  // unchanged content: no re-render
    text->SetText("7");
    EXPECT_GT(text->version(), v);
}

TEST_F(TextFixture, MissingFontIsReportedOnceWithItsFileAndMeasuresNothing) {
    LogCapture log;
    EXPECT_EQ(TextRenderer::Measure("Fonts/NoSuchFont", 40, "abc", false), Vec2(0, 0));
    // Another size of the same missing font adds no second report, nor does rendering it.
    EXPECT_EQ(TextRenderer::Measure("Fonts/NoSuchFont", 20, "abc", false), Vec2(0, 0));
    EXPECT_EQ(TextRenderer::Render("Fonts/NoSuchFont", 40, "abc", true, 0).width, 0);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("NoSuchFont.ttf"), std::string::npos) << log.lines()[0].text;
}

}  // namespace
