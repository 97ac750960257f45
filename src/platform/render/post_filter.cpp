#include "platform/render/post_filter.h"

#include <algorithm>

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

// Where the four diagonal neighbours differ little in brightness (flat colour,
// the fine detail of a picture) the texel is kept as it is. Across an edge the
// picture is sampled along the edge's direction, found from the neighbours'
// brightness, which blends the stair steps of a rasterised edge. A blend that
// leaves the neighbourhood's range (a thin line, a corner) falls back to the
// narrower one.
const char* kCopyFs = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
out vec4 frag;
void main() { frag = vec4(texture(uScene, vUV).rgb, 1.0); })";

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
    float lNW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi), 0).rgb);
    float lNE = Luma(texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi), 0).rgb);
    float lSW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi), 0).rgb);
    float lSE = Luma(texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi), 0).rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUV - dir * (1.0 / 6.0)).rgb + texture(uScene, vUV + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUV - dir * 0.5).rgb + texture(uScene, vUV + dir * 0.5).rgb);
    float lB = Luma(b);
    vec3 c = (lB < lMin || lB > lMax) ? a : b;
    frag = vec4(lMax - lMin < max(0.0625, lMax * 0.125) ? m : c, 1.0);
})";

}  // namespace

PostFilter::~PostFilter() {
    if (program_) glDeleteProgram(program_);
    if (copy_) glDeleteProgram(copy_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PostFilter::Init(std::string* error) {
    program_ = LinkProgram(kPostVs, kPostFs, error);
    if (!program_) return false;
    copy_ = LinkProgram(kPostVs, kCopyFs, error);
    if (!copy_) return false;
    glUseProgram(copy_);
    glUniform1i(glGetUniformLocation(copy_, "uScene"), 0);
    texelLoc_ = glGetUniformLocation(program_, "uTexel");
    sceneLoc_ = glGetUniformLocation(program_, "uScene");
    glGenVertexArrays(1, &vao_);
    return true;
}

void PostFilter::Draw(unsigned texture, int srcW, int srcH, int width, int height, bool smooth) {
    if (!program_) return;
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(smooth ? program_ : copy_);
    if (smooth) {
        glUniform2f(texelLoc_, 1.f / static_cast<float>(std::max(srcW, 1)), 1.f / static_cast<float>(std::max(srcH, 1)));
        glUniform1i(sceneLoc_, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace eng::render
