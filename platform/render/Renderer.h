// The window and the renderer: one SDL window with an OpenGL 3.3 core context, or none (headless).
//
// Use from main:
//   engine::WindowConfig cfg = engine::WindowConfig::Defaults();   // 540 × 960, titled after the application
//   cfg.headless = options.headless;                               // no window, null renderer
//   cfg.offscreen = !options.screenshot.empty();                   // no visible window (no X needed)
//   if (!engine::Renderer::Init(cfg)) ...                          // logged; the game may go on headless
//   while (!engine::Engine::QuitRequested()) engine::Engine::Tick();  // input and drawing are frame hooks
//   engine::Renderer::Screenshot("shot.png");                      // the current frame as a PNG
//   engine::Renderer::Shutdown();
//
// Init adds the frame hooks: FramePhase::Events polls the window's events (quit, close, focus,
// resize, touches, mouse, keys) once per pass of the loop, suspended or not; FramePhase::Input runs
// the interface's event step (buttons); FramePhase::Render draws the
// cameras' views and the canvases and presents the frame. In headless mode the same hooks run,
// without a window: touches come only from ScriptedInput, nothing is drawn.
#pragma once

#include "platform/render/Letterbox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct WindowConfig {
    /// Window size in screen coordinates (the drawable may be larger on high-DPI displays).
    int width = 540;
    int height = 960;
    /// Empty: the application's title (Paths::AppTitle).
    std::string title;
    /// No window and no GL at all: the null renderer.
    bool headless = false;
    /// A GL context without a visible window (SDL's offscreen video driver): screenshots, tests, CI.
    bool offscreen = false;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    /// Put the window back where it was at the end of the last run (preference store).
    bool rememberPlacement = true;

    static WindowConfig Defaults() { return {}; }
};

/// Work of the last drawn frame.
struct FrameStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int triangles = 0;
    int uiQuads = 0;
};

class Renderer {
public:
    /// Makes the window and context (unless headless) and adds the input and render frame hooks.
    /// False when the window or a GL 3.3 core context cannot be made (logged); the hooks are then
    /// added in headless form so the loop still runs. Calling it again re-initialises.
    static bool Init(const WindowConfig& config);
    /// True when a window can be shown: an X11 or Wayland display on the desktop, always in a browser page.
    static bool HasDisplay();
    /// Closes the window and removes the hooks.
    static void Shutdown();
    /// True while a GL context exists.
    static bool HasContext();
    /// "OpenGL version | renderer" of the context, empty when headless.
    static std::string ContextDescription();

    /// Draws the current state of the world into an offscreen image of the drawing surface's size
    /// and writes it as a PNG. False (logged) when there is no GL context or the file cannot be written.
    static bool Screenshot(const std::string& path);
    /// Draws one frame to the window now (the render hook calls this); nothing with `offscreen`.
    static void RenderFrame();
    /// Draws the frame the way the window shows it (bars included) and reads it back from the
    /// window's own framebuffer, top row first, at the drawable's size. False without a window.
    /// Checks of the window's drawing path compare it with Screenshot's.
    static bool CaptureWindow(std::vector<unsigned char>& rgba, int& width, int& height);
    static FrameStats lastFrameStats();
    /// Where the game's picture sits in the window's drawable (all of it unless letterboxed).
    static PictureRect picture();
    /// Full screen on the window's display, or back to the window (remembered for the next run).
    static void ToggleFullscreen();
    static bool IsFullscreen();
    /// Writes the next frame to the pictures folder as <id>-<date>-<time>.png; its path, or "" on failure.
    static std::string ScreenshotToPictures();
    /// Waits until the GPU has finished the frames drawn so far (benchmarks).
    static void Finish();

    /// Makes a window-less GL context of the given size when none exists (tests, benchmarks);
    /// uses SDL's offscreen driver. False when no context can be made.
    static bool EnsureOffscreenContext(int width = 540, int height = 960);
};

}  // namespace engine
