// Size of the drawing surface in pixels: the window's drawable, or the configured size when headless.
#pragma once

namespace engine {

class Screen {
public:
    /// Width of the drawing surface in pixels (540 by default).
    static int width() { return sWidth; }
    /// Height of the drawing surface in pixels (960 by default).
    static int height() { return sHeight; }
    /// Pixels per inch reported by the display; 160 when unknown or headless.
    static float dpi() { return sDpi; }
    /// Engine: the renderer sets the size when the window is made or resized.
    static void SetSize(int w, int h) {
        sWidth = w > 0 ? w : 1;
        sHeight = h > 0 ? h : 1;
    }
    static void SetDpi(float d) { sDpi = d > 0 ? d : 160.0f; }

private:
    static inline int sWidth = 540;
    static inline int sHeight = 960;
    static inline float sDpi = 160.0f;
};

}  // namespace engine
