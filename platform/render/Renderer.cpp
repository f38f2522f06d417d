// The SDL window, the GL context and the frame hooks that poll input and draw.
#include "platform/render/Renderer.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Hotkeys.h"
#include "platform/input/Input.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Screen.h"

#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace engine {

namespace {

// The window and its context are made and destroyed together: MakeContext sets both, and
// DestroyContext puts both back to null. Null gWindow is how the helpers below tell that there is
// nothing to measure, poll or present.
SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
// Zero stands for "not added" in both hook handles. AddHooks tests for it before adding, and
// Shutdown sets it again after removing, so a second Init does not stack a second hook.
int gRenderHook = 0;
int gEventsHook = 0;
FrameStats gStats;
// The settings of the latest Init. EnsureOffscreenContext works from a local WindowConfig and
// leaves this one alone.
WindowConfig gConfig;

// The window's drawable in pixels, and where the game's picture sits in it.
int gDrawableW = 0, gDrawableH = 0;
// Drawing and input both depend on this rectangle: DrawWindowFrame places the picture by it and
// the pointer events are mapped through it. UpdateScreenSize changes it together with the drawable
// size, so what is seen and what is touched agree.
PictureRect gPicture;

// Comparing sizes is enough: a picture as large as the drawable leaves no room for bars.
bool Letterboxed() { return gPicture.width != gDrawableW || gPicture.height != gDrawableH; }

// Measures the drawable, fits the picture into it and hands the picture's size, not the window's,
// to Screen. It must run after anything that may change the window's size: MakeContext, the resize
// events and ToggleFullscreen call it.
void UpdateScreenSize() {
    if (!gWindow) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    // A resize can arrive as two window events, and each one leads here. Comparing with the stored
    // size keeps the second from writing the same log line again.
    const bool changed = w != gDrawableW || h != gDrawableH;
    gDrawableW = w;
    gDrawableH = h;
    // Offscreen pictures are made at the size asked for; a window keeps the 9:16 shape unless told not to.
    const bool letterbox = !gConfig.offscreen && Settings::Get("window_letterbox") != "off";
    gPicture = letterbox ? Letterbox::Fit(w, h) : PictureRect{0, 0, w, h};
    if (changed && !gConfig.offscreen) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(gWindow, &ww, &wh);
        Log::Info("window: {} x {} drawable pixels ({} x {} window), picture {} x {} at ({}, {})", w, h, ww, wh, gPicture.width,
                  gPicture.height, gPicture.x, gPicture.y);
    }
    Screen::SetSize(gPicture.width, gPicture.height);
    float ddpi = 0;
    // SDL returns 0 on success. When the display cannot tell its density, the value Screen already
    // holds stays.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(gWindow), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
}

// A window point (screen coordinates, y down) as a point of the game's picture (pixels, y up).
Vector2 WindowToPicture(int x, int y, int windowW, int windowH) {
    // Mouse events come in window units while the picture is measured in drawable pixels, and the
    // two differ on high-DPI displays. With a 540-wide window and a 1080-wide drawable, x = 270
    // becomes 540. The max keeps a window size of 0 from dividing by zero.
    const float px = static_cast<float>(x) * static_cast<float>(gDrawableW) / static_cast<float>(std::max(windowW, 1));
    // Turns the axis over as well as scaling it. With a window 960 high and a drawable of 1920, y
    // = 0 at the top gives 1920 and y = 960 at the bottom gives 0.
    const float py = static_cast<float>(gDrawableH) - static_cast<float>(y) * static_cast<float>(gDrawableH) / static_cast<float>(std::max(windowH, 1));
    return Letterbox::ToPicture(gPicture, {px, py});
}

