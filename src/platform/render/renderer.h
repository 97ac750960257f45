#pragma once
// The OpenGL 3.3 renderer: the 3D scene from Camera::main (lit meshes with
// procedural textures, shadow blobs, transparent materials, net strings,
// particles), then the UI canvases on top. It draws into the framebuffer that
// is bound when Render is called; the window frontend owns that target.
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/post_filter.h"
#include "platform/render/procedural.h"
#include "platform/scene/render_data.h"

namespace eng {
class ParticleSystem;
class Image;
class Text;
}  // namespace eng

namespace eng::render {

/// Counters of the latest frame, for benchmarks and tests.
struct FrameStats {
    int meshes = 0;        // mesh draw calls
    int uiElements = 0;    // images and texts drawn
    int particles = 0;     // particle quads
    int uploads = 0;       // mesh uploads (new or changed vertices)
    bool layered = false;  // the scene started from the still layer
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Starts painting the UI's icons on worker threads. Needs no GL context, so a
    /// window can be set up meanwhile; Init starts it when nobody did before.
    void StartPainting();
    /// Compiles shaders and makes the shared textures; needs a current GL 3.3 context.
    bool Init(std::string* error);
    /// Makes the driver build, one piece a call, what a 3D scene's first frame would
    /// (shader variants for the bound framebuffer); draws into the bound target.
    /// Returns whether pieces remain.
    bool WarmUpStep();
    /// Pictures being painted ahead, or asked for, not yet uploaded: the warm-up
    /// has work for frames without a 3D scene.
    bool HasPicturesAhead() const;
    /// Draws the frame into the bound framebuffer of `width` x `height` pixels.
    void Render(int width, int height);
    /// The two halves of Render, for a scene drawn at a lower resolution than the UI.
    void RenderScene(int width, int height);
    void RenderUi(int width, int height);
    /// Draws the scene's picture `texture` (srcW x srcH, drawn by RenderScene) over the
    /// bound framebuffer of `width` x `height`, with its edges smoothed when postFilter.
    void PresentScene(unsigned texture, int srcW, int srcH, int width, int height);
    /// Smooth the scene's edges in PresentScene: the anti-aliasing of a driver that
    /// cannot afford multisampling. Chosen by the frontend.
    bool postFilter = false;
    /// Keep what stands still under a resting camera in a layer drawn once (see
    /// the still layer below); false draws every frame whole.
    bool stillLayer = true;
    const FrameStats& stats() const { return stats_; }
    /// Frees GPU copies of meshes that no longer exist.
    void CollectGarbage();

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        unsigned version = ~0u;
        size_t vertexCount = 0, indexCount = 0;
        float radius = 0;                                // bounding sphere about the origin
        Vec3 extent{0};                                  // size of the bounding box
        Vec3 lo{0}, hi{0};                               // the bounding box's corners
        unsigned lineVao = 0, lineVbo = 0, lineIbo = 0;  // edges, for nets
        int lineCount = 0;
        unsigned lineVersion = ~0u;
        std::vector<unsigned> lineTriangles;  // the indices the edges were found from
        size_t lineVertexCount = 0;
        long long lastUsed = 0;
    };
    struct Program {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
        int U(const char* name);
        // The sources of a program linked when first drawn with (see Linked).
        const char* vs = nullptr;
        std::string fs;
    };
    /// Links a program left for its first use; whether it is linked.
    bool Linked(Program& p);
    struct DrawItem {
        GameObject* go;
        MeshRenderer* mr;
        Mesh* mesh;
        GpuMesh* gpu;
        Mat4 model;
        float depth;
        bool flat = false;   // lit by the cheaper program for large static surfaces
        bool still = false;  // stood still long enough to be drawn into the still layer
    };

    // ---- The still layer (still_layer.cpp) ----
    // While the camera rests, the opaque things that stand still are drawn once
    // into a picture of their own (colour and depth), which each frame copies
    // into the scene's target before the rest is drawn over it; only the part
    // drawn over it is filtered again on its way to the window.
    /// What an opaque item's pixels depend on: the same two frames running, it stood still.
    struct StillState {
        const Mesh* mesh = nullptr;
        unsigned version = 0;
        Mat4 model{1.f};
        const Material* mat = nullptr;
        Color color;
        float shine = 0;
        Vec2 tile{0};
        unsigned texture = 0;
        bool flat = false, unlit = false, shadow = false;
        bool operator==(const StillState& o) const;
    };
    /// What every pixel of the scene depends on: camera, light, haze, size.
    struct ViewState {
        Mat4 vp{1.f};
        Vec3 eye{0}, toLight{0};
        Color light, ambient, background;
        float groundY = 0;  // where shadows lie
        int width = 0, height = 0;
        bool operator==(const ViewState& o) const;
    };
    struct Tracked {
        StillState state;
        int stillFrames = 0;  // frames in a row the state has not changed
        long long seen = 0;   // the frame it was last drawn in
    };
    struct StillLayer {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool valid = false;
        ViewState view;
        std::vector<std::pair<const GameObject*, StillState>> items;
        unsigned long long generation = 0;  // counts the pictures drawn into it
    };
    /// Whether the bound framebuffer can take the layer's copy (single-sampled, with
    /// the layer's depth format).
    bool LayerFitsTarget();
    /// Sorts the opaque items into those that have stood still long enough for the
    /// layer and the others; forgets what is no longer drawn.
    void SplitStill(std::vector<DrawItem>& opaque, std::vector<DrawItem>* still);
    /// Makes (or resizes) the layer's framebuffer and binds it.
    bool EnsureLayer(int width, int height);
    void FreeLayer();
    /// Grows the part of the picture drawn this frame by a box (lo..hi through mvp).
    void MarkDrawn(const Mat4& mvp, const Vec3& lo, const Vec3& hi);
    /// ... by world points (x y z first of each `stride` floats) through vp.
    void MarkDrawn(const Mat4& vp, const float* verts, size_t count, size_t stride);
    void MarkAllDrawn() { dirty_ = {0, 0, 1e9f, 1e9f}; }
    StillState StateOf(const DrawItem& it);
    std::unordered_map<const GameObject*, Tracked> tracked_;
    StillLayer layer_;
    ViewState lastView_;
    int viewStillFrames_ = 0;
    bool layered_ = false;  // this frame's scene started from the layer
    Vec4 dirty_{0};         // x0 y0 x1 y1 in the scene's pixels: what was drawn over the layer

