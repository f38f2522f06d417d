// The SDL window, the GL context and the frame hooks that poll input and draw.
#include "platform/render/Renderer.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Screen.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <vector>

namespace engine {

namespace {

SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
bool gOwnsVideo = false;
int gRenderHook = 0;
FrameStats gStats;
WindowConfig gConfig;

void UpdateScreenSize() {
    if (!gWindow) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    Screen::SetSize(w, h);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(gWindow), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
}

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
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touch screens also send made-up mouse events; the finger events already count.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::FeedPointer(e.type == SDL_MOUSEBUTTONDOWN ? Input::PointerEvent::Down : Input::PointerEvent::Up, 0,
                                   Vector2(static_cast<float>(e.button.x) * static_cast<float>(Screen::width()) / static_cast<float>(ww),
                                           static_cast<float>(Screen::height()) - static_cast<float>(e.button.y) * static_cast<float>(Screen::height()) / static_cast<float>(wh)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedPointer(Input::PointerEvent::Move, 0,
                                   Vector2(static_cast<float>(e.motion.x) * static_cast<float>(Screen::width()) / static_cast<float>(ww),
                                           static_cast<float>(Screen::height()) - static_cast<float>(e.motion.y) * static_cast<float>(Screen::height()) / static_cast<float>(wh)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const auto kind = e.type == SDL_FINGERDOWN ? Input::PointerEvent::Down
                                  : e.type == SDL_FINGERUP ? Input::PointerEvent::Up
                                                           : Input::PointerEvent::Move;
                // Finger ids of the device are large numbers; the mouse keeps 0, fingers count from 1.
                Input::FeedPointer(kind, Input::FingerIdFor(static_cast<int64_t>(e.tfinger.fingerId), kind == Input::PointerEvent::Up),
                                   Vector2(e.tfinger.x * static_cast<float>(Screen::width()), (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())));
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    Input::FeedKeyDown(KeyCode::Escape);
                break;
            default: break;
        }
    }
}

void AddHooks() {
    Input::Install();
    Input::SetEventPump(gWindow ? &PumpEvents : nullptr);
    if (!gRenderHook) gRenderHook = Engine::AddFrameHook(FramePhase::Render, [] { Renderer::RenderFrame(); });
}

bool MakeContext(const WindowConfig& cfg) {
    if (cfg.offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error("window: cannot start video: {}", SDL_GetError());
            return false;
        }
        gOwnsVideo = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (cfg.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.offscreen) flags |= SDL_WINDOW_HIDDEN;
    gWindow = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height, flags);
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
    if (!vsync) SDL_GL_SetSwapInterval(0);
    Engine::SetDisplayPaced(vsync);
    // The icon: a small castle drawn here, so the window needs no image file.
    static std::vector<uint32_t> icon(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool wall = y >= 12 && x >= 4 && x < 28;
            const bool merlon = y >= 6 && y < 12 && (x >= 4 && x < 28) && ((x - 4) / 4) % 2 == 0;
            const bool gate = y >= 20 && x >= 13 && x < 19;
            uint32_t c = 0;
            if (wall || merlon) c = 0xFF8A8F9Au;
            if (gate) c = 0xFF3B2A1Eu;
            if (y >= 28) c = 0xFF4C9A3Cu;
            icon[static_cast<size_t>(y * 32 + x)] = c;
        }
    if (SDL_Surface* s = SDL_CreateRGBSurfaceFrom(icon.data(), 32, 32, 32, 32 * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)) {
        SDL_SetWindowIcon(gWindow, s);
        SDL_FreeSurface(s);
    }
    if (epoxy_gl_version() < 33) {
        Log::Error("window: OpenGL {} is too old, 3.3 is needed", epoxy_gl_version());
        return false;
    }
    UpdateScreenSize();
    return gl::InitDevice();
}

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
    if (gOwnsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gOwnsVideo = false;
    }
}

}  // namespace

bool Renderer::Init(const WindowConfig& config) {
    Shutdown();
    gConfig = config;
    Screen::SetSize(config.width, config.height);
    bool ok = true;
    if (!config.headless) {
        ok = MakeContext(config);
        if (!ok) {
            DestroyContext();
            Screen::SetSize(config.width, config.height);
        } else {
            Log::Info("window: {} ({} x {} pixels)", ContextDescription(), Screen::width(), Screen::height());
        }
    }
    Engine::SetHeadless(!HasContext());
    AddHooks();
    return ok;
}

void Renderer::Shutdown() {
    Input::SetEventPump(nullptr);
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
    gl::BindDefaultTarget();
    gStats = gl::DrawFrame(Screen::width(), Screen::height());
    SDL_GL_SwapWindow(gWindow);
}

bool Renderer::Screenshot(const std::string& path) {
    if (!HasContext()) {
        Log::Error("screenshot {}: no GL context", path);
        return false;
    }
    const int w = Screen::width(), h = Screen::height();
    if (!gl::BindOffscreenTarget(w, h)) {
        Log::Error("screenshot {}: offscreen target incomplete", path);
        gl::BindDefaultTarget();
        return false;
    }
    gStats = gl::DrawFrame(w, h);
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    gl::ReadPixels(w, h, px.data());
    gl::BindDefaultTarget();
    // Written opaque: the alpha channel of the target is meaningless to image viewers.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("screenshot {}: cannot write the file", path);
        return false;
    }
    return true;
}

FrameStats Renderer::lastFrameStats() { return gStats; }

void Renderer::Finish() {
    if (HasContext()) glFinish();
}

}  // namespace engine