// Translates physical key positions (scancodes) into the engine's key codes; a key without a case
// is dropped. Only presses come through here, since PumpEvents does not handle key releases. A new
// key needs a case here, and one in Repeats if holding it should count again.
void FeedKey(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_ESCAPE:
        // The back key of a device or keyboard shares Escape's code, so the game handles both in
        // one place.
        case SDL_SCANCODE_AC_BACK: Input::FeedKeyDown(KeyCode::Escape); break;
        case SDL_SCANCODE_SPACE: Input::FeedKeyDown(KeyCode::Space); break;
        case SDL_SCANCODE_M: Input::FeedKeyDown(KeyCode::M); break;
        case SDL_SCANCODE_F3: Input::FeedKeyDown(KeyCode::F3); break;
        case SDL_SCANCODE_F5: Input::FeedKeyDown(KeyCode::F5); break;
        case SDL_SCANCODE_F11: Input::FeedKeyDown(KeyCode::F11); break;
        case SDL_SCANCODE_F12: Input::FeedKeyDown(KeyCode::F12); break;
        case SDL_SCANCODE_RETURN:
        // Alt with Enter is reported as F11 and not as Enter, so the combination does not also
        // confirm whatever has the focus.
        case SDL_SCANCODE_KP_ENTER: Input::FeedKeyDown(key.mod & KMOD_ALT ? KeyCode::F11 : KeyCode::Enter); break;
        case SDL_SCANCODE_UP: Input::FeedKeyDown(KeyCode::Up); break;
        case SDL_SCANCODE_DOWN: Input::FeedKeyDown(KeyCode::Down); break;
        case SDL_SCANCODE_LEFT: Input::FeedKeyDown(KeyCode::Left); break;
        case SDL_SCANCODE_RIGHT: Input::FeedKeyDown(KeyCode::Right); break;
        // Shift is folded into the key code here, because FeedKeyDown gets no modifier state.
        case SDL_SCANCODE_TAB: Input::FeedKeyDown(key.mod & KMOD_SHIFT ? KeyCode::ShiftTab : KeyCode::Tab); break;
        case SDL_SCANCODE_PAGEUP: Input::FeedKeyDown(KeyCode::ShoulderLeft); break;
        case SDL_SCANCODE_PAGEDOWN: Input::FeedKeyDown(KeyCode::ShoulderRight); break;
        default: break;
    }
}

// Keys that repeat while held: the focus walks on.
bool Repeats(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_TAB: return true;
        default: return false;
    }
}

// The window's place and size are kept in the preference store between runs.
constexpr const char* kPrefWindowX = "window_x";
constexpr const char* kPrefWindowY = "window_y";
constexpr const char* kPrefWindowW = "window_w";
constexpr const char* kPrefWindowH = "window_h";
constexpr const char* kPrefFullscreen = "window_fullscreen";

// A remembered rectangle is used only when it still fits on one of the displays (a monitor may be gone).
bool FitsOnADisplay(int x, int y, int w, int h) {
    // Refuses a tiny or empty rectangle, such as one read from zeroed preferences, before any
    // display is asked.
    if (w < 200 || h < 200) return false;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d;
        // The usable area leaves out task bars and docks. The full bounds are the fallback when it
        // cannot be had, and a display that reports neither is passed over.
        if (SDL_GetDisplayUsableBounds(i, &d) != 0 && SDL_GetDisplayBounds(i, &d) != 0) continue;
        // The window may hang over an edge as long as a piece of its top strip can still be
        // grabbed. For a 540-wide window on a 1920 x 1080 display at (0, 0), x may run from -460
        // to 1840 and y from -10 to 1040.
        const bool titleVisible = x + 80 <= d.x + d.w && x + w - 80 >= d.x && y >= d.y - 10 && y + 40 <= d.y + d.h;
        if (titleVisible && w <= d.w && h <= d.h) return true;
    }
    return false;
}

