// The generated interface atlases: every unit has its pictures, panels are nine-slices, plain
// rectangles can batch with the art.
#include "platform/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

using namespace engine;

// Checks two atlases loaded through Resources by what they contain. The first is matched against a
// CSV table, so a unit added to the table without its pictures fails here, with the missing
// sprite's name in the message. The second is matched against fixed lists of names, with
// nine-slice borders demanded only of the panel-like ones.
class UiArtTest : public fmtest::EngineTest {};

// Headless nothing is drawn: an image is read for its size and decoded only when its pixels are
// asked for. A body that turns out damaged then says so and shows white; the window refuses it at once.
TEST_F(UiArtTest, HeadlessReadsAnImagesSizeAndDecodesItOnlyWhenAsked) {
    const std::string png = std::string(FM_DATA_DIR) + "/Resources/UI/UiAtlas.png";
    const auto full = Texture::FromFile(png);
    ASSERT_TRUE(full);
    ASSERT_TRUE(Engine::IsHeadless());
    const auto lazy = Texture::Read(png);
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->width(), full->width());
    EXPECT_EQ(lazy->height(), full->height());
    EXPECT_TRUE(lazy->pixels() == full->pixels());

    // The header and the first few kilobytes of the same image.
    const auto cut = std::filesystem::temp_directory_path() / ("fm_cut_" + std::to_string(::getpid()) + ".png");
    {
        std::ifstream in(png, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(cut, std::ios::binary) << head;
    }
    const auto cutLazy = Texture::Read(cut.string());
    ASSERT_TRUE(cutLazy);
    EXPECT_EQ(cutLazy->width(), full->width());
    EXPECT_FALSE(log.Contains("cannot be decoded"));
    EXPECT_FLOAT_EQ(cutLazy->GetPixel(3, 3).g, 1.0f);
    EXPECT_TRUE(log.Contains("cannot be decoded"));
    Engine::SetHeadless(false);
    EXPECT_FALSE(Texture::Read(cut.string()));
    Engine::SetHeadless(true);
    std::filesystem::remove(cut);
}

// In the window the GPU holds an image file's pixels once they are uploaded: the copy in memory is let
// go and decoded from the file again if asked for. Pixels changed in memory are never let go.
TEST_F(UiArtTest, TheWindowLetsAnImagesPixelsGoAfterTheUploadOnlyWhileTheyAreTheFiles) {
    const std::string png = std::string(FM_DATA_DIR) + "/Resources/UI/UiAtlas.png";
    const auto full = Texture::FromFile(png);
    ASSERT_TRUE(full);
    Engine::SetHeadless(false);
    const auto drawn = Texture::Read(png);
    const auto painted = Texture::Read(png);
    Engine::SetHeadless(true);
    ASSERT_TRUE(drawn && painted);
    EXPECT_FALSE(drawn->pixelsInFileOnly());

    EXPECT_TRUE(drawn->ReleasePixelsKeptInFile());
    EXPECT_TRUE(drawn->pixelsInFileOnly());
    EXPECT_TRUE(drawn->pixels() == full->pixels());
    const uint64_t version = drawn->version();
    EXPECT_TRUE(drawn->ReleasePixelsKeptInFile());  // decoded again, still the file's
    EXPECT_EQ(drawn->GetPixel(5, 7).a, full->GetPixel(5, 7).a);
    EXPECT_EQ(drawn->version(), version);  // nothing to upload again

    painted->SetPixel(5, 7, Color(1, 0, 0, 1));
    EXPECT_FALSE(painted->ReleasePixelsKeptInFile());
    EXPECT_FLOAT_EQ(painted->GetPixel(5, 7).g, 0.0f);
    painted->SetPixels(2, 2, std::vector<uint8_t>(16, 9));
    EXPECT_FALSE(painted->ReleasePixelsKeptInFile());
    auto& raw = drawn->mutablePixels();  // a caller that may write through it
    raw[0] = 1;
    EXPECT_FALSE(drawn->ReleasePixelsKeptInFile());
    EXPECT_EQ(drawn->pixels()[0], 1);
}

// An image decoded ahead on a second thread is what its Read gives, errors included.
TEST_F(UiArtTest, AnImageDecodedAheadIsWhatItsReadGives) {
    const std::string png = std::string(FM_DATA_DIR) + "/Resources/UI/UiAtlas.png";
    const auto full = Texture::FromFile(png);
    ASSERT_TRUE(full);
    const auto cut = std::filesystem::temp_directory_path() / ("fm_cut_ahead_" + std::to_string(::getpid()) + ".png");
    std::ofstream(cut, std::ios::binary) << "\x89PNG\r\n\x1a\n and no more";
    Engine::SetHeadless(false);
    Texture::Prefetch(png);
    Texture::Prefetch(cut.string());
    const auto ahead = Texture::Read(png);
    std::string why;
    const auto broken = Texture::Read(cut.string(), &why);
    Engine::SetHeadless(true);
    std::filesystem::remove(cut);
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(ahead->pixels() == full->pixels());
    EXPECT_TRUE(ahead->ReleasePixelsKeptInFile());  // still known as the file's pixels
    EXPECT_FALSE(broken);
    EXPECT_NE(why.find("not a readable image"), std::string::npos) << why;
}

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
