#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <future>
#include <set>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/gl.h"
#include "platform/render/procedural.h"
#include "platform/scene/particles.h"
#include "platform/ui/widgets.h"

namespace eng::render {

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Letters DejaVu lacks (Chinese, Japanese, Korean names): Debian's fonts-droid-fallback.
const char* kFallbackFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

const char* kMeshVs = R"(#version 330 core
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
#define SWISH_POW40 \
    "float Pow40(float s) {\n" \
    "    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;\n" \
    "    return s16 * s16 * s8;\n" \
    "}\n"

// The material fragment shaders below are compiled twice, with TEXTURED defined
// for materials with a picture and without: a software rasteriser would read the
// texture even behind a false branch. Each starts with this: the material's
// colour, times its picture when it has one.
const char* kMaterialColour = R"(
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
const char* kMeshFs = SWISH_POW40 R"(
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
const char* kUnlitFs = R"(
in vec2 vUV;
out vec4 frag;
void main() {
    frag = MaterialColour(vUV);
})";

// Large static surfaces (the court, the stands, the crowd): what varies slowly
// over them (diffuse, sky light, rim, fog) is lit per vertex; only the
// highlight, which moves with the eye, is worked out per pixel.
const char* kFlatVs = R"(#version 330 core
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

const char* kFlatFs = SWISH_POW40 R"(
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

const char* kWorldVs = R"(#version 330 core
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

const char* kWorldFs = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUV) * vColor; })";

const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); })";

const char* kLineFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 frag;
void main() { frag = uColor; })";

const char* kUiVs = R"(#version 330 core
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
const char* kUiFs = R"(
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

unsigned Compile(unsigned type, const char* src, std::string* error) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

unsigned Link(const char* vs, const char* fs, std::string* error) {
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

// Pictures that take no colours from their material: painted once, shared by name,
// and painted ahead from the start.
const char* const kColourFree[] = {"backboard", "crowd", "ball_seams"};

std::string ColorKey(const Color& c) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return b;
}

// Style ids shared with the UI fragment shader.
int StyleId(SpriteStyle s) {
    switch (s) {
        case SpriteStyle::Button:
            return 2;
        case SpriteStyle::Panel:
            return 3;
        case SpriteStyle::Rounded:
            return 4;
        case SpriteStyle::Pill:
            return 5;
        case SpriteStyle::Circle:
            return 6;
        case SpriteStyle::Frame:
            return 7;
        case SpriteStyle::Glow:
            return 8;
        default:
            return 4;
    }
}

// Describes interleaved float attributes 0, 1, 2, ... of the bound VAO and
// buffer: `sizes` holds the float count of each, the stride is their sum.
void FloatAttributes(std::initializer_list<int> sizes) {
    int stride = 0;
    for (int n : sizes) stride += n;
    unsigned index = 0;
    int offset = 0;
    for (int n : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride * static_cast<int>(sizeof(float)),
                              reinterpret_cast<void*>(static_cast<size_t>(offset) * sizeof(float)));
        ++index;
        offset += n;
    }
}

}  // namespace

std::vector<Picture> MipChain(int w, int h, const uint8_t* rgba);
namespace {

// Painting a venue's pictures borrows tens of megabytes for a moment (float
// canvases, the pictures before upload); the C library keeps freed blocks for
// later, so they are handed back to the system once the pictures are up (the
// font atlases' copies at the next clean-up).
void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
void PushWorldQuad(std::vector<float>& out, const Vec3 corners[4], const Vec4& uv, const Color& c);
}

unsigned LinkProgram(const char* vs, const char* fs, std::string* error) { return Link(vs, fs, error); }

bool Renderer::Linked(Program& p) {
    if (p.id || !p.vs) return p.id != 0;
    std::string error;
    p.id = Link(p.vs, p.fs.c_str(), &error);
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

Renderer::Renderer() = default;

Renderer::~Renderer() {
    for (auto& [k, f] : prebaked_)
        if (f.valid()) f.wait();
    if (!ready_) return;
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        if (g.lineVao) {
            glDeleteVertexArrays(1, &g.lineVao);
            glDeleteBuffers(1, &g.lineVbo);
            glDeleteBuffers(1, &g.lineIbo);
        }
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
    for (auto& [k, t] : sprites_) glDeleteTextures(1, &t);
    for (auto& [k, t] : runtimeTextures_) glDeleteTextures(1, &t.id);
    for (auto& [k, a] : font_.atlases())
        for (unsigned t : {a->texture, a->staleTexture})
            if (t) glDeleteTextures(1, &t);
    unsigned texs[] = {whiteTex_, shadowTex_, particleTex_};
    glDeleteTextures(3, texs);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &ptVao_);
    glDeleteBuffers(1, &ptVbo_);
    for (Program* p : {&particle_, &line_}) glDeleteProgram(p->id);
    for (int t = 0; t < 2; ++t)
        for (Program* p : {&mesh_[t], &unlit_[t], &flat_[t]}) glDeleteProgram(p->id);
    for (Program& p : ui_) glDeleteProgram(p.id);
    if (warmVao_) {
        glDeleteVertexArrays(1, &warmVao_);
        unsigned bufs[] = {warmVbo_, warmIbo_};
        glDeleteBuffers(2, bufs);
        unsigned texs2[] = {warmTileTex_, warmClampTex_, warmTile565Tex_, warmClamp565Tex_};
        glDeleteTextures(4, texs2);
    }
}

void Renderer::StartPainting() {
    if (!icons_) icons_ = PaintIconsAhead(128, 3);
}