// Runs once the window exists and before MakeContext measures it, so the first picture is fitted
// to the restored size.
void RestorePlacement() {
    if (!gWindow || gConfig.offscreen || !gConfig.rememberPlacement) return;
    if (Prefs::HasKey(kPrefWindowW)) {
        const int x = static_cast<int>(Prefs::GetInt(kPrefWindowX)), y = static_cast<int>(Prefs::GetInt(kPrefWindowY));
        const int w = static_cast<int>(Prefs::GetInt(kPrefWindowW)), h = static_cast<int>(Prefs::GetInt(kPrefWindowH));
        // When the test fails, the window keeps the centred place and the configured size it was
        // created with.
        if (FitsOnADisplay(x, y, w, h)) {
            SDL_SetWindowSize(gWindow, w, h);
            SDL_SetWindowPosition(gWindow, x, y);
        } else {
            Log::Info("window: the remembered place {} x {} at ({}, {}) is off every display; centred instead", w, h, x, y);
        }
    }
    // Kept outside the rectangle's block, so full screen comes back even if the rectangle is
    // missing or refused. It follows the resize, so the window already has its ordinary size when
    // it goes full screen.
    if (Prefs::GetInt(kPrefFullscreen) != 0) SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Needs a live window to ask, which is why Shutdown calls it before anything is torn down.
void RememberPlacement() {
    if (!gWindow || gConfig.offscreen || !gConfig.rememberPlacement) return;
    // SDL's desktop full screen value contains the plain full screen bit too, so a nonzero overlap
    // covers both kinds.
    const bool fullscreen = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Prefs::SetInt(kPrefFullscreen, fullscreen ? 1 : 0);
    // In full screen the window has the display's size. Saving that would lose the ordinary
    // rectangle, so only the flag is written and the older numbers stay.
    if (!fullscreen) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(gWindow, &x, &y);
        SDL_GetWindowSize(gWindow, &w, &h);
        Prefs::SetInt(kPrefWindowX, x);
        Prefs::SetInt(kPrefWindowY, y);
        Prefs::SetInt(kPrefWindowW, w);
        Prefs::SetInt(kPrefWindowH, h);
    }
    if (!Prefs::Save()) Log::Warning("window: its place could not be remembered");
}

// Empties SDL's queue once per pass and passes each event on to the engine, Input or Gamepad.
// Pointer positions are turned into picture coordinates here, so Input sees one coordinate system
// for mouse and fingers.
void PumpEvents() {
    if (!gWindow) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(gWindow, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Engine::Quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreenSize();
                // An exposed window may have lost its contents, and a resized one needs a new
                // picture, even when the game itself has nothing new to draw.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Engine::RequestRedraw();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) Engine::Quit();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    const bool away = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
                    // The second test lets only a real change through, so a repeated focus event
                    // neither suspends twice nor logs twice. Engine and audio are switched
                    // together to keep sound and game in step.
                    if (Settings::Get("pause_on_focus_loss") != "off" && Engine::suspended() != away) {
                        Engine::SetSuspended(away);
                        Audio::SetSuspended(away);
                        Log::Info(away ? "window: in the background, the game waits" : "window: back in front, the game goes on");
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touch screens also send made-up mouse events; the finger events already count.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::FeedPointer(e.type == SDL_MOUSEBUTTONDOWN ? Input::PointerEvent::Down : Input::PointerEvent::Up, 0,
                                   WindowToPicture(e.button.x, e.button.y, ww, wh));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedPointer(Input::PointerEvent::Move, 0, WindowToPicture(e.motion.x, e.motion.y, ww, wh));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions arrive as fractions of the window, so they are scaled by the
                // drawable directly and skip WindowToPicture. A touch at y = 0.25 on a drawable
                // 1920 high lies 1440 pixels above the bottom edge.
                const auto kind = e.type == SDL_FINGERDOWN ? Input::PointerEvent::Down
                                  : e.type == SDL_FINGERUP ? Input::PointerEvent::Up
                                                           : Input::PointerEvent::Move;
                // Finger ids of the device are large numbers; the mouse keeps 0, fingers count from 1.
                Input::FeedPointer(kind, Input::FingerIdFor(static_cast<int64_t>(e.tfinger.fingerId), kind == Input::PointerEvent::Up),
                                   Letterbox::ToPicture(gPicture, Vector2(e.tfinger.x * static_cast<float>(gDrawableW),
                                                                          (1.0f - e.tfinger.y) * static_cast<float>(gDrawableH))));
                break;
            }
            case SDL_KEYDOWN:
                // A held key sends repeated key-down events. They are let through just for the
                // focus keys; otherwise holding F11 would flip full screen again and again.
                if (!e.key.repeat || Repeats(e.key.keysym)) FeedKey(e.key.keysym);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: Gamepad::HandleEvent(e); break;
            case SDL_MOUSEWHEEL: {
                // Some systems report the wheel with its sign reversed and mark it as flipped;
                // multiplying by -1 undoes that. A purely sideways turn has y = 0 and is not
                // passed on.
                const float turns = static_cast<float>(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                if (turns != 0) Input::FeedScroll(turns);
                break;
            }
            default: break;
        }
    }
}

