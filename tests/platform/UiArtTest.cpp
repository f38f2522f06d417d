// The generated interface atlases: every unit has its pictures, panels are nine-slices, plain
// rectangles can batch with the art.
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "support/EngineTest.h"

#include <fstream>
#include <sstream>

namespace {

using namespace engine;

// Checks two atlases loaded through Resources by what they contain. The first is matched against a
// CSV table, so a unit added to the table without its pictures fails here, with the missing
// sprite's name in the message. The second is matched against fixed lists of names, with
// nine-slice borders demanded only of the panel-like ones.
class UiArtTest : public fmtest::EngineTest {};

TEST_F(UiArtTest, EveryPlayerUnitHasAPortraitAKindBadgeACardFigureAndAHint) {
    auto atlas = Resources::Load<SpriteAtlas>("ArmyIconAtlas");
    ASSERT_TRUE(atlas);
    std::ifstream csv(std::string(FM_CONTENT_DIR) + "/tables/KnightArmy.csv");
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    int iconColumn = 0;
    {
        std::stringstream head(line);
        std::string f;
        for (int i = 0; std::getline(head, f, ','); ++i)
            if (f == "Icon") iconColumn = i;
    }
    int units = 0;
    while (std::getline(csv, line)) {
        std::stringstream row(line);
        std::string f;
        // Reading stops right after the Icon cell, which leaves its text in f. With the column at
        // index 2, three cells are read and the third stays.
        for (int i = 0; i <= iconColumn; ++i) std::getline(row, f, ',');
        for (const std::string& name : {f, "head_" + f, "head_kind_" + f, "tip_" + f}) {
            auto s = atlas->GetSprite(name);
            ASSERT_TRUE(s) << name;
            EXPECT_GT(s->unitSize().x, 10) << name;
        }
        ++units;
    }
    // The pinned count also catches a table that reads as empty, where the loop above would check
    // nothing. It has to change together with the number of rows.
    EXPECT_EQ(units, 56);
    for (const char* tip : {"tip_icon_gold", "tip_icon_box", "tip_icon_grid"}) EXPECT_TRUE(atlas->GetSprite(tip)) << tip;
    // A portrait is not empty: its middle is opaque.
    auto head = atlas->GetSprite("head_Infantry_1");
    // The rectangle's rows count down from the image's top while GetPixel counts up from the
    // bottom, hence the flip of y.
    const Color mid = head->texture->GetPixel(static_cast<int>(head->pixelRect.x + head->pixelRect.z / 2),
                                               head->texture->height() - 1 - static_cast<int>(head->pixelRect.y + head->pixelRect.w / 2));
    EXPECT_GT(mid.a, 0.99f);
}

TEST_F(UiArtTest, InterfaceAtlasHasSlicedPanelsAndAWhiteTexel) {
    auto atlas = Resources::Load<SpriteAtlas>("UI/UiAtlas");
    ASSERT_TRUE(atlas);
    for (const char* name : {"panel", "btn_green", "btn_green_pressed", "pill", "bar_fill", "ribbon", "card"}) {
        auto s = atlas->GetSprite(name);
        ASSERT_TRUE(s) << name;
        EXPECT_TRUE(s->hasBorder()) << name << " is a nine-slice";
        EXPECT_FLOAT_EQ(s->pixelsPerUnit, 2.0f);
    }
    for (const char* name : {"coin", "star", "star_empty", "badge_red", "icon_pause", "icon_tent", "knob", "toggle_on"}) EXPECT_TRUE(atlas->GetSprite(name)) << name;
    EXPECT_TRUE(atlas->texture()->hasWhiteTexel());
    EXPECT_NEAR(atlas->GetSprite("coin")->unitSize().x, 64, 0.01f) << "drawn at its SVG size in canvas units";
}

}  // namespace