bool Renderer::Init(std::string* error) {
    StartPainting();
    for (int t = 0; t < 2; ++t) {
        std::string head = std::string("#version 330 core\n") + (t ? "#define TEXTURED\n" : "") + kMaterialColour;
        if (!(mesh_[t].id = Link(kMeshVs, (head + kMeshFs).c_str(), error))) return false;
        if (!(flat_[t].id = Link(kFlatVs, (head + kFlatFs).c_str(), error))) return false;
        // Each linked program costs a software driver about half a megabyte: the ones
        // a session may never draw with (unlit marks, radial fills) wait for their
        // first use. A scene's first frame with one compiles its variants anyway.
        unlit_[t].vs = kMeshVs;
        unlit_[t].fs = head + kUnlitFs;
    }
    for (int k = 0; k < kUiPrograms; ++k) {
        if (k == 3) continue;  // text is never cut radially (see UseUi): no program for it
        ui_[k].vs = kUiVs;
        ui_[k].fs = "#version 330 core\n#define MODE " + std::to_string(k / 2) + "\n" +
                    (k % 2 ? "#define RADIAL\n" : "") + kUiFs;
        if (k % 2 == 0 && !(ui_[k].id = Link(kUiVs, ui_[k].fs.c_str(), error))) return false;
    }
    if (!(particle_.id = Link(kWorldVs, kWorldFs, error))) return false;
    if (!(line_.id = Link(kLineVs, kLineFs, error))) return false;
    if (!post_.Init(error)) return false;

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    FloatAttributes({2, 2, 4});  // position, uv, colour

    glGenVertexArrays(1, &ptVao_);
    glGenBuffers(1, &ptVbo_);
    glBindVertexArray(ptVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ptVbo_);
    FloatAttributes({3, 2, 4});  // position, uv, colour
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTex_ = MakeTexture(1, 1, white, false, false);
    Picture blob = ShadowBlob(64);
    shadowTex_ = MakeTexture(blob.width, blob.height, blob.rgba.data(), false, true);
    Picture atlas = ParticleAtlas(64);
    particleTex_ = MakeTexture(atlas.width, atlas.height, atlas.rgba.data(), false, true);

    // The pictures that do not depend on a material's colours are painted in the
    // background from the start, ready before a venue first shows them.
    for (const char* name : kColourFree) {
        Material m;
        m.texture = name;
        m.color = m.secondary = Color::White();
        prebaked_[name] = PaintInTurn(m);
    }

    std::string ferr;
    fontOk_ = font_.Load(kFontPath, &ferr);
    if (!fontOk_) Log::Warning("texts will not be drawn: " + ferr);
    else if (!font_.LoadFallback(kFallbackFontPath, &ferr))
        Log::Info("letters DejaVu lacks show as a box: " + ferr);
    ready_ = true;
    return true;
}