// Called by Init after the window has been made or has failed, because what gets installed depends
// on gWindow. Without a window there is no event hook, but the render hook is still added and
// RenderFrame returns at once.
void AddHooks() {
    Input::Install();
    if (gWindow && !gConfig.offscreen) {
        Hotkeys::Install();
        Gamepad::Open(false);  // the window's pump below hands the pads' events over
    }
    // The window's events are read at the top of every pass of the loop, also while the game is
    // suspended, so focus back and the close request are always seen.
    if (gWindow && !gEventsHook) gEventsHook = Engine::AddFrameHook(FramePhase::Events, PumpEvents);
    if (!gRenderHook) gRenderHook = Engine::AddFrameHook(FramePhase::Render, [] { Renderer::RenderFrame(); });
}

// Builds video, window, context and GL device in that order. A failure after the context exists
// returns false with window and context still in place, so each caller runs DestroyContext on
// false.
bool MakeContext(const WindowConfig& cfg) {
    // SDL picks its video driver when the subsystem starts, so the hint has to come first. A
    // driver named in the environment takes precedence.
    if (cfg.offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error("window: cannot start video: {}", SDL_GetError());
            return false;
        }
    }
    // The GL library (and through it the driver) stays loaded for the rest of the process, whatever
    // windows come and go: a driver unloaded at the last window would strand the blocks it keeps for
    // its own lifetime, and the video subsystem stays up for the same reason.
    static bool glPinned = false;
    if (!glPinned) {
        glPinned = SDL_GL_LoadLibrary(nullptr) == 0;
        if (!glPinned) Log::Warning("window: cannot load the GL library: {}", SDL_GetError());
    }
#ifdef __EMSCRIPTEN__
    // A browser page: WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // SDL reads these attributes while it creates the window and the context; set later they would
    // have no effect on this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (cfg.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.offscreen) flags |= SDL_WINDOW_HIDDEN;
    const std::string& title = cfg.title.empty() ? Paths::AppTitle() : cfg.title;
    gWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height, flags);
    if (!gWindow) {
        Log::Error("window: cannot create the window: {}", SDL_GetError());
        return false;
    }
    gContext = SDL_GL_CreateContext(gWindow);
    if (!gContext) {
        Log::Error("window: no OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(gWindow, gContext);
    // With vertical sync the swap paces the loop; without it (or offscreen) the loop sleeps to each step.
    const bool vsync = !cfg.offscreen && cfg.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Covers both cases, sync not wanted and sync refused by the driver. The engine is then told
    // which of the two paces the loop.
    if (!vsync) SDL_GL_SetSwapInterval(0);
    Engine::SetDisplayPaced(vsync);
    // The icon: a small castle drawn here, so the window needs no image file.
    static std::vector<uint32_t> icon(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The shapes are painted in order and the later ones win: wall and battlements, then
            // the gate, then the ground from row 28 down. The merlons take every second block of
            // four columns, so x = 4 to 7, 12 to 15 and 20 to 23. Pixels left at 0 stay
            // transparent.
            const bool wall = y >= 12 && x >= 4 && x < 28;
            const bool merlon = y >= 6 && y < 12 && (x >= 4 && x < 28) && ((x - 4) / 4) % 2 == 0;
            const bool gate = y >= 20 && x >= 13 && x < 19;
            uint32_t c = 0;
            if (wall || merlon) c = 0xFF8A8F9Au;
            if (gate) c = 0xFF3B2A1Eu;
            if (y >= 28) c = 0xFF4C9A3Cu;
            icon[static_cast<size_t>(y * 32 + x)] = c;
        }
    // The surface borrows the vector's memory and does not copy it, so the pixels must outlive the
    // surface. SDL_SetWindowIcon takes its own copy, which is why the surface can be freed right
    // after.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceFrom(icon.data(), 32, 32, 32, 32 * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)) {
        SDL_SetWindowIcon(gWindow, s);
        SDL_FreeSurface(s);
    }
#ifndef __EMSCRIPTEN__
    // epoxy packs the version as ten times the major number plus the minor one, so 3.3 reads as 33
    // and a 3.2 context, 32, is refused.
    if (epoxy_gl_version() < 33) {
        Log::Error("window: OpenGL {} is too old, 3.3 is needed", epoxy_gl_version());
        return false;
    }
#endif
    // The order matters: the place is restored, the resulting drawable is measured, and the GL
    // device is then set up on the context made current above.
    RestorePlacement();
    UpdateScreenSize();
    return gl::InitDevice();
}