    GpuMesh* Upload(const std::shared_ptr<Mesh>& m);
    void UploadLines(GpuMesh& g, const Mesh& m);
    unsigned MaterialTexture(const Material& mat);
    unsigned SpriteTexture(const std::string& name);
    /// The GPU copy of a run-time texture, uploaded on first use.
    unsigned RuntimeTexture(const std::shared_ptr<const Texture>& tex);
    /// `chain`: the mip levels below, when made already (else made here). `rgb565`: the
    /// texels (of the chain too) are 5-6-5, two bytes each; a chain must then be given.
    unsigned MakeTexture(int w, int h, const uint8_t* rgba, bool repeat, bool mipmaps,
                         const std::vector<Picture>* chain = nullptr, bool rgb565 = false);
    /// Uploads a picture painted with its levels (PaintWithLevels).
    unsigned MakeTexture(const std::pair<Picture, std::vector<Picture>>& painted);
    /// Makes the textures of these materials that do not exist yet, in parallel.
    void BakeMaterialTextures(const std::vector<const Material*>& mats);
    void DrawScene(int width, int height);
    void DrawShadows(const std::vector<DrawItem>& casters, const Mat4& vp, float groundY);
    void DrawParticles3D(const Mat4& vp, const Vec3& camRight, const Vec3& camUp);
    void DrawUi(int width, int height);
    void DrawImage(Image* img, const Vec4& rect, float alpha);
    void DrawText(Text* txt, const Vec4& rect, float alpha);
    void DrawUiParticles(ParticleSystem* ps, float alpha);
    void UiQuad(const Vec4& rect, const Vec4& uv, Color c);
    /// Binds the canvas program for `mode` and the current radial fill.
    Program& UseUi(int mode);
    void FlushUi(unsigned texture, int mode);
    void FlushWorld(unsigned texture, const Mat4& vp);
    void SetScissor(const Vec4* canvasRect);

    bool ready_ = false;
    bool sharedAhead_ = false;  // the shared material pictures are being painted ahead
    Program particle_, line_;
    Program mesh_[2], unlit_[2], flat_[2];  // lit, unlit, large static: [1] with a picture
    // Canvas quads: by mode (textured, text, shape), each plain and radially filled.
    static constexpr int kUiPrograms = 6;
    Program ui_[kUiPrograms];
    Program* uiCurrent_ = nullptr;
    Vec2 uiCanvas_{1, 1};    // the canvas size of the UI being drawn (a program's uCanvas)
    float uiRadial_ = -1.f;  // fill of the image being drawn, < 0 = whole
    PostFilter post_;
    unsigned uiVao_ = 0, uiVbo_ = 0;  // streamed UI vertices: x y u v r g b a
    unsigned ptVao_ = 0, ptVbo_ = 0;  // streamed world quads: x y z u v r g b a
    unsigned whiteTex_ = 0, shadowTex_ = 0, particleTex_ = 0;
    unsigned warmVao_ = 0, warmVbo_ = 0, warmIbo_ = 0, warmTileTex_ = 0, warmClampTex_ = 0,
             warmTile565Tex_ = 0, warmClamp565Tex_ = 0;
    int warmStep_ = 0;
    bool freed_ = false;  // pictures went up since memory was last handed back
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, unsigned> textures_;
    // Material pictures (and their mip levels) being painted ahead on worker threads.
    std::unordered_map<std::string, std::future<std::pair<Picture, std::vector<Picture>>>>
        prebaked_;
    static std::pair<Picture, std::vector<Picture>> PaintWithLevels(const Material& m);
    static std::future<std::pair<Picture, std::vector<Picture>>> PaintInBackground(
        const Material& m);
    /// Paints after the pictures asked for before it (see paintTurn_).
    std::future<std::pair<Picture, std::vector<Picture>>> PaintInTurn(const Material& m);
    std::shared_future<void> paintTurn_;  // done when the latest picture painted in turn is
    void StartPaintingAhead();
    std::unordered_map<std::string, unsigned> sprites_;
    std::unique_ptr<PaintAhead> icons_;  // icon sprites painted ahead
    struct GpuTexture {
        std::weak_ptr<const Texture> source;
        unsigned id = 0;
    };
    std::unordered_map<unsigned long long, GpuTexture> runtimeTextures_;  // by Texture::serial
    Font font_;
    bool fontOk_ = false;
    long long frame_ = 0;
    int width_ = 0, height_ = 0;
    float canvasScale_ = 1.f;
    FrameStats stats_;
    // Each stream has its own vertices, emptied by the draw that sends them: a mesh
    // upload never leaks into a UI or world-quad draw, nor one draw into the next.
    std::vector<float> uploadVerts_;  // interleaved mesh vertices on their way to a buffer
    std::vector<float> worldVerts_;   // world quads (shadow blobs, particles) of one draw
    std::vector<float> uiVerts_;      // canvas quads of one draw
};

}  // namespace eng::render