// A software driver compiles a shader variant for each program, framebuffer format,
// blending, depth and texture sampling it first meets, tens of milliseconds each,
// on the thread that draws. These are the ones a 3D scene meets, met here one a
// call on a tiny triangle in the target bound by the caller, so that a venue's
// first frame finds them made.
bool Renderer::WarmUpStep() {
    if (!ready_) return false;
    if (!warmVao_) {
        const float tri[] = {-1, -1, 0, 0, 0, 1, 0, 0, 3, -1, 0, 0, 0, 1, 1, 0, -1, 3, 0, 0, 0, 1, 0, 1};
        const unsigned idx[] = {0, 1, 2};
        glGenVertexArrays(1, &warmVao_);
        glGenBuffers(1, &warmVbo_);
        glGenBuffers(1, &warmIbo_);
        glBindVertexArray(warmVao_);
        glBindBuffer(GL_ARRAY_BUFFER, warmVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, warmIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
        FloatAttributes({3, 3, 2});
        // Material pictures tile (the court, the crowd) or clamp (balls, the board), with mip levels.
        uint8_t px[4 * 4 * 4];
        std::fill(std::begin(px), std::end(px), uint8_t{200});
        warmTileTex_ = MakeTexture(4, 4, px, true, true);
        warmClampTex_ = MakeTexture(4, 4, px, false, true);
        // A 16-bit picture is a sampling of its own for the driver (the court, the crowd,
        // the balls, the board).
        std::vector<Picture> chain = MipChain(4, 4, px);
        Picture top{4, 4, std::vector<uint8_t>(std::begin(px), std::end(px)), true};
        To565(top);
        for (Picture& l : chain) To565(l);
        warmTile565Tex_ = MakeTexture(4, 4, top.rgba.data(), true, true, &chain, true);
        warmClamp565Tex_ = MakeTexture(4, 4, top.rgba.data(), false, true, &chain, true);
    }
    enum Kind { Opaque, Transparent };
    struct Mesh {
        Program* prog;
        unsigned tex;
        Kind kind;
    };
    const Mesh meshes[] = {{&mesh_[0], whiteTex_, Opaque},      {&mesh_[1], warmTileTex_, Opaque},
                           {&mesh_[1], warmClampTex_, Opaque},  {&flat_[1], warmTileTex_, Opaque},
                           {&flat_[0], whiteTex_, Opaque},      {&flat_[1], warmClampTex_, Opaque},
                           {&mesh_[0], whiteTex_, Transparent}, {&mesh_[1], warmClampTex_, Transparent},
                           {&flat_[1], warmTile565Tex_, Opaque},  {&mesh_[1], warmClamp565Tex_, Opaque},
                           {&flat_[1], warmClamp565Tex_, Opaque}};
    const int meshSteps = static_cast<int>(std::size(meshes));
    // The pictures painted ahead go up as soon as they are ready: all that are, in
    // this call (a copy costs a millisecond or two; waiting, they would hold memory).
    StartPaintingAhead();
    bool uploaded = false;
    for (auto it = prebaked_.begin(); it != prebaked_.end();) {
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        textures_[it->first] = MakeTexture(it->second.get());
        it = prebaked_.erase(it);
        uploaded = true;
    }
    if (uploaded) {
        if (prebaked_.empty()) GiveBackFreedMemory();
        return true;
    }
    if (warmStep_ > meshSteps + 2) {
        // Icons nobody asked for by now are painted when asked.
        if (prebaked_.empty()) icons_.reset();
        return !prebaked_.empty();
    }
    int step = warmStep_++;
    const Mat4 id(1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    if (step < meshSteps) {
        const Mesh& m = meshes[step];
        if (m.kind == Opaque) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        glUseProgram(m.prog->id);
        glUniformMatrix4fv(m.prog->U("uMVP"), 1, GL_FALSE, &id[0][0]);
        glUniform1i(m.prog->U("uTex"), 0);
        glBindTexture(GL_TEXTURE_2D, m.tex);
        glBindVertexArray(warmVao_);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    } else if (step == meshSteps) {
        // The nets' strings, over the transparent pass's blending.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(line_.id);
        glUniformMatrix4fv(line_.U("uMVP"), 1, GL_FALSE, &id[0][0]);
        glBindVertexArray(warmVao_);
        glDrawElements(GL_LINES, 2, GL_UNSIGNED_INT, nullptr);
    } else if (step <= meshSteps + 2) {
        // World quads: shadow blobs and particles blended over, particles also added.
        glEnable(GL_BLEND);
        if (step == meshSteps + 1)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        Vec3 q[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        PushWorldQuad(worldVerts_, q, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
        FlushWorld(step == meshSteps + 1 ? shadowTex_ : particleTex_, id);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    return warmStep_ <= meshSteps + 2 || !prebaked_.empty();
}

// The levels below a picture, each the average of 2 x 2 texels of the one above.
// Made here rather than by the driver: asking a software driver for them makes
// it compile a blit path at start-up, which costs more than the averaging.
std::vector<Picture> MipChain(int w, int h, const uint8_t* rgba) {
    std::vector<Picture> out;
    const uint8_t* level = rgba;
    int lw = w, lh = h;
    while (lw > 1 || lh > 1) {
        Picture next;
        next.width = std::max(1, lw / 2);
        next.height = std::max(1, lh / 2);
        next.rgba.assign(static_cast<size_t>(next.width) * next.height * 4, 0);
        for (int y = 0; y < next.height; ++y) {
            const uint8_t* r0 = level + static_cast<size_t>(std::min(2 * y, lh - 1)) * lw * 4;
            const uint8_t* r1 = level + static_cast<size_t>(std::min(2 * y + 1, lh - 1)) * lw * 4;
            uint8_t* o = &next.rgba[static_cast<size_t>(y) * next.width * 4];
            for (int x = 0; x < next.width; ++x) {
                size_t x0 = static_cast<size_t>(std::min(2 * x, lw - 1)) * 4,
                       x1 = static_cast<size_t>(std::min(2 * x + 1, lw - 1)) * 4;
                for (int c = 0; c < 4; ++c)
                    o[x * 4 + c] = static_cast<uint8_t>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
            }
        }
        out.push_back(std::move(next));
        level = out.back().rgba.data();
        lw = out.back().width;
        lh = out.back().height;
    }
    return out;
}

namespace {

std::string MaterialKey(const Material& mat) {
    // Pictures that hold their own colours (the court, the balls' looks) are made per
    // colour pair; the others are shared by name.
    for (const char* n : kColourFree)
        if (mat.texture == n) return mat.texture;
    return mat.texture + "|" + ColorKey(mat.color) + "|" + ColorKey(mat.secondary);
}

}  // namespace

unsigned Renderer::MakeTexture(int w, int h, const uint8_t* rgba, bool repeat, bool mipmaps,
                               const std::vector<Picture>* chain, bool rgb565) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto level = [](int n, int lw, int lh, const uint8_t* texels, bool packed) {
        if (packed)
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGB565, lw, lh, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
        else
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    };
    level(0, w, h, rgba, rgb565);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        std::vector<Picture> own;
        if (!chain) {
            own = MipChain(w, h, rgba);
            chain = &own;
        }
        for (size_t n = 0; n < chain->size(); ++n) {
            const Picture& l = (*chain)[n];
            level(static_cast<int>(n + 1), l.width, l.height, l.rgba.data(), l.rgb565);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

unsigned Renderer::MakeTexture(const std::pair<Picture, std::vector<Picture>>& painted) {
    const auto& [p, chain] = painted;
    return p.Empty() ? 0 : MakeTexture(p.width, p.height, p.rgba.data(), p.repeat, true, &chain, p.rgb565);
}

unsigned Renderer::MaterialTexture(const Material& mat) {
    if (mat.texture.empty()) return 0;
    std::string key = MaterialKey(mat);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    if (prebaked_.count(key)) {
        BakeMaterialTextures({&mat});
        return textures_[key];
    }
    unsigned t = MakeTexture(PaintWithLevels(mat));
    textures_[key] = t;
    return t;
}

void Renderer::BakeMaterialTextures(const std::vector<const Material*>& mats) {
    // A new venue brings several large pictures at once: they are painted side by
    // side on worker threads, and only their upload waits for this thread.
    struct Job {
        std::string key;
        std::future<std::pair<Picture, std::vector<Picture>>> result;
    };
    std::vector<Job> jobs;
    for (const Material* m : mats) {
        if (m->texture.empty()) continue;
        std::string key = MaterialKey(*m);
        if (textures_.count(key) || std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; }))
            continue;
        if (auto pre = prebaked_.find(key); pre != prebaked_.end()) {
            jobs.push_back({key, std::move(pre->second)});
            prebaked_.erase(pre);
            continue;
        }
        jobs.push_back({key, PaintInBackground(*m)});
    }
    for (Job& j : jobs) textures_[j.key] = MakeTexture(j.result.get());
    if (!jobs.empty()) GiveBackFreedMemory();
}

std::pair<Picture, std::vector<Picture>> Renderer::PaintWithLevels(const Material& m) {
    Picture p = render::MaterialTexture(m.texture, m.color, m.secondary);
    // The court's lines repeat past its picture's edge, whoever uploads it.
    p.repeat = p.repeat || m.texture == "court_lines";
    std::vector<Picture> chain;
    if (!p.Empty()) chain = MipChain(p.width, p.height, p.rgba.data());
    KeepCompact(p, chain);
    return std::make_pair(std::move(p), std::move(chain));
}

std::future<std::pair<Picture, std::vector<Picture>>> Renderer::PaintInBackground(const Material& m) {
    return std::async(std::launch::async, [copy = m] { return PaintWithLevels(copy); });
}

std::future<std::pair<Picture, std::vector<Picture>>> Renderer::PaintInTurn(const Material& m) {
    // Pictures painted ahead have time: they are painted one after another, so that
    // each goes up (and its copy here goes) before the next ones pile up beside it.
    // Each paints on threads of its own where it is large (the court).
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> before = std::exchange(paintTurn_, done->get_future().share());
    return std::async(std::launch::async, [before, done, copy = m] {
        struct Turn {
            std::promise<void>& done;
            ~Turn() { done.set_value(); }  // the next one's turn, even if this one threw
        } turn{*done};
        if (before.valid()) before.wait();
        return PaintWithLevels(copy);
    });
}

void Renderer::StartPaintingAhead() {
    for (const MaterialRef& m : TakePaintAhead()) {
        std::string key = MaterialKey(*m);
        if (!textures_.count(key) && !prebaked_.count(key)) prebaked_[key] = PaintInTurn(*m);
    }
}

bool Renderer::HasPicturesAhead() const { return !prebaked_.empty() || PaintAheadWaiting(); }

unsigned Renderer::SpriteTexture(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    Picture p = icons_ ? icons_->Take(name) : Picture{};
    if (p.Empty()) p = SpritePicture(name, 128);
    unsigned t = p.Empty() ? 0 : MakeTexture(p.width, p.height, p.rgba.data(), false, true);
    if (p.Empty()) Log::Debug("no picture for sprite \"" + name + "\"; drawn as a plain rectangle");
    sprites_[name] = t;
    return t;
}

Renderer::GpuMesh* Renderer::Upload(const std::shared_ptr<Mesh>& m) {
    GpuMesh& g = meshes_[m.get()];
    if (g.source.lock() != m) {
        // A new mesh, or a new one at the address of a freed one: start clean.
        g.source = m;
        g.version = ~0u;
        g.lineVersion = ~0u;
    }
    g.lastUsed = frame_;
    if (g.version == m->version && g.vao) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        FloatAttributes({3, 3, 2});  // position, normal, uv
    }
    size_t n = m->positions.size();
    uploadVerts_.assign(n * 8, 0.f);
    float r2 = 0;
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &uploadVerts_[i * 8];
        const Vec3& p = m->positions[i];
        Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3(0, 1, 0);
        Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2(0);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x,
        v[7] = uv.y;
        r2 = std::max(r2, glm::dot(p, p));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    g.extent = n ? hi - lo : Vec3(0);
    // Only whole triangles whose indices exist are drawn; a damaged mesh draws what is sound.
    std::vector<unsigned> idx;
    idx.reserve(m->indices.size());
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
        if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
            idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    auto vbytes = static_cast<GLsizeiptr>(uploadVerts_.size() * sizeof(float));
    if (n == g.vertexCount)
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, uploadVerts_.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vbytes, uploadVerts_.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (idx.size() != g.indexCount || g.version == ~0u)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)), idx.data(),
                     GL_STATIC_DRAW);
    g.vertexCount = n;
    g.indexCount = idx.size();
    g.count = static_cast<int>(idx.size());
    g.radius = std::sqrt(r2);
    g.version = m->version;
    ++stats_.uploads;
    return &g;
}

