#pragma once
// The pass that brings the 3D scene's picture to the window: a full-window
// triangle that samples the picture (scaled when it was drawn below the
// window's resolution) and, when smoothing, softens its hard edges by their
// contrast (a fast approximate anti-aliasing). On a software rasteriser this
// costs a small part of what multisampling costs, for a similar look.
#include <string>

namespace eng::render {

/// Compiles and links a vertex and a fragment shader; 0 with `error` set when either fails.
unsigned LinkProgram(const char* vs, const char* fs, std::string* error);

class PostFilter {
public:
    PostFilter() = default;
    ~PostFilter();
    PostFilter(const PostFilter&) = delete;
    PostFilter& operator=(const PostFilter&) = delete;

    /// Compiles the pass; needs a current GL 3.3 context. False with `error` set otherwise.
    bool Init(std::string* error);
    /// Draws `texture` (a picture of srcW x srcH) over the whole bound framebuffer of
    /// width x height: smoothed when `smooth`, plainly scaled otherwise. Leaves blending
    /// and depth testing off.
    void Draw(unsigned texture, int srcW, int srcH, int width, int height, bool smooth);

private:
    unsigned program_ = 0, copy_ = 0, vao_ = 0;
    int texelLoc_ = -1, sceneLoc_ = -1;
};

}  // namespace eng::render
