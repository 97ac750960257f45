#include "platform/render/shaders.h"

#include <string>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"

// Every program's source is here: the renderer's and the post filter's.
namespace eng::render::shaders {

const char* const kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec2 uUvScale;
uniform vec3 uEye;
uniform vec4 uFog;
out vec3 vPos;
out vec3 vNormal;
out vec2 vUV;
out float vFog;
void main() {
    vPos = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV * uUvScale;
    // Haze grows slowly with distance: over a mesh drawn by this program it is
    // as good as constant, so it is worked out per vertex.
    vFog = clamp(1.0 - exp(-length(uEye - vPos) * uFog.a), 0.0, 0.6);
    gl_Position = uMVP * vec4(aPos, 1.0);
})";

// The highlight's power of 40 by squaring: pow() costs a software rasteriser an
// exp and a log per pixel.
#define SWISH_POW40                                                      \
    "float Pow40(float s) {\n"                                           \
    "    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;\n" \
    "    return s16 * s16 * s8;\n"                                       \
    "}\n"

// The material fragment shaders below are compiled twice, with TEXTURED defined
// for materials with a picture and without: a software rasteriser would read the
// texture even behind a false branch. Each starts with this: the material's
// colour, times its picture when it has one.
const char* const kMaterialColour = R"(
uniform vec4 uColor;
uniform sampler2D uTex;
vec4 MaterialColour(vec2 uv) {
#ifdef TEXTURED
    return uColor * texture(uTex, uv);
#else
    return uColor;
#endif
}
)";

// Two-sided lighting: the normal is turned towards the viewer, so the winding of
// a mesh (open cloth, planes seen from below) never makes it black.
const char* const kMeshFs = SWISH_POW40 R"(
in vec3 vPos;
in vec3 vNormal;
in vec2 vUV;
in float vFog;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uSpec;
uniform vec4 uFog;
out vec4 frag;
void main() {
    vec4 base = MaterialColour(vUV);
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vPos);
    float nv = dot(n, v);
    if (nv < 0.0) {
        n = -n;
        nv = -nv;
    }
    float diff = max(dot(n, uToLight), 0.0);
    float hemi = 0.8 + 0.2 * n.y;
    vec3 h = normalize(uToLight + v);
    float spec = Pow40(max(dot(n, h), 0.0)) * uSpec;
    float e = 1.0 - nv;
    float rim = e * e * e * 0.12;
    vec3 c = base.rgb * (uAmbient * hemi + uLightColor * diff) + uLightColor * spec + rim * uAmbient;
    frag = vec4(mix(c, uFog.rgb, vFog), base.a);
})";

// Unlit materials: their colour (and picture) as it is.
const char* const kUnlitFs = R"(
in vec2 vUV;
out vec4 frag;
void main() {
    frag = MaterialColour(vUV);
})";

// Large static surfaces (the court, the stands, the crowd): what varies slowly
// over them (diffuse, sky light, rim, fog) is lit per vertex; only the
// highlight, which moves with the eye, is worked out per pixel.
const char* const kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec2 uUvScale;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec4 uFog;
out vec3 vPos;
out vec3 vNormal;
out vec2 vUV;
out vec3 vLight;
out vec3 vRim;
out float vFog;
void main() {
    vPos = (uModel * vec4(aPos, 1.0)).xyz;
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 v = normalize(uEye - vPos);
    if (dot(n, v) < 0.0) n = -n;
    vNormal = n;
    float diff = max(dot(n, uToLight), 0.0);
    float hemi = 0.8 + 0.2 * n.y;
    vLight = uAmbient * hemi + uLightColor * diff;
    vRim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12 * uAmbient;
    vFog = clamp(1.0 - exp(-length(uEye - vPos) * uFog.a), 0.0, 0.6);
    vUV = aUV * uUvScale;
    gl_Position = uMVP * vec4(aPos, 1.0);
})";

const char* const kFlatFs = SWISH_POW40 R"(
in vec3 vPos;
in vec3 vNormal;
in vec2 vUV;
in vec3 vLight;
in vec3 vRim;
in float vFog;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uEye;
uniform float uSpec;
uniform vec4 uFog;
out vec4 frag;
void main() {
    vec4 base = MaterialColour(vUV);
    vec3 h = normalize(normalize(uEye - vPos) + uToLight);
    float spec = Pow40(max(dot(vNormal, h), 0.0)) * uSpec;
    vec3 c = base.rgb * vLight + uLightColor * spec + vRim;
    frag = vec4(mix(c, uFog.rgb, vFog), base.a);
})";