void Renderer::UploadLines(GpuMesh& g, const Mesh& m) {
    if (g.lineVersion == m.version && g.lineVao) return;
    // The strings of a net are the edges of its mesh; positions come from the mesh
    // buffer. A cloth moves its vertices every step, its triangles never: the
    // strings are found again only when the triangles change.
    size_t n = m.positions.size();
    g.lineVersion = m.version;
    if (g.lineVao && g.lineVertexCount == n && g.lineTriangles == m.indices) return;
    g.lineTriangles = m.indices;
    g.lineVertexCount = n;
    std::set<std::pair<unsigned, unsigned>> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            unsigned a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
            if (a >= n || b >= n) continue;
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    std::vector<unsigned> idx;
    for (auto& [a, b] : edges) idx.insert(idx.end(), {a, b});
    if (!g.lineVao) {
        glGenVertexArrays(1, &g.lineVao);
        glGenBuffers(1, &g.lineIbo);
    }
    glBindVertexArray(g.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.lineIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)),
                 idx.data(), GL_STATIC_DRAW);
    g.lineCount = static_cast<int>(idx.size());
}

unsigned Renderer::RuntimeTexture(const std::shared_ptr<const Texture>& tex) {
    auto it = runtimeTextures_.find(tex->serial);
    if (it != runtimeTextures_.end()) return it->second.id;
    bool ok = tex->width > 0 && tex->height > 0 &&
              tex->rgba.size() == static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4;
    unsigned id = ok ? MakeTexture(tex->width, tex->height, tex->rgba.data(), false, true) : 0;
    runtimeTextures_[tex->serial] = GpuTexture{tex, id};
    return id;
}

