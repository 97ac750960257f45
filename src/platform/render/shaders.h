#pragma once
// The sources of the GL programs (all in shaders.cpp, so that what every source
// starts with is written in one place) and their compiling and linking.
#include <string>

namespace eng::render {

/// Compiles and links a vertex and a fragment shader; 0 with `error` set when either fails.
unsigned LinkProgram(const char* vs, const char* fs, std::string* error);
/// Lets the driver free what it keeps for compiling, once a batch of programs is linked.
void ReleaseShaderCompiler();

namespace shaders {

// Complete sources.
extern const char* const kMeshVs;   // lit and unlit materials
extern const char* const kFlatVs;   // large static surfaces, lit per vertex
extern const char* const kWorldVs;  // world quads: shadow blobs, particles
extern const char* const kWorldFs;
extern const char* const kLineVs;  // nets' strings
extern const char* const kLineFs;
extern const char* const kUiVs;     // canvas quads
extern const char* const kPostVs;   // the scene's picture brought to the window
extern const char* const kPostFs;   // ... smoothed
extern const char* const kCopyFs;   // ... plainly scaled
extern const char* const kFetchFs;  // ... copied texel for texel (of the target's size)

/// A material's fragment shader, with or without its picture: lit, lit per vertex
/// (large static surfaces), or unlit.
std::string MeshFs(bool textured);
std::string FlatFs(bool textured);
std::string UnlitFs(bool textured);
/// A canvas quad's fragment shader for `mode` (0 textured, 1 text, 2 shape), cut radially or not.
std::string UiFs(int mode, bool radial);

}  // namespace shaders

}  // namespace eng::render