// Works from whatever stage MakeContext reached, and does nothing when called twice. The device
// goes first because its GL objects can only be deleted while the context lives, and the context
// goes before its window.
void DestroyContext() {
    if (gContext) {
        gl::ShutdownDevice();
        SDL_GL_DeleteContext(gContext);
        gContext = nullptr;
    }
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
}

// The frame as the window shows it, into the window's back buffer: the picture, and bars around it
// when the window has another shape.
void DrawWindowFrame() {
    // With bars, the picture is drawn into an offscreen target and then placed at its position in
    // the window. If that target cannot be bound, the frame is drawn straight into the window's
    // buffer, at the picture's size because Screen holds that size.
    if (Letterboxed() && gl::BindOffscreenTarget(gPicture.width, gPicture.height)) {
        gStats = gl::DrawFrame(gPicture.width, gPicture.height);
        gl::PresentOffscreenTarget(gPicture.width, gPicture.height, gDrawableW, gDrawableH, gPicture.x, gPicture.y);
    } else {
        gl::BindDefaultTarget();
        gStats = gl::DrawFrame(Screen::width(), Screen::height());
    }
}

}  // namespace

bool Renderer::HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
#endif
}

bool Renderer::Init(const WindowConfig& config) {
    // Must come before gConfig is replaced: Shutdown saves the old window's placement, and whether
    // it may do so is decided by the old settings.
    Shutdown();
    gConfig = config;
    Screen::SetSize(config.width, config.height);
    bool ok = true;
    if (!config.headless) {
        ok = MakeContext(config);
        if (!ok) {
            DestroyContext();
            // MakeContext may already have set Screen to the failed window's size, so the size
            // asked for is put back for the headless run.
            Screen::SetSize(config.width, config.height);
        } else {
            Log::Info("window: {} ({} x {} pixels)", ContextDescription(), Screen::width(), Screen::height());
        }
    }
    // Set from the context that really exists and not from config.headless, so a failed window
    // also switches the engine to headless.
    Engine::SetHeadless(!HasContext());
    AddHooks();
    return ok;
}

// The placement is read while the window still exists, and the hooks are removed before the
// context they draw with. Every step copes with nothing being there, so Init can call this on a
// first start.
void Renderer::Shutdown() {
    RememberPlacement();
    Gamepad::Close();
    if (gEventsHook) Engine::RemoveFrameHook(gEventsHook);
    gEventsHook = 0;
    Engine::SetDisplayPaced(false);
    if (gRenderHook) Engine::RemoveFrameHook(gRenderHook);
    gRenderHook = 0;
    DestroyContext();
}

bool Renderer::HasContext() { return gContext != nullptr && gl::DeviceReady(); }

