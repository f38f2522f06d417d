// The window's comforts: the 9:16 picture at other window shapes, the window's place, full screen
// and the mute kept across a restart, faster play that is still the same game, the pause while
// the window is in the background, and Space pressing the screen's main button.
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/input/Hotkeys.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "support/UiTest.h"

#include <SDL2/SDL.h>

namespace {

using namespace engine;

class ComfortsTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Close();
    }
    void TearDown() override {
        Hotkeys::Uninstall();
        Audio::SetMuted(false);
        Prefs::Close();
        EngineTest::TearDown();
    }
};

TEST(LetterboxTest, PictureKeepsNineBySixteenCentredWithBarsAtEveryShape) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},       // the game's own shape: no bars
        {1080, 1920, {0, 0, 1080, 1920}},   // the same shape, larger
        {1280, 720, {437, 0, 405, 720}},    // landscape: bars left and right
        {1000, 1000, {219, 0, 562, 1000}},  // square
        {720, 1600, {0, 160, 720, 1280}},   // a tall phone: bars above and below
    };
    for (const auto& c : cases) EXPECT_EQ(Letterbox::Fit(c.w, c.h), c.expected) << c.w << " x " << c.h;
    // A click on the picture's lower-left corner is the picture's (0, 0); one on a bar lands outside it.
    const PictureRect landscape = Letterbox::Fit(1280, 720);
    EXPECT_EQ(Letterbox::ToPicture(landscape, {437, 0}), Vector2(0, 0));
    EXPECT_LT(Letterbox::ToPicture(landscape, {100, 300}).x, 0.0f);
}

TEST_F(ComfortsTest, MuteIsRememberedAcrossARestart) {
    Hotkeys::Install();
    EXPECT_FALSE(Audio::muted());
    Hotkeys::ToggleMute();
    EXPECT_TRUE(Audio::muted());
    // A restart: the store is read again from disk and the hook is installed anew.
    Hotkeys::Uninstall();
    Prefs::Close();
    Audio::SetMuted(false);
    Hotkeys::Install();
    EXPECT_TRUE(Audio::muted());
    Hotkeys::ToggleMute();
    Hotkeys::Uninstall();
    Prefs::Close();
    Hotkeys::Install();
    EXPECT_FALSE(Audio::muted());
}

TEST_F(ComfortsTest, WindowPlaceAndFullScreenSurviveARestart) {
    // The GL driver stays loaded for the whole process: unloading it between the windows below would
    // orphan the driver's own allocations, which the leak checker then blames on nobody.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) GTEST_SKIP() << "no video here";
    WindowConfig cfg;  // a real (hidden-driver) window, not an offscreen picture
    cfg.width = 540;
    cfg.height = 960;
    if (!Renderer::Init(cfg)) GTEST_SKIP() << "no window can be made here";
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 360, 640);
    SDL_SetWindowPosition(window, 30, 40);
    Renderer::Shutdown();
    EXPECT_EQ(Prefs::GetInt("window_w"), 360);
    Prefs::Close();

    ASSERT_TRUE(Renderer::Init(cfg));
    window = SDL_GL_GetCurrentWindow();
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    Renderer::ToggleFullscreen();
    const bool full = Renderer::IsFullscreen();
    Renderer::Shutdown();
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("window_fullscreen"), full ? 1 : 0);

    // A place that fits no display any more is not used.
    Prefs::SetInt("window_x", 100000);
    Prefs::SetInt("window_fullscreen", 0);
    Prefs::Save();
    Prefs::Close();
    ASSERT_TRUE(Renderer::Init(cfg));
    SDL_GetWindowPosition(SDL_GL_GetCurrentWindow(), &x, &y);
    EXPECT_LT(x, 100000);
    Renderer::Shutdown();
}

void PushWindowEvent(SDL_Window* window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
}