const char* const kWorldVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uVP;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uVP * vec4(aPos, 1.0);
})";

const char* const kWorldFs = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUV) * vColor; })";

const char* const kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); })";

const char* const kLineFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 frag;
void main() { frag = uColor; })";

const char* const kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvas;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uCanvas * 2.0 - 1.0, 0.0, 1.0);
})";

// One program per kind of canvas quad, each compiled from this source with MODE
// (0 textured, 1 text: atlas alpha, 2 procedural shape by uStyle) and, for a
// radial fill, RADIAL defined: a software rasteriser runs every branch of a
// shader, so a text quad must not pay for the shapes' distance fields.
// uv runs from the top-left of the element; shapes work in pixels from the bottom-left.
const char* const kUiFs = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uStyle;
uniform vec2 uSize;
uniform float uRadius;
uniform float uBorder;
uniform vec4 uTint;
uniform vec4 uTint2;
uniform float uRadial;
out vec4 frag;
float box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec2 local = vec2(vUV.x, 1.0 - vUV.y);
#ifdef RADIAL
    {
        vec2 c = local - 0.5;
        float a = atan(c.x, c.y) / 6.2831853;
        if (a < 0.0) a += 1.0;
        if (a > uRadial) discard;
    }
#endif
#if MODE == 0
    frag = texture(uTex, vUV) * vColor;
#elif MODE == 1
    frag = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r);
#else
    vec2 p = local * uSize;
    vec2 halfSize = uSize * 0.5;
    float r = min(uRadius, min(halfSize.x, halfSize.y));
    float d = box(p - halfSize, halfSize, r);
    float cover = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = uTint;
    float y = local.y;
    if (uStyle == 2) {          // button: glossy face on a darker lip
        float lip = max(3.0, uSize.y * 0.1);
        float dFace = box(p - vec2(halfSize.x, halfSize.y + lip * 0.5), vec2(halfSize.x, halfSize.y - lip * 0.5), r);
        float face = clamp(0.5 - dFace, 0.0, 1.0);
        vec3 top = min(uTint.rgb * 1.18 + 0.05, vec3(1.0));
        vec3 bottom = uTint.rgb * 0.9;
        vec3 faceCol = mix(bottom, top, smoothstep(0.0, 1.0, y));
        float gloss = smoothstep(0.55, 0.6, y) * 0.14;
        faceCol += gloss;
        float edge = clamp(1.0 - abs(dFace + 1.0), 0.0, 1.0);
        faceCol = mix(faceCol, uTint.rgb * 0.7, edge * 0.6);
        c = vec4(mix(uTint2.rgb, faceCol, face), uTint.a);
    } else if (uStyle == 3) {   // panel: gradient body, light frame, soft inner edge
        vec3 body = mix(uTint.rgb * 0.8, uTint.rgb * 1.2, y);
        float frame = clamp(uBorder - abs(d + uBorder * 0.5 + 0.5) + 0.5, 0.0, 1.0);
        float inner = smoothstep(uBorder + 12.0, uBorder, -d) * 0.25;
        body = mix(body, uTint2.rgb * 0.5 + body * 0.5, inner);
        c = vec4(mix(body, uTint2.rgb, frame), mix(uTint.a, 1.0, frame));
    } else if (uStyle == 7) {   // frame only
        cover = clamp(uBorder * 0.5 - abs(d + uBorder * 0.5) + 0.5, 0.0, 1.0);
    } else if (uStyle == 8) {   // glow
        float rr = length(local * 2.0 - 1.0);
        cover = pow(clamp(1.0 - rr, 0.0, 1.0), 2.0);
    }
    frag = vec4(c.rgb, c.a * cover) * vColor;
#endif
})";

// One triangle that covers the window; no vertex buffer needed.
const char* const kPostVs = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

const char* const kCopyFs = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
out vec4 frag;
void main() { frag = vec4(texture(uScene, vUV).rgb, 1.0); })";

const char* const kFetchFs = R"(#version 330 core
uniform sampler2D uScene;
out vec4 frag;
void main() { frag = vec4(texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb, 1.0); })";

