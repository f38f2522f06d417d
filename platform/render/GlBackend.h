// The OpenGL 3.3 drawing code behind Renderer: shaders, GPU copies of meshes and textures, and the
// passes of a frame. Internal to platform/render; no GL type appears here.
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

struct UiDrawList;

namespace gl {

/// Compiles the shaders and makes the shared buffers; needs a current context. False when a shader fails.
bool InitDevice();
/// Drops every GPU object (the context is about to go).
void ShutdownDevice();
bool DeviceReady();

/// Draws the world through every enabled camera, then the interface, into the framebuffer that is
/// bound, of the given pixel size.
FrameStats DrawFrame(int width, int height);

/// Offscreen target of the given size: binds it for drawing.
bool BindOffscreenTarget(int width, int height);
/// Reads the bound framebuffer into rgba (top row first).
void ReadPixels(int width, int height, unsigned char* rgba);
void BindDefaultTarget();
/// Clears the window to black and copies the offscreen target (srcW x srcH) into the window at
/// (dstX, dstY), pixel for pixel: the letterboxed picture.
void PresentOffscreenTarget(int srcW, int srcH, int windowW, int windowH, int dstX, int dstY);

}  // namespace gl
}  // namespace engine