TEST_F(ComfortsTest, WindowInTheBackgroundStillHearsFocusBackAndQuit) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) GTEST_SKIP() << "no video here";
    WindowConfig cfg;
    cfg.rememberPlacement = false;
    if (!Renderer::Init(cfg)) GTEST_SKIP() << "no window can be made here";
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    Engine::SetClock(std::make_unique<FixedClock>());
    auto passes = [](int n) {
        int steps = 0;
        for (int i = 0; i < n && !Engine::QuitRequested(); ++i) steps += Engine::Tick();
        return steps;
    };
    for (int round = 0; round < 3; ++round) {
        PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(passes(10), 0) << "round " << round << ": the game waits in the background";
        EXPECT_TRUE(Engine::suspended());
        PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_EQ(passes(10), 10) << "round " << round << ": focus back is read while suspended";
        EXPECT_FALSE(Engine::suspended());
    }
    // The close request ends the loop from the background too.
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    passes(2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    passes(1);
    EXPECT_TRUE(Engine::QuitRequested());
    Renderer::Shutdown();
    Engine::SetSuspended(false);
    Audio::SetSuspended(false);
}

// Steps and the game time they reach for `passes` passes of the loop on a clock of 1/60 s passes.
std::pair<int, double> RunPasses(int speed, bool suspended, int passes) {
    Engine::ResetForTests();
    Engine::SetSpeed(speed);
    Engine::SetSuspended(suspended);
    struct Sixtieth final : FrameClock {
        double NextDelta() override { return 1.0 / 60.0; }
    };
    Engine::SetClock(std::make_unique<Sixtieth>());
    int steps = 0;
    for (int i = 0; i < passes; ++i) steps += Engine::Tick();
    return {steps, Time::timeAsDouble()};
}

TEST_F(ComfortsTest, FasterPlayRunsMoreFixedStepsAndABackgroundWindowRunsNone) {
    const auto normal = RunPasses(1, false, 60);
    const auto fast = RunPasses(2, false, 60);
    EXPECT_EQ(normal.first, 60);
    EXPECT_EQ(fast.first, 120) << "each real second counts twice";
    EXPECT_NEAR(fast.second, 2 * normal.second, 1e-9) << "the steps stay 1/60 s of game time";
    EXPECT_EQ(RunPasses(1, true, 60).first, 0) << "nothing moves while the window is in the background";
    EXPECT_EQ(RunPasses(9, false, 1).first, 4) << "the speed is at most 4";
}

class MainButtonKeyTest : public fmtest::UiTest {
protected:
    // A button of `size` canvas units in the middle of its own canvas of that order.
    Button* MakeButton(const char* name, int order, bool main, int* clicks, Vector2 size = {200, 100}) {
        GameObject* root = GameObject::Create(name);
        root->AddComponent<Canvas>()->sortingOrder = order;
        RectTransform* rt = Element(name, root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        rt->gameObject()->AddComponent<Image>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        b->mainButton = main;
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(MainButtonKeyTest, SpacePressesTheTopmostMainButtonAFingerCouldTouch) {
    int battle = 0, pause = 0, other = 0;
    MakeButton("Battle", 0, true, &battle);
    Button* pauseButton = MakeButton("Pause", 10, true, &pause);
    Button* otherButton = MakeButton("Other", 20, false, &other, {20, 20});
    otherButton->GetComponent<RectTransform>()->setAnchoredPosition({300, 500});  // off to a corner
    Step();
    EXPECT_TRUE(Hotkeys::PressMainButton());
    EXPECT_EQ(pause, 1) << "the panel on top has the say";
    pauseButton->gameObject()->SetActive(false);
    EXPECT_TRUE(Hotkeys::PressMainButton());
    EXPECT_EQ(battle, 1);
    EXPECT_EQ(other, 0);
    pauseButton->gameObject()->SetActive(true);
    pauseButton->interactable = false;
    EXPECT_FALSE(Hotkeys::PressMainButton()) << "a panel in front that takes no touches still covers the button";
    pauseButton->gameObject()->SetActive(false);

    // A dim in front (a card's backdrop) covers the whole screen: the key is the finger's and does nothing.
    GameObject* dimRoot = GameObject::Create("CardDim");
    dimRoot->AddComponent<Canvas>()->sortingOrder = 5;
    RectTransform* dim = Element("Dim", dimRoot, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Image* dimImage = dim->gameObject()->AddComponent<Image>();
    EXPECT_FALSE(Hotkeys::PressMainButton());
    EXPECT_EQ(battle, 1);
    // A tint that lets touches through blocks nothing.
    dimImage->raycastTarget = false;
    EXPECT_TRUE(Hotkeys::PressMainButton());
    EXPECT_EQ(battle, 2);
}

}  // namespace
