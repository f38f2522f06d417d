// Pads through SDL's virtual joysticks: plugged in and out while the game runs, two at once, each
// button the key it stands for, a held direction repeating, the stick as the arrows.
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "support/EngineTest.h"

#include <SDL2/SDL.h>

#include <vector>

using namespace engine;

namespace {

class GamepadTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Input::Install();
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(Gamepad::Open(true)) << SDL_GetError();
        Step();
        mBefore = Gamepad::count();  // a pad of the machine's own, if any
    }
    void TearDown() override {
        for (SDL_Joystick* j : mPads) Unplug(j);
        Gamepad::Close();
        Input::Reset();
        EngineTest::TearDown();
    }
    SDL_Joystick* Plug() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (j) mPads.push_back(j);
        Step();
        return j;
    }
    void Unplug(SDL_Joystick* j) {
        if (!j) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        std::erase(mPads, j);
        Step();
    }
    /// The keys that went down in the frame after the button went down.
    bool Pressed(SDL_Joystick* j, SDL_GameControllerButton b, KeyCode k) {
        SDL_JoystickSetVirtualButton(j, b, 1);
        Step();
        const bool down = Input::GetKeyDown(k);
        SDL_JoystickSetVirtualButton(j, b, 0);
        Step();
        return down;
    }
    int mBefore = 0;
    std::vector<SDL_Joystick*> mPads;
};

TEST_F(GamepadTest, PadsComeAndGoAndEitherOfTwoPresses) {
    SDL_Joystick* first = Plug();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Gamepad::count(), mBefore + 1);
    EXPECT_TRUE(log.Contains("pad: 'Virtual Controller' plugged in"));
    SDL_Joystick* second = Plug();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Gamepad::count(), mBefore + 2);

    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    const Case map[] = {{SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},
                        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
                        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::ShoulderLeft},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::ShoulderRight},
                        {SDL_CONTROLLER_BUTTON_START, KeyCode::Start},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},
                        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
                        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},
                        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right}};
    for (const Case& c : map) {
        EXPECT_TRUE(Pressed(first, c.button, c.key)) << "first pad, button " << c.button;
        EXPECT_TRUE(Pressed(second, c.button, c.key)) << "second pad, button " << c.button;
    }
    EXPECT_FALSE(Pressed(first, SDL_CONTROLLER_BUTTON_X, KeyCode::Enter)) << "X means nothing";

    // The first pad unplugged while it holds a direction: the direction is let go, the second plays on.
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    Step();
    Unplug(first);
    EXPECT_EQ(Gamepad::count(), mBefore + 1);
    EXPECT_TRUE(log.Contains("unplugged"));
    int repeats = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        repeats += Input::GetKeyDown(KeyCode::Down) ? 1 : 0;
    }
    EXPECT_EQ(repeats, 0) << "nothing held any more";
    EXPECT_TRUE(Pressed(second, SDL_CONTROLLER_BUTTON_A, KeyCode::Enter));
    Unplug(second);
    EXPECT_EQ(Gamepad::count(), mBefore);
}

// A direction held repeats after a pause, on the D-pad and on the stick; the stick's stronger
// lean is the direction.
TEST_F(GamepadTest, HeldDirectionsRepeatAndTheStickIsTheArrows) {
    SDL_Joystick* pad = Plug();
    ASSERT_NE(pad, nullptr);
    auto held = [&](auto press, auto release, KeyCode k) {
        press();
        std::vector<int> at;
        for (int i = 0; i < 60; ++i) {  // one second
            Step();
            if (Input::GetKeyDown(k)) at.push_back(i);
        }
        release();
        Step(2);
        return at;
    };
    const auto dpad = held([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1); },
                           [&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0); }, KeyCode::Right);
    ASSERT_GE(dpad.size(), 4u);
    EXPECT_EQ(dpad[0], 0) << "at once";
    EXPECT_NEAR(dpad[1], 0.4 * 60, 1) << "then after the repeat delay";
    EXPECT_NEAR(dpad[2] - dpad[1], 0.12 * 60, 1) << "then every repeat";
    EXPECT_LE(dpad.size(), 6u);

    const auto stick = held([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000); },
                            [&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0); }, KeyCode::Down);
    EXPECT_EQ(stick.size(), dpad.size()) << "the stick pushed down is the down arrow, repeating alike";
    // Leaning mostly left and a little up: left only; a light touch is nothing.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -20000);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Left));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Up));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    Step(2);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 8000);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Right));
}

}  // namespace
