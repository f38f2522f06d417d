// The window draws the battle screen through its own path (its framebuffer, or a picture copied
// between bars when the window has another shape than 9:16). What it shows must be, pixel for
// pixel, what a screenshot of the same moment shows: sliced buttons, the bar above the banner
// strip, the 3D picture up to the edges.
#include "support/BattleSceneTest.h"
#include "battle/BattleController.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

#include "tests/support/GameProcess.h"

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

using engine::Renderer;

namespace {

class WindowPictureTest : public fmtest::BattleSceneTest {
protected:
    void TearDown() override {
        engine::World::Clear();
        engine::Renderer::Shutdown();
        engine::Screen::SetSize(540, 960);
        engine::Settings::Set("window_letterbox", "off");
        BattleSceneTest::TearDown();
    }
};

TEST_F(WindowPictureTest, TheWindowShowsWhatAScreenshotOfTheSameMomentShows) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) GTEST_SKIP() << "no video here";
    struct Case {
        int w, h;
        bool letterbox;
    };
    // The game's own shape (drawn straight into the window), a landscape window and one a little
    // wider than 9:16 with the bars asked for (drawn as a picture and copied between them), and a
    // landscape window filled by the picture (the default).
    for (const Case c : {Case{540, 960, true}, Case{1280, 720, true}, Case{560, 960, true}, Case{1280, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.letterbox ? " letterboxed" : " filled"));
        ASSERT_TRUE(engine::Settings::Set("window_letterbox", c.letterbox ? "on" : "off"));
        engine::WindowConfig cfg;
        cfg.width = c.w;
        cfg.height = c.h;
        cfg.resizable = false;
        cfg.highDpi = false;
        cfg.vsync = false;
        cfg.rememberPlacement = false;
        if (!Renderer::Init(cfg)) GTEST_SKIP() << "no window can be made here";
        BattleController* battle = LoadBattle("Battle_Grass", true);
        ASSERT_NE(battle, nullptr);
        StepSeconds(0.5f);

        std::vector<unsigned char> window;
        int ww = 0, wh = 0;
        ASSERT_TRUE(Renderer::CaptureWindow(window, ww, wh));
        ASSERT_EQ(ww, c.w);
        ASSERT_EQ(wh, c.h);
        const engine::PictureRect pic = Renderer::picture();
        const engine::PictureRect filled{0, 0, c.w, c.h};
        EXPECT_EQ(pic, c.letterbox ? engine::Letterbox::Fit(c.w, c.h) : filled);
        ASSERT_EQ(engine::Screen::width(), pic.width);

        const std::string path = dir + "/shot.png";
        ASSERT_TRUE(Renderer::Screenshot(path));
        int sw = 0, sh = 0, channels = 0;
        stbi_set_flip_vertically_on_load(0);  // the textures' loader turns images upside down for GL
        unsigned char* shot = stbi_load(path.c_str(), &sw, &sh, &channels, 4);
        stbi_set_flip_vertically_on_load(1);
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(sw, pic.width);
        ASSERT_EQ(sh, pic.height);

        // Rows top first in both; the picture's place is counted from the window's foot.
        const int top = wh - (pic.y + pic.height);
        int differ = 0, litBars = 0;
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const unsigned char* wp = &window[(static_cast<size_t>(y) * ww + x) * 4];
                const bool inPicture = x >= pic.x && x < pic.x + pic.width && y >= top && y < top + pic.height;
                if (!inPicture) {
                    litBars += (wp[0] | wp[1] | wp[2]) != 0;
                    continue;
                }
                const unsigned char* sp = &shot[(static_cast<size_t>(y - top) * sw + (x - pic.x)) * 4];
                for (int k = 0; k < 3; ++k)
                    if (std::abs(wp[k] - sp[k]) > 6) {  // the rasteriser's rounding differs a little between targets
                        ++differ;
                        break;
                    }
            }
        stbi_image_free(shot);
        // A stray edge pixel may round otherwise between the two targets; a picture that is shifted,
        // cut short or drawn at another size differs in thousands.
        EXPECT_LT(differ, pic.width * pic.height / 2000) << "pixels of the window's picture unlike the screenshot's";
        EXPECT_EQ(litBars, 0) << "pixels of the bars that are not black";
        engine::World::Clear();
        Renderer::Shutdown();
    }
}

// --window-size draws --screenshot at the size asked for, landscape or portrait, from the command line.
TEST_F(WindowPictureTest, TheWindowSizeOptionDrawsTheScreenshotAtThatSize) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1280, 720}, Case{600, 1000}}) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        const std::string shot = dir + "/shot-" + size + ".png";
        const fmtest::GameRun r = fmtest::RunGame("--scene Battle_Grass --frames 2 --seed 1 --log-level error --data-dir " + dir +
                                                  "/run --window-size " + size + " --screenshot " + shot);
        if (r.code != 0 && r.output.find("no GL context") != std::string::npos) GTEST_SKIP() << "no GL context here";
        ASSERT_EQ(r.code, 0) << r.output;
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &channels)) << shot;
        EXPECT_EQ(w, c.w) << size;
        EXPECT_EQ(h, c.h) << size;
    }
}

}  // namespace