std::string Renderer::ContextDescription() {
    if (!HasContext()) return {};
    return std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " | " + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

bool Renderer::EnsureOffscreenContext(int width, int height) {
    // A context that already exists is kept as it is, and the width and height asked for then have
    // no effect.
    if (HasContext()) return true;
    WindowConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.offscreen = true;
    cfg.resizable = false;
    cfg.highDpi = false;
    const bool ok = MakeContext(cfg);
    if (!ok) {
        DestroyContext();
        Screen::SetSize(width, height);
    }
    return ok;
}

void Renderer::RenderFrame() {
    if (!HasContext()) return;
    // Nothing is shown offscreen: Screenshot draws the frame it writes, so the frames before it cost nothing.
    if (gConfig.offscreen || !gWindow) return;
    DrawWindowFrame();
    SDL_GL_SwapWindow(gWindow);
    // How long a start takes to show the game (bench_ProcessStart waits for this line): the first
    // picture after a step, the start scene's; the pass before the first step shows only the clear colour.
    static bool shown = false;
    // The flag is static, so the line is logged once per process, even when Init makes a new
    // window later.
    if (!shown && Time::frameCount() > 0) {
        shown = true;
        Log::Info("window: the first frame is on the screen");
    }
}

bool Renderer::CaptureWindow(std::vector<unsigned char>& rgba, int& width, int& height) {
    if (!HasContext() || gConfig.offscreen || !gWindow) return false;
    // Draws afresh and reads before any swap, because the back buffer's contents are undefined
    // once it has been swapped. The three outputs are left untouched when the function returns
    // false.
    DrawWindowFrame();
    width = gDrawableW;
    height = gDrawableH;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    gl::BindDefaultTarget();
    gl::ReadPixels(width, height, rgba.data());
    return true;
}

bool Renderer::Screenshot(const std::string& path) {
    if (!HasContext()) {
        Log::Error("screenshot {}: no GL context", path);
        return false;
    }
    // Screen holds the picture's size, so the image has no bars, unlike what CaptureWindow
    // returns.
    const int w = Screen::width(), h = Screen::height();
    if (!gl::BindOffscreenTarget(w, h)) {
        Log::Error("screenshot {}: offscreen target incomplete", path);
        gl::BindDefaultTarget();
        return false;
    }
    gStats = gl::DrawFrame(w, h);
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    gl::ReadPixels(w, h, px.data());
    // The default target is bound again on the way out, here and on the failed path above, so
    // later drawing does not land in the offscreen image.
    gl::BindDefaultTarget();
    // Written opaque: the alpha channel of the target is meaningless to image viewers.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("screenshot {}: cannot write the file", path);
        return false;
    }
    return true;
}

// Window frames, captures and screenshots all overwrite these numbers, so read them right after
// the frame of interest.
FrameStats Renderer::lastFrameStats() { return gStats; }

PictureRect Renderer::picture() { return gPicture; }

bool Renderer::IsFullscreen() { return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Renderer::ToggleFullscreen() {
    if (!gWindow || gConfig.offscreen) return;
    const bool toFull = !IsFullscreen();
    // A refused switch returns before the preference is written, so the next start does not try a
    // mode that never took effect.
    if (SDL_SetWindowFullscreen(gWindow, toFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("window: cannot switch full screen: {}", SDL_GetError());
        return;
    }
    // Measured at once, so a frame drawn before the resize event is polled already has the right
    // size.
    UpdateScreenSize();
    Prefs::SetInt(kPrefFullscreen, toFull ? 1 : 0);
    Prefs::Save();
}

std::string Renderer::ScreenshotToPictures() {
    const std::string dir = Paths::PicturesDir();
    if (!Paths::EnsureDir(dir)) {
        Log::Error("screenshot: cannot make the folder {}", dir);
        return {};
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = dir + "/" + Paths::AppId() + "-" + stamp;
    std::string path = base + ".png";
    // The stamp counts whole seconds, so two shots within one second would share a name. The
    // second becomes "-2", the third "-3", and no existing picture is overwritten.
    for (int n = 2; Paths::Exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
    if (!Screenshot(path)) return {};
    Log::Info("screenshot written to {}", path);
    return path;
}

void Renderer::Finish() {
    // glFinish needs a current context, so without one this returns at once.
    if (HasContext()) glFinish();
}

}  // namespace engine
