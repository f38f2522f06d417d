// Labels over the shared glyph atlas: one batch for many labels, colour spans, wrapping, and the
// draw-order rules of batching.
#include "platform/render/Texture.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "support/UiTest.h"

#include <set>

namespace {

using namespace engine;

// Places labels and images on the canvas, builds a UiDrawList from them and checks the quads,
// vertices and batches that come out. Each quad has four vertices and six indices, so quad q
// starts at vertex q * 4 and a batch of two quads has 12 indices. Glyphs come from the page of the
// shared GlyphAtlas, which is what lets labels of different fonts and sizes fall into one batch. A
// test that builds a second time into the same list clears it first.
class TextTest : public fmtest::UiTest {
protected:
    Text* Label(const char* s, Vector2 pos, Vector2 size, int fontSize = 28) {
        RectTransform* rt = Element("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
};

TEST_F(TextTest, ManyLabelsOfManyFontsDrawInOneBatchWithTheirBackgrounds) {
    const char* fonts[] = {"DejaVuSans", "DejaVuSans-Bold", "Quicksand-Bold"};
    for (int i = 0; i < 30; ++i) {
        // Three columns at x -220, 0 and 220, and ten rows from y -450 to 450. Elements of 200 x
        // 80 leave gaps of 20 both ways, so no entry overlaps its neighbour.
        const Vector2 pos(static_cast<float>(i % 3) * 220 - 220, static_cast<float>(i / 3) * 100 - 450);
        RectTransform* bg = Element("Bg", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 80});
        bg->gameObject()->AddComponent<Image>()->color = Color(0.2f, 0.3f, 0.5f, 1);
        // Sizes cycle through 20, 26, 32 and 38.
        Text* t = Label(("Knight " + std::to_string(i)).c_str(), pos, {200, 80}, 20 + i % 4 * 6);
        t->font = fonts[i % 3];
        t->color = Color(1, 0.8f, 0.2f, 1);
        if (i % 2) t->gameObject()->AddComponent<Outline>();
    }
    UiDrawList list;
    ui::BuildDrawList(list);
    // An entry has a background, six letters and at least one digit, so 8 quads even without an
    // outline; 30 entries therefore pass 210.
    ASSERT_GT(list.quadCount(), 30u * 7);
    // The first background has nothing under it to take the atlas's white texel from; everything
    // after draws from the glyph page.
    EXPECT_LE(list.batches.size(), 2u);
    EXPECT_EQ(list.batches.back().texture, GlyphAtlas::Shared().page(0));
    // The page holds coverage only: a byte a texel (its white texel included), a quarter of RGBA.
    const Texture& page = *GlyphAtlas::Shared().page(0);
    EXPECT_EQ(page.format(), TextureFormat::Coverage);
    EXPECT_EQ(page.pixels().size(), static_cast<size_t>(page.width()) * static_cast<size_t>(page.height()));
    EXPECT_EQ(page.GetPixel(0, 0).a, 1.0f);
}

TEST_F(TextTest, ColourSpansTintTheirLettersOnly) {
    Text* t = Label("ab<color=#ff0000>cd</color>e", {0, 0}, {400, 60});
    t->color = Color(1, 1, 1, 1);
    UiDrawList list;
    ui::BuildDrawList(list);
    ASSERT_EQ(list.quadCount(), 5u) << "tags draw nothing";
    std::vector<int> reds;
    // The label is white, so its plain letters have green 1, while #ff0000 sets green to 0. One
    // vertex of each quad is enough to tell them apart.
    for (size_t q = 0; q < 5; ++q) reds.push_back(list.vertices[q * 4].g == 0 ? 1 : 0);
    EXPECT_EQ(reds, (std::vector<int>{0, 0, 1, 1, 0}));
    // Unknown tags and a plain label show the text as written.
    t->text = "<wave>x";
    list.Clear();
    ui::BuildDrawList(list);
    EXPECT_EQ(list.quadCount(), 7u);
    // With rich text off even a known tag is plain text: "<b>x</b>" has eight characters and gives
    // eight quads.
    t->richText = false;
    t->text = "<b>x</b>";
    list.Clear();
    ui::BuildDrawList(list);
    EXPECT_EQ(list.quadCount(), 8u);
}

TEST_F(TextTest, LongTextWrapsAtTheRectangleAndAlignsEachLine) {
    Text* t = Label("one two three four five six seven eight nine ten", {0, 0}, {200, 400}, 28);
    t->alignment = TextAnchor::UpperCenter;
    UiDrawList list;
    ui::BuildDrawList(list);
    std::set<int> lineTops;
    float minX = 1e9f, maxX = -1e9f;
    for (size_t q = 0; q < list.quadCount(); ++q) {
        const UiVertex& topLeft = list.vertices[q * 4 + 1];
        // Tops are grouped in steps of ten pixels, so that small differences between letters of a
        // line tend to fall together: 198 and 203 both give 20.
        lineTops.insert(static_cast<int>(std::round(topLeft.y / 10)));
        minX = std::min(minX, list.vertices[q * 4].x), maxX = std::max(maxX, list.vertices[q * 4 + 2].x);
    }
    EXPECT_GE(lineTops.size(), 3u);
    // The label is centred at pixel 270 and its 200 units cover 150 pixels, so letters must lie
    // between 195 and 345, with one pixel allowed for rounding.
    EXPECT_GE(minX, 270 - 75 - 1) << "inside the 150 pixel wide rectangle";
    EXPECT_LE(maxX, 270 + 75 + 1);
    const Vector2 pref = t->preferredSize();
    EXPECT_GT(pref.x, 200) << "unwrapped it is wider than the rectangle";
}

TEST_F(TextTest, BatchingKeepsOverlapOrderAndMergesOnlyWhatDoesNotOverlap) {
    auto tex = std::make_shared<Texture>(8, 8);
    auto atlas = SpriteAtlas::FromRects(tex, {{"frame", {0, 0, 8, 8}}});
    auto image = [&](Vector2 pos) {
        auto* img = Element("Frame", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {100, 100})->gameObject()->AddComponent<Image>();
        img->setSprite(atlas->GetSprite("frame"));
    };
    image({-200, 0});
    Label("A", {-200, 0}, {100, 100});  // on the first frame
    image({200, 0});                     // elsewhere: joins the first frame's batch
    Label("B", {200, 0}, {100, 100});
    image({200, 0});                     // over B: must stay above it
    UiDrawList list;
    ui::BuildDrawList(list);
    // In plain creation order the textures alternate frame, A, frame, B, frame, which would take
    // five batches. The second frame may move before A because they do not overlap, and B then
    // joins A. The last frame covers B, so it cannot move forward and needs a batch of its own.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, tex);
    EXPECT_EQ(list.batches[0].indexCount, 12u) << "both frames under the labels";
    EXPECT_EQ(list.batches[1].texture, GlyphAtlas::Shared().page(0));
    EXPECT_EQ(list.batches[2].texture, tex);
    EXPECT_EQ(list.batches[2].indexCount, 6u) << "the frame over B";
}

TEST_F(TextTest, NumbersFollowTheLocale) {
    // The sign and separators depend on the locale, so only the set of characters is checked. The
    // search goes byte by byte, so both UTF-8 bytes of the no-break space are accepted.
    EXPECT_EQ(FormatNumber(-1234567).find_first_not_of("-0123456789,. \u00a0'"), std::string::npos);
    std::string digits;
    for (char c : FormatNumber(1234567))
        if (c >= '0' && c <= '9') digits += c;
    EXPECT_EQ(digits, "1234567");
}

}  // namespace
