#include "platform/render/post_filter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/shaders.h"

namespace eng::render {

PostFilter::~PostFilter() {
    FreeTarget();
    FreeStill();
    if (smooth_) glDeleteProgram(smooth_);
    if (copy_) glDeleteProgram(copy_);
    if (fetch_) glDeleteProgram(fetch_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PostFilter::Init(std::string* error) {
    smooth_ = LinkProgram(shaders::kPostVs, shaders::kPostFs, error);
    if (!smooth_) return false;
    glUseProgram(smooth_);
    glUniform1i(glGetUniformLocation(smooth_, "uScene"), 0);
    glGenVertexArrays(1, &vao_);
    // The still part's copy is linked with the others, though only a resting scene needs
    // it: linked at the first rest, it would bring the compiler's tables (megabytes, see
    // ReleaseShaderCompiler) back in the middle of a game.
    Fetch();
    return true;
}

// Links one of the pass's programs when first needed (0 if it cannot be): each
// costs the driver half a megabyte, and a window may never need it.
unsigned PostFilter::LinkOnce(unsigned* program, const char* fs, const char* failure) {
    if (!*program) {
        std::string error;
        *program = LinkProgram(shaders::kPostVs, fs, &error);
        ReleaseShaderCompiler();
        if (!*program) {
            Log::Error(failure + error);
            return 0;
        }
        glUseProgram(*program);
        glUniform1i(glGetUniformLocation(*program, "uScene"), 0);
    }
    return *program;
}

// A window that shows the scene at its own size, smoothed, never scales it.
unsigned PostFilter::Copy() {
    return LinkOnce(&copy_, shaders::kCopyFs, "the scene cannot be scaled to the window: ");
}

unsigned PostFilter::Fetch() {
    return LinkOnce(&fetch_, shaders::kFetchFs, "the scene's still part cannot be copied: ");
}

void PostFilter::FreeTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    fbo_ = color_ = 0;
    targetW_ = targetH_ = 0;
}

bool PostFilter::EnsureTarget(int w, int h) {
    if (fbo_ && w == targetW_ && h == targetH_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    FreeTarget();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    targetW_ = w;
    targetH_ = h;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void PostFilter::Pass(unsigned program, unsigned texture, int width, int height) {
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostFilter::FreeStill() {
    if (stillFbo_) glDeleteFramebuffers(1, &stillFbo_);
    if (stillColor_) glDeleteTextures(1, &stillColor_);
    stillFbo_ = stillColor_ = 0;
    stillW_ = stillH_ = 0;
    stillGeneration_ = 0;
}

void PostFilter::Draw(unsigned texture, int srcW, int srcH, int width, int height, bool smooth,
                      const StillPart* still) {
    if (!smooth_) return;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    srcW = std::max(srcW, 1), srcH = std::max(srcH, 1);
    width = std::max(width, 1), height = std::max(height, 1);
    int target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (!(smooth && still && still->texture &&
          OverStill(texture, srcW, srcH, width, height, *still, static_cast<unsigned>(target)))) {
        if (!still) FreeStill();
        Whole(texture, srcW, srcH, width, height, smooth, static_cast<unsigned>(target));
    }
    glBindVertexArray(0);
}

void PostFilter::Whole(unsigned texture, int srcW, int srcH, int width, int height, bool smooth,
                       unsigned target) {
    if (smooth && (srcW != width || srcH != height)) {
        // The edges are found texel by texel at the picture's own size; the
        // smoothed picture is then scaled like a plain one.
        if (EnsureTarget(srcW, srcH)) {
            Pass(smooth_, texture, srcW, srcH);
            texture = color_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        Pass(Copy(), texture, width, height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        Pass(smooth ? smooth_ : Copy(), texture, width, height);
    }
}

// The filter reads up to about three texels away (its neighbours, then two reads
// along the edge of at most 8/6 texel): a texel farther than that from what was
// drawn over the layer is filtered as the layer's own.
constexpr int kFilterReach = 4;

bool PostFilter::OverStill(unsigned texture, int srcW, int srcH, int width, int height,
                           const StillPart& still, unsigned target) {
    if (!stillFbo_ || stillW_ != width || stillH_ != height) {
        FreeStill();
        glGenTextures(1, &stillColor_);
        glBindTexture(GL_TEXTURE_2D, stillColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &stillFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, stillColor_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            FreeStill();
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            return false;
        }
        stillW_ = width;
        stillH_ = height;
    }
    if (stillGeneration_ != still.generation) {
        Whole(still.texture, srcW, srcH, width, height, true, stillFbo_);
        stillGeneration_ = still.generation;
    }
    unsigned fetch = Fetch();
    if (!fetch) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    Pass(fetch, stillColor_, width, height);
    // The rectangle drawn over the layer, with the filter's reach, in the picture's texels.
    int x0 = std::max(still.x0 - kFilterReach, 0), y0 = std::max(still.y0 - kFilterReach, 0);
    int x1 = std::min(still.x1 + kFilterReach, srcW), y1 = std::min(still.y1 + kFilterReach, srcH);
    if (x1 <= x0 || y1 <= y0) return true;
    glEnable(GL_SCISSOR_TEST);
    if (srcW != width || srcH != height) {
        // Scaling reads a texel beyond: one more filtered around the rectangle.
        if (EnsureTarget(srcW, srcH)) {
            glScissor(std::max(x0 - 1, 0), std::max(y0 - 1, 0), x1 - x0 + 2, y1 - y0 + 2);
            Pass(smooth_, texture, srcW, srcH);
            texture = color_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        float sx = static_cast<float>(width) / static_cast<float>(srcW);
        float sy = static_cast<float>(height) / static_cast<float>(srcH);
        int ox0 = static_cast<int>(std::floor(static_cast<float>(x0) * sx));
        int oy0 = static_cast<int>(std::floor(static_cast<float>(y0) * sy));
        int ox1 = static_cast<int>(std::ceil(static_cast<float>(x1) * sx));
        int oy1 = static_cast<int>(std::ceil(static_cast<float>(y1) * sy));
        glScissor(ox0, oy0, ox1 - ox0, oy1 - oy0);
        Pass(Copy(), texture, width, height);
    } else {
        glScissor(x0, y0, x1 - x0, y1 - y0);
        Pass(smooth_, texture, width, height);
    }
    glDisable(GL_SCISSOR_TEST);
    return true;
}

}  // namespace eng::render
