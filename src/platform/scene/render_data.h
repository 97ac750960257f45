#pragma once
// What the renderer draws, held as plain components so that scenes build the
// same way with or without a display: meshes made by code, materials,
// cameras and lights.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace eng {

/// Whether anything draws the scene in this run: a headless run without a
/// renderer never does, and work that only shapes the picture (how a mesh is
/// turned for drawing, a model's pose that nothing else reads) is skipped there.
struct SceneDrawing {
    static bool enabled;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<unsigned> indices;  // triangles
    /// Bumped whenever the vertices change (cloth), so GPU copies refresh.
    unsigned version = 0;

    static std::shared_ptr<Mesh> Box(Vec3 size);
    static std::shared_ptr<Mesh> Sphere(float radius, int slices = 24, int stacks = 16);
    /// Ring in the x-z plane around the origin.
    static std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int major = 48,
                                       int minor = 12);
    /// Upright (y) cylinder centred on the origin.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int slices = 24);
    /// Flat rectangle in the x-z plane facing up.
    static std::shared_ptr<Mesh> Plane(float width, float depth);
    void RecalculateNormals();
};
using MeshRef = std::shared_ptr<Mesh>;

struct Material {
    std::string name;
    Color color;
    /// Name of a picture the game registered (eng::render::RegisterMaterialPicture); empty = plain
    /// colour.
    std::string texture;
    bool unlit = false;
    bool transparent = false;
    /// Extra texture parameters, meaning depends on the texture (e.g. court colours).
    Color secondary{0, 0, 0, 1};
    /// Strength of the highlight.
    float shine = 0.15f;
    /// Shadow blobs lie on this surface (the first one drawn, when several are).
    bool shadowFloor = false;
    /// Drawn as the edges of its mesh (the strings of a net) instead of its faces.
    bool edges = false;
    /// Metres of surface one repeat of the picture covers, across (the wider of x and z)
    /// and up; zero: the picture is laid over the mesh once.
    Vec2 tileSize{0, 0};
};
using MaterialRef = std::shared_ptr<Material>;
inline MaterialRef MakeMaterial(const std::string& name, Color c, const std::string& texture = "") {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = c;
    m->texture = texture;
    return m;
}

/// Asks the renderer, if there is one, to paint a material's picture in the
/// background now, ahead of the frame that first shows it (a venue's court while
/// its loading screen runs). Only the last few asked for are kept.
void PaintAhead(const MaterialRef& m);
/// The materials asked for since the last call (the renderer's side).
std::vector<MaterialRef> TakePaintAhead();
/// Whether any are waiting.
bool PaintAheadWaiting();

class MeshFilter : public Component {
public:
    MeshRef mesh;
};

class MeshRenderer : public Component {
public:
    MaterialRef material;
    bool castShadow = false;
    /// Whether the mesh is drawn turned by `drawnRotation` (world) instead of by its
    /// object's own rotation, at the object's position and scale: a look of its own
    /// that nothing else (physics, children, aim) sees.
    bool ownRotation = false;
    Quat drawnRotation{1.f, 0.f, 0.f, 0.f};
    /// The model matrix the mesh is drawn with.
    Mat4 DrawMatrix() const;
};

class Camera : public Component {
public:
    static Handle<Camera> main;
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.1f, farClip = 200.f;
    Color background{0.1f, 0.1f, 0.15f, 1};
    int depth = 0;
    void OnEnable() override {
        if (!main || depth >= main->depth) main = this;
    }
    void OnDisable() override {
        if (main == this) main.reset();
    }
    /// Screen point (pixels, y up) of a world point for a screen of w x h.
    Vec3 WorldToScreenPoint(const Vec3& world, float w, float h) const;
    /// A ray (world origin on the near plane, unit direction) through a screen point
    /// (pixels, y up) of a screen of w x h; false when the camera cannot make one.
    bool ScreenPointToRay(Vec2 screen, float w, float h, Vec3* origin, Vec3* direction) const;
    /// View-projection for an aspect ratio.
    Mat4 ViewProjection(float aspect) const;

private:
    // The last view-projection and what it was made from: UI that follows world
    // points asks for it many times a frame while the camera stands still.
    struct ViewProjectionKey {
        unsigned poseVersion;
        float aspect, fieldOfView, nearClip, farClip;
        bool operator==(const ViewProjectionKey&) const = default;
    };
    mutable ViewProjectionKey viewProjectionKey_{};
    mutable bool viewProjectionMade_ = false;
    mutable Mat4 viewProjection_{1.f};
};

class Light : public Component {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1.f;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
};

}  // namespace eng
