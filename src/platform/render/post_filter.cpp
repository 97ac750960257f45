#include "platform/render/post_filter.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl.h"

namespace eng::render {

namespace {

// One triangle that covers the window; no vertex buffer needed.
const char* kPostVs = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kCopyFs = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
out vec4 frag;
void main() { frag = vec4(texture(uScene, vUV).rgb, 1.0); })";

// Where the four diagonal neighbours differ little in brightness (flat colour,
// the fine detail of a picture) the texel is kept as it is. Across an edge the
// picture is sampled twice along the edge's direction, found from the
// neighbours' brightness, which blends the stair steps of a rasterised edge.
// Texels are read exactly (the neighbours) wherever a filtered read is not
// needed: on a software rasteriser a filtered read costs several exact ones.
const char* kPostFs = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 frag;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 hi = textureSize(uScene, 0) - 1;
    vec3 m = texelFetch(uScene, p, 0).rgb;
    float lM = Luma(m);
    float lNW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi), 0).rgb);
    float lNE = Luma(texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi), 0).rgb);
    float lSW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi), 0).rgb);
    float lSE = Luma(texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi), 0).rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    // Along the edge: across the brightness gradient.
    vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNE + lSE) - (lNW + lSW));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUV - dir * (1.0 / 6.0)).rgb + texture(uScene, vUV + dir * (1.0 / 6.0)).rgb);
    frag = vec4(lMax - lMin < max(0.0625, lMax * 0.125) ? m : a, 1.0);
})";

}  // namespace

PostFilter::~PostFilter() {
    FreeTarget();
    if (smooth_) glDeleteProgram(smooth_);
    if (copy_) glDeleteProgram(copy_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PostFilter::Init(std::string* error) {
    smooth_ = LinkProgram(kPostVs, kPostFs, error);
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
        copy_ = LinkProgram(kPostVs, kCopyFs, &error);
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
