#pragma once
// The pass that brings the 3D scene's picture to the window: a full-window
// triangle that samples the picture (scaled when it was drawn below the
// window's resolution) and, when smoothing, softens its hard edges by their
// contrast (a fast approximate anti-aliasing). On a software rasteriser this
// costs a small part of what multisampling costs, for a similar look.
#include <string>

namespace eng::render {

/// A scene's picture that, but for a rectangle, is the still layer's (see Renderer):
/// outside that rectangle its filtered picture is the layer's, made once per layer.
struct StillPart {
    unsigned texture = 0;                // the layer's picture
    unsigned long long generation = 0;   // changes whenever the layer is drawn anew
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // what was drawn over it, in the picture's pixels
};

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
    /// and depth testing off. With `still`, only its rectangle is filtered anew; the rest
    /// comes from the layer's filtered picture.
    void Draw(unsigned texture, int srcW, int srcH, int width, int height, bool smooth,
              const StillPart* still = nullptr);
    /// Frees the layer's filtered picture.
    void FreeStill();

private:
    /// Makes (when missing or of another size) and binds the smoothed picture's target.
    bool EnsureTarget(int w, int h);
    void FreeTarget();
    void Pass(unsigned program, unsigned texture, int width, int height);
    /// The whole picture, smoothed and scaled, into the framebuffer `target`.
    void Whole(unsigned texture, int srcW, int srcH, int width, int height, bool smooth,
               unsigned target);
    /// Copies the layer's filtered picture into `target`, then filters the rectangle anew.
    bool OverStill(unsigned texture, int srcW, int srcH, int width, int height,
                   const StillPart& still, unsigned target);
    unsigned LinkOnce(unsigned* program, const char* fs, const char* failure);
    /// The plain scaling pass's program, linked on first use (0 if it cannot be).
    unsigned Copy();
    /// The program that copies a picture of the target's own size, linked on first use.
    unsigned Fetch();

    unsigned smooth_ = 0, copy_ = 0, fetch_ = 0, vao_ = 0;
    // The smoothed picture of a scene drawn below the window's size, before scaling.
    unsigned fbo_ = 0, color_ = 0;
    int targetW_ = 0, targetH_ = 0;
    // The still layer's picture, smoothed and scaled to the window (see StillPart).
    unsigned stillFbo_ = 0, stillColor_ = 0;
    int stillW_ = 0, stillH_ = 0;
    unsigned long long stillGeneration_ = 0;
};

}  // namespace eng::render
