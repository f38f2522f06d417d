// Pads opened and closed as they come and go; their buttons become key presses.
#include "platform/input/Gamepad.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace engine {

namespace {

struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    std::string name;
};

// The four directions in KeyCode order Up, Down, Left, Right.
constexpr std::array<KeyCode, 4> kDirections{KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right};

struct Held {
    bool dpad = false, stick = false;
    float next = 0;  // real time of the next repeat
};

bool gOpen = false;
bool gReadsEvents = false;
std::vector<Pad> gPads;
// Directions held, over all pads: a direction is down while any pad holds it.
std::array<Held, 4> gHeld{};
std::array<float, 2> gStick{};  // the left stick's x and y (y down, as SDL gives it), -1..1, of the last pad that moved it

void Press(KeyCode key) { Input::FeedKeyDown(key); }

void SetHeld(size_t dir, bool dpad, bool stick) {
    Held& h = gHeld[dir];
    const bool was = h.dpad || h.stick;
    h.dpad = dpad;
    h.stick = stick;
    if (!was && (dpad || stick)) {
        Press(kDirections[dir]);
        h.next = Time::realtimeSinceStartup() + Gamepad::kRepeatDelay;
    }
}

void StickMoved() {
    const float x = gStick[0], y = gStick[1];
    const float t = Gamepad::kStickThreshold;
    // The stronger lean wins, so a diagonal push moves one way at a time.
    const bool horizontal = std::abs(x) >= std::abs(y);
    const bool up = !horizontal && y < -t, down = !horizontal && y > t;
    const bool left = horizontal && x < -t, right = horizontal && x > t;
    const bool on[4] = {up, down, left, right};
    for (size_t d = 0; d < 4; ++d) SetHeld(d, gHeld[d].dpad, on[d]);
}

void Add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Pad& p : gPads)
        if (p.id == id) return;  // the opening scan and its added event name the same pad
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("pad: cannot open pad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(c);
    gPads.push_back({id, c, name ? name : "pad"});
    Log::Info("pad: '{}' plugged in ({} now)", gPads.back().name, gPads.size());
}

void Remove(SDL_JoystickID id) {
    auto it = std::find_if(gPads.begin(), gPads.end(), [id](const Pad& p) { return p.id == id; });
    if (it == gPads.end()) return;
    Log::Info("pad: '{}' unplugged ({} left)", it->name, gPads.size() - 1);
    SDL_GameControllerClose(it->controller);
    gPads.erase(it);
    // What the pad held is let go; another pad still holding a direction keeps it by its next event.
    for (size_t d = 0; d < 4; ++d) SetHeld(d, false, false);
    gStick = {0, 0};
}

}  // namespace

bool Gamepad::Open(bool readsEvents) {
    gReadsEvents = readsEvents;
    if (gOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("pad: no game controllers: {}", SDL_GetError());
        return false;
    }
    gOpen = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Add(i);
    return true;
}

void Gamepad::Close() {
    if (!gOpen) return;
    for (Pad& p : gPads) SDL_GameControllerClose(p.controller);
    gPads.clear();
    gHeld = {};
    gStick = {0, 0};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gOpen = false;
}

bool Gamepad::IsOpen() { return gOpen; }

int Gamepad::count() { return static_cast<int>(gPads.size()); }

std::vector<std::string> Gamepad::names() {
    std::vector<std::string> out;
    for (const Pad& p : gPads) out.push_back(p.name);
    return out;
}

void Gamepad::HandleEvent(const SDL_Event& e) {
    if (!gOpen) return;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: Add(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Remove(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: SetHeld(0, down, gHeld[0].stick); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: SetHeld(1, down, gHeld[1].stick); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: SetHeld(2, down, gHeld[2].stick); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: SetHeld(3, down, gHeld[3].stick); break;
                case SDL_CONTROLLER_BUTTON_A: if (down) Press(KeyCode::Enter); break;
                case SDL_CONTROLLER_BUTTON_B: if (down) Press(KeyCode::Escape); break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: if (down) Press(KeyCode::ShoulderLeft); break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: if (down) Press(KeyCode::ShoulderRight); break;
                case SDL_CONTROLLER_BUTTON_START: if (down) Press(KeyCode::Start); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                gStick[e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1] = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
                StickMoved();
            }
            break;
        default: break;
    }
}

void Gamepad::Update() {
    if (!gOpen) return;
    if (gReadsEvents) {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) HandleEvent(e);
    }
    const float now = Time::realtimeSinceStartup();
    for (size_t d = 0; d < 4; ++d) {
        Held& h = gHeld[d];
        if ((h.dpad || h.stick) && now >= h.next) {
            Press(kDirections[d]);
            h.next = now + kRepeatEvery;
        }
    }
}

}  // namespace engine
