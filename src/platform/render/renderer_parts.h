#pragma once
// What the renderer's files share and nothing else uses.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/render/procedural.h"
#include "platform/scene/render_data.h"

namespace eng::render {

/// Describes interleaved float attributes 0, 1, 2, ... of the bound VAO and buffer.
void FloatAttributes(std::initializer_list<int> sizes);
/// Hands the memory freed by painting back to the system.
void GiveBackFreedMemory();
/// The levels below a picture, down to 1 x 1.
std::vector<Picture> MipChain(int w, int h, const uint8_t* rgba);
/// The key a material's picture is kept under (shared by name or per colour pair).
std::string MaterialKey(const Material& mat);
/// Appends a world quad (two triangles of x y z u v r g b a); uv: u0, v0 (top), u1, v1 (bottom).
void PushWorldQuad(std::vector<float>& out, const Vec3 corners[4], const Vec4& uv, const Color& c);

}  // namespace eng::render