void Renderer::CollectGarbage() {
    if (freed_) {
        GiveBackFreedMemory();
        freed_ = false;
    }
    for (auto it = runtimeTextures_.begin(); it != runtimeTextures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = runtimeTextures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired() && frame_ - it->second.lastUsed > 2) {
            GpuMesh& g = it->second;
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            if (g.lineVao) {
                glDeleteVertexArrays(1, &g.lineVao);
                glDeleteBuffers(1, &g.lineIbo);
            }
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Render(int width, int height) {
    RenderScene(width, height);
    RenderUi(width, height);
}

void Renderer::RenderScene(int width, int height) {
    if (!ready_) return;
    ++frame_;
    stats_ = {};
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glDisable(GL_SCISSOR_TEST);
    DrawScene(std::max(width, 1), std::max(height, 1));
    glBindVertexArray(0);
}

void Renderer::PresentScene(unsigned texture, int srcW, int srcH, int width, int height) {
    if (ready_) post_.Draw(texture, srcW, srcH, width, height, postFilter);
}

void Renderer::RenderUi(int width, int height) {
    if (!ready_) return;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    DrawUi(width_, height_);
    if (frame_ % 120 == 0) CollectGarbage();
    glBindVertexArray(0);
}

// ---- 3D scene ------------------------------------------------------------------------------

void Renderer::DrawScene(int width, int height) {
    Camera* cam = Camera::main.get();
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    Color bg = cam ? cam->background : Color{0.06f, 0.07f, 0.12f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return;

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    Mat4 vp = cam->ViewProjection(aspect);
    Vec3 eye = cam->transform()->position();
    Vec3 fwd = cam->transform()->forward();

    Light* light = nullptr;
    std::vector<DrawItem> opaque, transparent, nets, casters;
    float groundY = 0;
    bool groundFound = false;
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        if (!light)
            if (auto* l = go->GetComponent<Light>(); l && l->enabled()) light = l;
        auto* mr = go->GetComponent<MeshRenderer>();
        if (!mr || !mr->enabled()) continue;
        auto* mf = go->GetComponent<MeshFilter>();
        if (!mf || !mf->mesh || mf->mesh->positions.empty()) continue;
        GpuMesh* g = Upload(mf->mesh);
        DrawItem it{go, mr, mf->mesh.get(), g, go->transform()->localToWorldMatrix(), 0};
        Vec3 c = Vec3(it.model[3]);
        it.depth = glm::dot(c - eye, fwd);
        const Material* mat = mr->material.get();
        if (mat && mat->texture == "court_lines" && !groundFound) {
            groundY = c.y;
            groundFound = true;
        }
        // A large surface that never moves (no body) and is lit takes the cheaper path.
        Vec3 ext = g->extent * glm::abs(go->transform()->lossyScale());
        float size = std::max({ext.x, ext.y, ext.z});
        it.flat = mat && !mat->unlit && size > 4.f && !go->GetComponent<Rigidbody>();
        if (mat && mat->texture == "net")
            nets.push_back(it);
        else if (mat && (mat->transparent || mat->color.a < 0.999f))
            transparent.push_back(it);
        else
            opaque.push_back(it);
        if (mr->castShadow) casters.push_back(it);
    }

    std::vector<const Material*> fresh;
    for (auto* list : {&opaque, &transparent})
        for (auto& it : *list)
            if (const Material* m = it.mr->material.get(); m && !m->texture.empty() && !textures_.count(MaterialKey(*m)))
                fresh.push_back(m);
    if (!fresh.empty()) BakeMaterialTextures(fresh);

    Vec3 lightDir = light ? light->transform()->forward() : glm::normalize(Vec3(0.3f, -1.f, 0.45f));
    Color lc = light ? light->color : Color{1, 0.97f, 0.9f, 1};
    float li = light ? light->intensity : 1.f;
    Color amb = light ? light->ambient : Color{0.35f, 0.35f, 0.4f, 1};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    Vec3 toLight = -glm::normalize(lightDir);
    // The scene's light, for each program (and for one linked during the frame).
    auto lightUp = [&](Program& p) {
        glUseProgram(p.id);
        glUniform3f(p.U("uToLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(p.U("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(p.U("uAmbient"), amb.r, amb.g, amb.b);
        glUniform3f(p.U("uEye"), eye.x, eye.y, eye.z);
        glUniform4f(p.U("uFog"), bg.r, bg.g, bg.b, 0.006f);
        glUniform1i(p.U("uTex"), 0);
    };
    for (Program* p : {&flat_[0], &unlit_[0], &mesh_[0], &flat_[1], &unlit_[1], &mesh_[1]})
        if (p->id) lightUp(*p);
    glActiveTexture(GL_TEXTURE0);
    Program* current = nullptr;

    auto draw = [&](const DrawItem& it) {
        static const Material kDefault{"default", {0.8f, 0.8f, 0.8f, 1}, "", false,
                                       false,     {0, 0, 0, 1}};
        const Material& mat = it.mr->material ? *it.mr->material : kDefault;
        unsigned tex = MaterialTexture(mat);
        int t = tex ? 1 : 0;
        Program& prog = mat.unlit ? unlit_[t] : it.flat ? flat_[t] : mesh_[t];
        if (!prog.id) {
            if (!Linked(prog)) return;
            lightUp(prog);
        }
        if (&prog != current) {
            glUseProgram(prog.id);
            current = &prog;
        }
        Mat4 mvp = vp * it.model;
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        glUniformMatrix4fv(prog.U("uMVP"), 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix4fv(prog.U("uModel"), 1, GL_FALSE, &it.model[0][0]);
        glUniformMatrix3fv(prog.U("uNormalMat"), 1, GL_FALSE, &nm[0][0]);
        Color c = mat.color;
        if (tex && !MaterialTextureTinted(mat.texture)) c = {1, 1, 1, mat.color.a};
        glUniform4f(prog.U("uColor"), c.r, c.g, c.b, c.a);
        // Leather and painted wood shine a little; everything else barely.
        float spec = mat.texture.rfind("ball_", 0) == 0 ? 0.35f
                     : mat.texture == "court_lines" ? 0.25f
                                                    : 0.15f;
        glUniform1f(prog.U("uSpec"), spec);
        // The crowd tiles: one picture per 4 x 2 m of stand, whatever the backdrop's size.
        Vec2 uvScale(1);
        if (mat.texture == "crowd") {
            Vec3 ls = it.go->transform()->lossyScale();
            Vec3 ext = it.gpu->extent * glm::abs(ls);
            uvScale = Vec2(std::max(1.f, std::round(std::max(ext.x, ext.z) / 4.f)),
                           std::max(1.f, std::round(ext.y / 2.f)));
        }
        glUniform2f(prog.U("uUvScale"), uvScale.x, uvScale.y);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex_);
        glBindVertexArray(it.gpu->vao);
        glDrawElements(GL_TRIANGLES, it.gpu->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.meshes;
    };

    glDisable(GL_BLEND);
    // Front to back: what is hidden behind a nearer surface fails the depth test
    // before its pixels are shaded.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    for (auto& it : opaque) draw(it);

    DrawShadows(casters, vp, groundY);

    // Transparent materials back to front, without writing depth.
    current = nullptr;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    for (auto& it : transparent) draw(it);

    // Nets: their mesh edges as strings.
    if (!nets.empty()) {
        glUseProgram(line_.id);
        for (auto& it : nets) {
            UploadLines(*it.gpu, *it.mesh);
            Mat4 mvp = vp * it.model;
            Color c = it.mr->material->color;
            glUniformMatrix4fv(line_.U("uMVP"), 1, GL_FALSE, &mvp[0][0]);
            glUniform4f(line_.U("uColor"), c.r, c.g, c.b, c.a);
            glBindVertexArray(it.gpu->lineVao);
            glDrawElements(GL_LINES, it.gpu->lineCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.meshes;
        }
    }

    Vec3 right = cam->transform()->right(), up = cam->transform()->up();
    DrawParticles3D(vp, right, up);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::FlushWorld(unsigned texture, const Mat4& vp) {
    if (worldVerts_.empty()) return;
    glUseProgram(particle_.id);
    glUniformMatrix4fv(particle_.U("uVP"), 1, GL_FALSE, &vp[0][0]);
    glUniform1i(particle_.U("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(ptVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ptVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldVerts_.size() * sizeof(float)),
                 worldVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(worldVerts_.size() / 9));
    worldVerts_.clear();
}

namespace {
void PushWorldQuad(std::vector<float>& out, const Vec3 corners[4], const Vec4& uv, const Color& c) {
    const Vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        const Vec3& p = corners[k];
        out.insert(out.end(), {p.x, p.y, p.z, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
    }
}
}  // namespace

void Renderer::DrawShadows(const std::vector<DrawItem>& casters, const Mat4& vp, float groundY) {
    if (casters.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    worldVerts_.clear();
    for (auto& it : casters) {
        Vec3 c = Vec3(it.model[3]);
        float h = c.y - groundY;
        if (h < -0.05f) continue;
        Vec3 s = it.go->transform()->lossyScale();
        float r = it.gpu->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        // Higher objects cast a wider, fainter blob.
        float size = r * (1.15f + 0.12f * h);
        float a = 0.55f * std::clamp(1.f - h / 5.f, 0.12f, 1.f);
        float y = groundY + 0.004f;
        Vec3 q[4] = {{c.x - size, y, c.z - size},
                     {c.x + size, y, c.z - size},
                     {c.x + size, y, c.z + size},
                     {c.x - size, y, c.z + size}};
        PushWorldQuad(worldVerts_, q, {0, 0, 1, 1}, {1, 1, 1, a});
    }
    FlushWorld(shadowTex_, vp);
}

void Renderer::DrawParticles3D(const Mat4& vp, const Vec3& right, const Vec3& up) {
    std::vector<ParticleSystem*> systems;
    for (GameObject* go : AllGameObjects())
        if (go->activeInHierarchy())
            if (auto* ps = go->GetComponent<ParticleSystem>();
                ps && ps->enabled() && ps->particleCount() && !ps->IsUi())
                systems.push_back(ps);
    if (systems.empty()) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    float cell = 1.f / kParticleLooks;
    for (auto* ps : systems) {
        if (ps->blend == ParticleSystem::Blend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float u0 = static_cast<float>(ps->look) * cell;
        Vec4 uv(u0 + 0.002f, 0, u0 + cell - 0.002f, 1);
        for (auto& p : ps->particles()) {
            Vec3 c = ps->WorldPosition(p);
            float s = ps->SizeOf(p) * 0.5f;
            float a = p.rotation * kDeg2Rad;
            Vec3 rr = (right * std::cos(a) + up * std::sin(a)) * s;
            Vec3 uu = (up * std::cos(a) - right * std::sin(a)) * s;
            Vec3 q[4] = {c - rr - uu, c + rr - uu, c + rr + uu, c - rr + uu};
            PushWorldQuad(worldVerts_, q, uv, ps->ColorOf(p));
            ++stats_.particles;
        }
        FlushWorld(particleTex_, vp);
    }
}

// ---- UI -------------------------------------------------------------------------------------

void Renderer::UiQuad(const Vec4& r, const Vec4& uv, Color c) {
    // uv: u0, v0 (top), u1, v1 (bottom).
    float x0 = r.x, y0 = r.y, x1 = r.x + r.z, y1 = r.y + r.w;
    float v[6][8] = {
        {x0, y0, uv.x, uv.w, c.r, c.g, c.b, c.a}, {x1, y0, uv.z, uv.w, c.r, c.g, c.b, c.a},
        {x1, y1, uv.z, uv.y, c.r, c.g, c.b, c.a}, {x0, y0, uv.x, uv.w, c.r, c.g, c.b, c.a},
        {x1, y1, uv.z, uv.y, c.r, c.g, c.b, c.a}, {x0, y1, uv.x, uv.y, c.r, c.g, c.b, c.a}};
    for (auto& row : v) uiVerts_.insert(uiVerts_.end(), row, row + 8);
}

Renderer::Program& Renderer::UseUi(int mode) {
    bool radial = uiRadial_ >= 0.f && mode != 1;
    Program& p = ui_[mode * 2 + (radial ? 1 : 0)];
    if (!p.id && Linked(p)) {
        glUseProgram(p.id);
        glUniform2f(p.U("uCanvas"), uiCanvas_.x, uiCanvas_.y);
        glUniform1i(p.U("uTex"), 0);
        uiCurrent_ = &p;
    }
    if (uiCurrent_ != &p) {
        glUseProgram(p.id);
        uiCurrent_ = &p;
    }
    if (radial) glUniform1f(p.U("uRadial"), uiRadial_);
    return p;
}

void Renderer::FlushUi(unsigned texture, int mode) {
    if (uiVerts_.empty()) return;
    UseUi(mode);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTex_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(float)),
                 uiVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(uiVerts_.size() / 8));
    uiVerts_.clear();
}

void Renderer::SetScissor(const Vec4* r) {
    if (!r) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    float s = canvasScale_;
    int x0 = static_cast<int>(std::floor(r->x * s)), y0 = static_cast<int>(std::floor(r->y * s));
    int x1 = static_cast<int>(std::ceil((r->x + r->z) * s)),
        y1 = static_cast<int>(std::ceil((r->y + r->w) * s));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Renderer::DrawUi(int width, int height) {
    std::vector<GameObject*> order = UiDrawOrder();
    if (order.empty()) return;
    // The canvas follows Canvas::Scale for the screen the game lays out for, stretched to
    // this framebuffer if the two differ (a screenshot of another size).
    Vec2 size = Canvas::Size();
    canvasScale_ = static_cast<float>(width) / size.x;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiCanvas_ = {size.x, static_cast<float>(height) / canvasScale_};
    for (Program& p : ui_) {
        if (!p.id) continue;
        glUseProgram(p.id);
        glUniform2f(p.U("uCanvas"), uiCanvas_.x, uiCanvas_.y);
        glUniform1i(p.U("uTex"), 0);
    }
    uiCurrent_ = nullptr;
    uiRadial_ = -1.f;
    for (GameObject* go : order) {
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        auto* img = go->GetComponent<Image>();
        auto* txt = go->GetComponent<Text>();
        auto* ps = go->GetComponent<ParticleSystem>();
        if (!(img && img->enabled()) && !(txt && txt->enabled()) &&
            !(ps && ps->enabled() && ps->particleCount()))
            continue;
        Vec4 clip;
        bool clipped = UiClipRect(go, &clip);
        SetScissor(clipped ? &clip : nullptr);
        Vec4 rect = rt->CanvasRect();
        if (img && img->enabled()) {
            float a = img->EffectiveAlpha();
            if (a > 0.001f) DrawImage(img, rect, a);
        }
        if (txt && txt->enabled() && fontOk_) {
            float a = txt->EffectiveAlpha();
            if (a > 0.001f) DrawText(txt, rect, a);
        }
        if (ps && ps->enabled() && ps->particleCount()) {
            float a = 1.f;
            for (Transform* t = go->transform(); t; t = t->parent())
                if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
            if (a > 0.001f) DrawUiParticles(ps, a);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawImage(Image* img, const Vec4& full, float alpha) {
    ++stats_.uiElements;
    Color c{img->color.r, img->color.g, img->color.b, alpha};
    Vec4 rect = full;
    Vec4 uv(0, 0, 1, 1);
    float radial = -1.f;
    if (img->type == Image::Type::Filled) {
        float f = std::clamp(img->fillAmount, 0.f, 1.f);
        if (f <= 0) return;
        switch (img->fillMethod) {
            case Image::FillMethod::Horizontal:
                rect.z *= f;
                uv.z = f;
                break;
            case Image::FillMethod::Vertical:
                rect.w *= f;
                uv.y = 1 - f;
                break;
            case Image::FillMethod::Radial360:
                radial = f;
                break;
        }
    }
    uiRadial_ = radial;
    if (const auto& tex = img->sprite.texture) {
        // A part of a run-time picture: its rectangle counts from the bottom-left,
        // the quad's v from the top.
        const Vec4& r = img->sprite.rect;
        float w = static_cast<float>(std::max(tex->width, 1)), h = static_cast<float>(std::max(tex->height, 1));
        Vec4 part(r.x / w, 1.f - (r.y + r.w) / h, (r.x + r.z) / w, 1.f - r.y / h);
        Vec4 puv(part.x + (part.z - part.x) * uv.x, part.y + (part.w - part.y) * uv.y,
                 part.x + (part.z - part.x) * uv.z, part.y + (part.w - part.y) * uv.w);
        unsigned t = RuntimeTexture(tex);
        UiQuad(rect, puv, c);
        FlushUi(t ? t : whiteTex_, 0);
        uiRadial_ = -1.f;
        return;
    }
    SpriteInfo info = SpriteFor(img->sprite.name);
    if (info.style == SpriteStyle::Plain) {
        UiQuad(rect, uv, c);
        FlushUi(whiteTex_, 0);
    } else if (info.style == SpriteStyle::Picture) {
        unsigned t = SpriteTexture(img->sprite.name);
        UiQuad(rect, uv, c);
        FlushUi(t ? t : whiteTex_, 0);
    } else {
        float s = canvasScale_;
        Program& shape = UseUi(2);
        glUniform1i(shape.U("uStyle"), StyleId(info.style));
        glUniform2f(shape.U("uSize"), full.z * s, full.w * s);
        float radius = 0;
        switch (info.style) {
            case SpriteStyle::Button:
                radius = std::min(full.w * 0.32f, 26.f) * s;
                break;
            case SpriteStyle::Panel:
                radius = 26.f * s;
                break;
            case SpriteStyle::Rounded:
            case SpriteStyle::Frame:
                radius = std::min(std::min(full.z, full.w) * 0.25f, 18.f) * s;
                break;
            default:
                radius = 1e6f;
                break;
        }
        glUniform1f(shape.U("uRadius"), radius);
        glUniform1f(shape.U("uBorder"), std::max(2.f, 4.f * s));
        glUniform4f(shape.U("uTint"), info.tint.r, info.tint.g, info.tint.b, info.tint.a);
        glUniform4f(shape.U("uTint2"), info.tint2.r, info.tint2.g, info.tint2.b, info.tint2.a);
        // Shapes are drawn over the whole rectangle; a linear fill crops the quad.
        if (img->type == Image::Type::Filled && img->fillMethod != Image::FillMethod::Radial360) {
            glUniform2f(shape.U("uSize"), full.z * s, full.w * s);
        }
        UiQuad(rect, uv, c);
        FlushUi(whiteTex_, 2);
    }
    uiRadial_ = -1.f;
}

void Renderer::DrawText(Text* txt, const Vec4& rect, float alpha) {
    if (txt->text.empty()) return;
    ++stats_.uiElements;
    float s = canvasScale_;
    int px = std::clamp(static_cast<int>(std::lround(txt->fontSize * s)), 6, 160);
    FontAtlas& atlas = font_.Atlas(px);
    Color base{txt->color.r, txt->color.g, txt->color.b, alpha};
    // Laid out first: a letter new to the atlas bakes it again, and the texture follows.
    std::vector<GlyphQuad> quads =
        font_.Layout(txt->text, px, rect.z * s, rect.w * s, txt->alignment, base, true, txt->ellipsis);
    if (atlas.staleTexture) {
        glDeleteTextures(1, &atlas.staleTexture);
        atlas.staleTexture = 0;
    }
    if (!atlas.texture && atlas.width > 0) {
        glGenTextures(1, &atlas.texture);
        glBindTexture(GL_TEXTURE_2D, atlas.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas.alpha.get());
        // The driver keeps its own copy; layout needs only the glyphs' places.
        atlas.alpha.reset();
        freed_ = true;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Snap the box to whole pixels so glyphs stay crisp.
    float ox = std::round(rect.x * s), oy = std::round(rect.y * s);
    const Color& rim = txt->outline;
    auto emit = [&](float dx, float dy, bool shadow) {
        for (auto& q : quads) {
            Color c = shadow ? Color{rim.r, rim.g, rim.b, (rim.a > 0 ? rim.a : 0.4f) * q.color.a} : q.color;
            Vec4 r((ox + q.x0 + dx) / s, (oy + q.y0 + dy) / s, (q.x1 - q.x0) / s,
                   (q.y1 - q.y0) / s);
            // Glyph uvs are (u0, v_bottom, u1, v_top); UiQuad wants (u0, v_top, u1, v_bottom).
            UiQuad(r, {q.u0, q.v1, q.u1, q.v0}, c);
        }
    };
    // An outline: the glyphs in the rim colour around the text, a pixel or two out.
    // Rim, shadow and text go in one draw: its quads are blended in order.
    if (rim.a > 0.f) {
        float d = std::max(1.f, std::round(px / 20.f));
        for (auto [dx, dy] : {std::pair{-d, 0.f}, {d, 0.f}, {0.f, -d}, {0.f, d}, {-d, -d}, {d, d}, {-d, d}, {d, -d}})
            emit(dx, dy, true);
    } else if (px >= 14) {
        // A soft drop shadow keeps text readable over the court and the crowd.
        float d = std::max(1.f, std::round(px / 14.f));
        emit(d * 0.5f, -d, true);
    }
    emit(0, 0, false);
    FlushUi(atlas.texture, 1);
}

void Renderer::DrawUiParticles(ParticleSystem* ps, float alpha) {
    ++stats_.uiElements;
    float cell = 1.f / kParticleLooks;
    float u0 = static_cast<float>(ps->look) * cell;
    if (ps->blend == ParticleSystem::Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Canvas quads are axis-aligned; rotation turns their corners in the plane.
    for (auto& p : ps->particles()) {
        Vec3 c = ps->WorldPosition(p);
        float h = ps->SizeOf(p) * 0.5f;
        Color col = ps->ColorOf(p);
        col.a *= alpha;
        float a = p.rotation * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
        Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        Vec2 uvs[4] = {{u0, 1}, {u0 + cell, 1}, {u0 + cell, 0}, {u0, 0}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            Vec2 q(c.x + corner[k].x * ca - corner[k].y * sa,
                   c.y + corner[k].x * sa + corner[k].y * ca);
            uiVerts_.insert(uiVerts_.end(),
                            {q.x, q.y, uvs[k].x, uvs[k].y, col.r, col.g, col.b, col.a});
        }
        ++stats_.particles;
    }
    FlushUi(particleTex_, 0);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace eng::render
