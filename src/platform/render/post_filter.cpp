#include "platform/render/post_filter.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/shaders.h"

namespace eng::render {

PostFilter::~PostFilter() {
    FreeTarget();
    if (smooth_) glDeleteProgram(smooth_);
    if (copy_) glDeleteProgram(copy_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PostFilter::Init(std::string* error) {
    smooth_ = LinkProgram(shaders::kPostVs, shaders::kPostFs, error);
    if (!smooth_) return false;
    glUseProgram(smooth_);
    glUniform1i(glGetUniformLocation(smooth_, "uScene"), 0);
    texelLoc_ = glGetUniformLocation(smooth_, "uTexel");
    glGenVertexArrays(1, &vao_);
    return true;
}

unsigned PostFilter::Copy() {
    // Linked when first needed: a window that shows the scene at its own size,
    // smoothed, never scales it, and each program costs the driver half a megabyte.
    if (!copy_) {
        std::string error;
        copy_ = LinkProgram(shaders::kPostVs, shaders::kCopyFs, &error);
        ReleaseShaderCompiler();
        if (!copy_) {
            Log::Error("the scene cannot be scaled to the window: " + error);
            return 0;
        }
        glUseProgram(copy_);
        glUniform1i(glGetUniformLocation(copy_, "uScene"), 0);
    }
    return copy_;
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

void PostFilter::Draw(unsigned texture, int srcW, int srcH, int width, int height, bool smooth) {
    if (!smooth_) return;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    srcW = std::max(srcW, 1), srcH = std::max(srcH, 1);
    if (smooth) {
        glUseProgram(smooth_);
        glUniform2f(texelLoc_, 1.f / static_cast<float>(srcW), 1.f / static_cast<float>(srcH));
    }
    if (smooth && (srcW != width || srcH != height)) {
        // The edges are found texel by texel at the picture's own size; the
        // smoothed picture is then scaled like a plain one.
        int target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        if (EnsureTarget(srcW, srcH)) {
            Pass(smooth_, texture, srcW, srcH);
            texture = color_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(target));
        Pass(Copy(), texture, width, height);
    } else {
        Pass(smooth ? smooth_ : Copy(), texture, width, height);
    }
    glBindVertexArray(0);
}

}  // namespace eng::render