// Where the four diagonal neighbours differ little in brightness (flat colour,
// the fine detail of a picture) the texel is kept as it is. Across an edge the
// picture is sampled twice along the edge's direction, found from the
// neighbours' brightness, which blends the stair steps of a rasterised edge.
// Both samples lie within a texel of this one: they are blended here from the
// 3 x 3 texels around it, read exactly. On a software rasteriser a filtered read
// costs as much as four exact ones, and the two samples share five of theirs.
const char* const kPostFs = R"(#version 330 core
uniform sampler2D uScene;
out vec4 frag;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 hi = textureSize(uScene, 0) - 1;
    vec3 m = texelFetch(uScene, p, 0).rgb;
    vec3 cNW = texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi), 0).rgb;
    vec3 cNE = texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi), 0).rgb;
    vec3 cSW = texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi), 0).rgb;
    vec3 cSE = texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi), 0).rgb;
    vec3 cN = texelFetch(uScene, clamp(p + ivec2(0, 1), ivec2(0), hi), 0).rgb;
    vec3 cS = texelFetch(uScene, clamp(p + ivec2(0, -1), ivec2(0), hi), 0).rgb;
    vec3 cE = texelFetch(uScene, clamp(p + ivec2(1, 0), ivec2(0), hi), 0).rgb;
    vec3 cW = texelFetch(uScene, clamp(p + ivec2(-1, 0), ivec2(0), hi), 0).rgb;
    float lM = Luma(m), lNW = Luma(cNW), lNE = Luma(cNE), lSW = Luma(cSW), lSE = Luma(cSE);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    // Along the edge: across the brightness gradient, in texels.
    vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNE + lSE) - (lNW + lSW));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    vec2 o = clamp(clamp(dir * scale, vec2(-8.0), vec2(8.0)) * (1.0 / 6.0), vec2(-1.0), vec2(1.0));
    // The mean of the samples at +o and -o, each blended from its quarter of the 3 x 3
    // texels: the row's and the column's neighbours weigh alike on both sides, the
    // corners along the edge's diagonal.
    vec2 f = abs(o);
    vec3 corners = o.x * o.y >= 0.0 ? cNE + cSW : cNW + cSE;
    vec3 a = (1.0 - f.x) * (1.0 - f.y) * m + 0.5 * (f.x * (1.0 - f.y) * (cE + cW) +
             (1.0 - f.x) * f.y * (cN + cS) + f.x * f.y * corners);
    frag = vec4(lMax - lMin < max(0.0625, lMax * 0.125) ? m : a, 1.0);
})";

std::string MeshFs(bool textured) {
    return std::string("#version 330 core\n") + (textured ? "#define TEXTURED\n" : "") +
           kMaterialColour + kMeshFs;
}

std::string FlatFs(bool textured) {
    return std::string("#version 330 core\n") + (textured ? "#define TEXTURED\n" : "") +
           kMaterialColour + kFlatFs;
}

std::string UnlitFs(bool textured) {
    return std::string("#version 330 core\n") + (textured ? "#define TEXTURED\n" : "") +
           kMaterialColour + kUnlitFs;
}

std::string UiFs(int mode, bool radial) {
    return "#version 330 core\n#define MODE " + std::to_string(mode) + "\n" +
           (radial ? "#define RADIAL\n" : "") + kUiFs;
}

}  // namespace eng::render::shaders

namespace eng::render {

namespace {

unsigned Compile(unsigned type, const char* src, std::string* error) {
    unsigned s = glCreateShader(type);
    // Every shader is written once, for GLSL 3.30 core; the web's WebGL 2 takes the
    // same source under the GLSL ES 3.00 prelude.
    std::string source = src;
    if (const std::string desktop = "#version 330 core\n"; source.rfind(desktop, 0) == 0)
        source.replace(0, desktop.size(), kGlslPrelude);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned LinkProgram(const char* vs, const char* fs, std::string* error) {
    unsigned v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    unsigned f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void ReleaseShaderCompiler() {
#ifndef __EMSCRIPTEN__
    // The compiler's own tables (a software driver's GLSL built-ins: megabytes) are
    // made again when a program is next compiled, which happens rarely after start.
    glReleaseShaderCompiler();
#endif
}

bool Renderer::Linked(Program& p) {
    if (p.id || !p.vs) return p.id != 0;
    std::string error;
    p.id = LinkProgram(p.vs, p.fs.c_str(), &error);
    ReleaseShaderCompiler();
    if (!p.id) {
        Log::Error("a shader program cannot be linked; what it draws is left out: " + error);
        p.vs = nullptr;  // not tried again every frame
    }
    p.uniforms.clear();
    return p.id != 0;
}

int Renderer::Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    int loc = glGetUniformLocation(id, name);
    uniforms[name] = loc;
    return loc;
}

}  // namespace eng::render
