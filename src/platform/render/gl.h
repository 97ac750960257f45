#pragma once
// OpenGL entry points: 3.3 core on the desktop, where Mesa's libGL exports every
// core function, so the prototypes are used directly instead of a loader; OpenGL
// ES 3.0 (WebGL 2) on the web, whose functions are the same ones the renderer uses.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace eng::render {

/// The first lines of every shader: the shaders are written for GLSL 3.30 core,
/// which GLSL ES 3.00 reads the same with default precisions given.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslPrelude = "#version 330 core\n";
#endif

}  // namespace eng::render
