// The OpenGL entry points: libepoxy's on the desktop (OpenGL 3.3 core), WebGL 2 (OpenGL ES 3.0) in a
// browser page. The renderer uses only what both have.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
