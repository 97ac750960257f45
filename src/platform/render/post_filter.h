#pragma once
// The pass that brings the 3D scene's picture to the window: a full-window
// triangle that samples the picture (scaled when it was drawn below the
// window's resolution) and, when smoothing, softens its hard edges by their
// contrast (a fast approximate anti-aliasing). On a software rasteriser this
// costs a small part of what multisampling costs, for a similar look.
#include <string>

namespace eng::render {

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
    /// Makes (when missing or of another size) and binds the smoothed picture's target.
    bool EnsureTarget(int w, int h);
    void FreeTarget();
    void Pass(unsigned program, unsigned texture, int width, int height);
    /// The plain scaling pass's program, linked on first use (0 if it cannot be).
    unsigned Copy();

    unsigned smooth_ = 0, copy_ = 0, vao_ = 0;
    int texelLoc_ = -1;
    // The smoothed picture of a scene drawn below the window's size, before scaling.
    unsigned fbo_ = 0, color_ = 0;
    int targetW_ = 0, targetH_ = 0;
};

}  // namespace eng::render
