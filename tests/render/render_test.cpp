// The window frontend and renderer under a (virtual) display: a small scene is
// drawn, read back and checked where the camera says things are.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "canvas.h"
#include "display.h"
#include "platform/app/frontend.h"
#include "platform/input/input.h"
#include "platform/render/gl.h"
#include "platform/render/post_filter.h"
#include "platform/render/renderer.h"
#include "platform/scene/particles.h"
#include "platform/scene/render_data.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace eng;

// The system's D-Bus client, reached through SDL's start-up, keeps a buffer it never frees.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

struct Rgb {
    int r, g, b;
};

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!testdisplay::Ensure(&why)) GTEST_SKIP() << why;
        front_ = Shared();
        ASSERT_TRUE(front_) << error_;
        Screen::width = 270;
        Screen::height = 480;
    }

    // One window for the whole binary, kept until exit: the GL driver then stays
    // loaded, and what it allocates stays reachable instead of reading as leaks.
    static Frontend* Shared() {
        static Frontend* f = [] {
            FrontendOptions o;
            o.width = 270;
            o.height = 480;
            o.hidden = true;
            o.samples = 0;  // no multisampling: two pictures of the same UI compare exactly
            return MakeWindowFrontend(o, &error_).release();
        }();
        return f;
    }
    static inline std::string error_;

    // A window of its own, kept until exit as the shared one is: the driver's
    // memory stays reachable.
    static Frontend* KeptWindow(int samples) {
        FrontendOptions o;
        o.width = 270;
        o.height = 480;
        o.hidden = true;
        o.samples = samples;
        std::string err;
        return MakeWindowFrontend(o, &err).release();
    }
    // Both windows draw the scene as it stands: how many bytes of their pictures differ.
    static size_t DifferingBytes(Frontend* one, Frontend* other) {
        std::vector<uint8_t> a, b;
        int w = 0, h = 0;
        one->Present();
        if (!one->ReadPixels(&a, &w, &h)) return ~size_t{0};
        other->Present();
        if (!other->ReadPixels(&b, &w, &h) || a.size() != b.size()) return ~size_t{0};
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        return differing;
    }

    void Present() {
        Frames(1);
        front_->Present();
        ASSERT_TRUE(front_->ReadPixels(&px_, &w_, &h_));
    }
    // Pixel at screen coordinates (y up, as the game counts).
    Rgb At(float x, float y) const {
        int ix = std::clamp(static_cast<int>(x), 0, w_ - 1),
            iy = std::clamp(h_ - 1 - static_cast<int>(y), 0, h_ - 1);
        const uint8_t* p = &px_[(static_cast<size_t>(iy) * w_ + ix) * 4];
        return {p[0], p[1], p[2]};
    }

    static GameObject* MeshObject(const std::string& name, MeshRef mesh, MaterialRef mat,
                                  Vec3 pos) {
        auto* go = GameObject::Create(name);
        go->transform()->setPosition(pos);
        go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        go->AddComponent<MeshRenderer>()->material = std::move(mat);
        return go;
    }

    void BuildScene() {
        auto* cam = GameObject::Create("Main Camera");
        cam->transform()->setPosition({0, 1.6f, -4});
        cam->transform()->LookAt({0, 0.8f, 0});
        camera_ = cam->AddComponent<Camera>();
        camera_->background = {0.05f, 0.08f, 0.2f, 1};
        auto* sun = GameObject::Create("Sun");
        sun->transform()->setEulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
        auto court = MakeMaterial("court", {0.8f, 0.6f, 0.35f, 1}, "court_lines");
        court->secondary = {0.2f, 0.35f, 0.7f, 1};
        MeshObject("Floor", Mesh::Plane(15, 28), court, {0, 0, 0});
        MeshObject("Box", Mesh::Box({1, 1, 1}), MakeMaterial("board", Color::White(), "backboard"),
                   {-1.2f, 0.5f, 0.5f});
        sphere_ = MeshObject("Ball", Mesh::Sphere(0.4f),
                             MakeMaterial("ball", {0.9f, 0.12f, 0.08f, 1}), {1, 1, 0});
        sphere_->GetComponent<MeshRenderer>()->castShadow = true;

        GameObject* canvas = FullScreenCanvas();
        auto* title = GameObject::Create("Title", canvas->transform());
        auto* trt = title->AddComponent<RectTransform>();
        trt->anchorMin = trt->anchorMax = {0.5f, 1};
        trt->SetRect({0, -80}, {600, 90});
        text_ = title->AddComponent<Text>();
        text_->text = "SWISH <color=#ffcc00>+3</color>";
        text_->fontSize = 64;
        auto* button = GameObject::Create("PlayButton", canvas->transform());
        auto* brt = button->AddComponent<RectTransform>();
        brt->anchorMin = brt->anchorMax = {0.5f, 0};
        brt->SetRect({0, 120}, {320, 110});
        button->AddComponent<Image>()->sprite.name = "button_green";
        button->AddComponent<Button>();
        auto* label = GameObject::Create("Label", button->transform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->anchorMin = {0, 0};
        lrt->anchorMax = {1, 1};
        lrt->sizeDelta = {0, 0};
        label->AddComponent<Text>()->text = "PLAY";
        button_ = brt;
    }

    Frontend* front_ = nullptr;
    std::vector<uint8_t> px_;
    int w_ = 0, h_ = 0;
    Camera* camera_ = nullptr;
    GameObject* sphere_ = nullptr;
    Text* text_ = nullptr;
    RectTransform* button_ = nullptr;
};

TEST_F(RenderTest, SceneAndUiAppearWhereTheyShould) {
    BuildScene();
    Present();
    EXPECT_EQ(w_, 270);
    EXPECT_EQ(h_, 480);

    // Not blank: many colours, not just the background.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < px_.size(); i += 4 * 7)
        colours.insert(px_[i] << 16 | px_[i + 1] << 8 | px_[i + 2]);
    EXPECT_GT(colours.size(), 200u);

    // The red ball is where the camera projects its centre.
    Vec3 s = camera_->WorldToScreenPoint(sphere_->transform()->position(), static_cast<float>(w_),
                                         static_cast<float>(h_));
    ASSERT_GT(s.z, 0);
    Rgb ball = At(s.x, s.y);
    EXPECT_GT(ball.r, 120) << "ball pixel " << ball.r << "," << ball.g << "," << ball.b;
    EXPECT_GT(ball.r, 2 * ball.g);
    EXPECT_GT(ball.r, 2 * ball.b);

    // The sky above the court is the camera's background.
    Rgb sky = At(w_ * 0.5f, h_ - 2.f);
    EXPECT_NEAR(sky.b, 0.2 * 255, 25);

    // The green button, a little above its label's middle so the text does not cover the probe.
    Vec4 r = button_->CanvasRect();
    Vec2 probe = Canvas::CanvasToScreen({r.x + r.z * 0.12f, r.y + r.w * 0.5f});
    Rgb btn = At(probe.x, probe.y);
    EXPECT_GT(btn.g, btn.r + 40) << btn.r << "," << btn.g << "," << btn.b;
    EXPECT_GT(btn.g, btn.b + 40);

    // The title's glyphs: white and the tagged yellow both present in its box.
    Vec4 tr = text_->GetComponent<RectTransform>()->CanvasRect();
    Vec2 a = Canvas::CanvasToScreen({tr.x, tr.y}),
         b = Canvas::CanvasToScreen({tr.x + tr.z, tr.y + tr.w});
    int white = 0, yellow = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            Rgb c = At(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
            if (c.r > 230 && c.g > 170 && c.g < 230 && c.b < 60) ++yellow;
        }
    EXPECT_GT(white, 40);
    EXPECT_GT(yellow, 15);

    // The screenshot is a PNG of the same frame.
    std::string path = std::string(SWISH_BUILD_DIR) + "/render_test_shot.png";
    std::string err;
    ASSERT_TRUE(front_->Screenshot(path, &err)) << err;
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(path.c_str());
}

TEST_F(RenderTest, ChangedVerticesAreUploadedAgain) {
    BuildScene();
    auto cloth = Mesh::Plane(1, 1);
    MeshObject("Net", cloth, MakeMaterial("net", Color::White(), "net"), {0, 2, 1});
    Present();
    render::Renderer* r = front_->renderer();
    ASSERT_TRUE(r);
    Present();
    EXPECT_EQ(r->stats().uploads, 0) << "unchanged meshes stay on the GPU";
    EXPECT_EQ(r->stats().meshes, 4);
    cloth->positions[0].y -= 0.2f;
    ++cloth->version;
    Present();
    EXPECT_EQ(r->stats().uploads, 1);
}

TEST_F(RenderTest, AMeshUploadLeavesTheNextDrawsAlone) {
    // A net behind the camera re-uploads its vertices in the frames it moves. Its
    // positions read, as canvas vertices, like a triangle over the whole screen;
    // no shadow caster or particle draws between the upload and the HUD's first quad.
    BuildScene();
    sphere_->GetComponent<MeshRenderer>()->castShadow = false;
    auto cloth = std::make_shared<Mesh>();
    cloth->positions = {{-10, -10, 0}, {3000, -10, 0}, {-10, 3000, 0}};
    cloth->normals.assign(3, Vec3(0, 0, 1));
    cloth->uvs.assign(3, Vec2(1));
    cloth->indices = {0, 1, 2};
    MeshObject("Net", cloth, MakeMaterial("cloth", Color::White()), {0, 1.6f, -60});
    auto* bar = GameObject::Create("TopBar", GameObject::Find("Canvas")->transform());
    bar->transform()->SetAsFirstSibling();
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->SetRect({0, -40}, {0, 80});
    bar->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.6f};

    Present();
    Present();
    ASSERT_EQ(front_->renderer()->stats().uploads, 0);
    std::vector<uint8_t> still = px_;
    cloth->positions[0].x -= 1;
    ++cloth->version;
    Present();
    ASSERT_EQ(front_->renderer()->stats().uploads, 1);
    Vec4 r = rt->CanvasRect();
    Vec2 hud = Canvas::CanvasToScreen({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    size_t changed = 0;
    for (size_t i = 0; i < px_.size(); ++i) changed += px_[i] != still[i];
    EXPECT_EQ(changed, 0u) << "the frame where the net moved differs; the HUD bar reads "
                           << At(hud.x, hud.y).r << "," << At(hud.x, hud.y).g << ","
                           << At(hud.x, hud.y).b;
    Rgb bar1 = At(hud.x, hud.y), sky = At(w_ * 0.5f, h_ * 0.7f);
    EXPECT_LT(bar1.r, 60);
    EXPECT_NEAR(sky.b, 0.2 * 255, 30) << "the sky under no UI stays the camera's background";
}

TEST_F(RenderTest, ASceneScaledOrFilteredStaysUnderASharpUi) {
    BuildScene();
    Present();
    std::vector<uint8_t> full = px_;
    Vec4 tr = text_->GetComponent<RectTransform>()->CanvasRect();
    Vec2 a = Canvas::CanvasToScreen({tr.x, tr.y}),
         b = Canvas::CanvasToScreen({tr.x + tr.z, tr.y + tr.w});
    render::Renderer* renderer = front_->renderer();
    ASSERT_TRUE(renderer);
    struct Case {
        const char* name;
        int divide;   // the 3D scene at 1/divide of the window's size, scaled up
        bool filter;  // its edges smoothed on the way to the window
    };
    for (Case c : {Case{"half size", 2, false}, Case{"filtered", 1, true},
                   Case{"half size, filtered", 2, true}}) {
        SCOPED_TRACE(c.name);
        Screen::sceneWidth = c.divide > 1 ? w_ / c.divide : 0;
        Screen::sceneHeight = c.divide > 1 ? h_ / c.divide : 0;
        renderer->postFilter = c.filter;
        Present();
        renderer->postFilter = false;
        Screen::sceneWidth = Screen::sceneHeight = 0;
        ASSERT_EQ(px_.size(), full.size());

        // The title over the plain sky: its glyphs are the same pixels as before.
        size_t differ = 0, inked = 0;
        int maxDiff = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                size_t i = (static_cast<size_t>(h_ - 1 - y) * w_ + x) * 4;
                int d = std::max({std::abs(full[i] - px_[i]), std::abs(full[i + 1] - px_[i + 1]),
                                  std::abs(full[i + 2] - px_[i + 2])});
                maxDiff = std::max(maxDiff, d);
                differ += d > 0;
                inked += px_[i] > 230 && px_[i + 1] > 230 && px_[i + 2] > 230;
            }
        EXPECT_GT(inked, 40u);
        EXPECT_EQ(differ, 0u) << "text drawn with the scene would be blurred (up to " << maxDiff
                              << " off)";
        // The scene fills the window and the ball stays where the camera puts it.
        Vec3 s = camera_->WorldToScreenPoint(sphere_->transform()->position(),
                                             static_cast<float>(w_), static_cast<float>(h_));
        Rgb ball = At(s.x, s.y);
        EXPECT_GT(ball.r, 120);
        EXPECT_GT(ball.r, 2 * ball.g);
        EXPECT_NEAR(At(w_ * 0.5f, h_ - 2.f).b, 0.2 * 255, 25) << "the sky reaches the top edge";
        EXPECT_NEAR(At(2.f, h_ * 0.7f).b, 0.2 * 255, 25) << "the sky reaches the left edge";
    }
}

// A shown window gets the frame drawn straight into it; reading it back must give
// the very frame a hidden window keeps.
TEST_F(RenderTest, AShownWindowReadsBackTheFrameItShows) {
    BuildScene();
    render::Renderer* renderer = front_->renderer();
    ASSERT_TRUE(renderer);
    renderer->postFilter = true;
    Present();
    renderer->postFilter = false;
    std::vector<uint8_t> hidden = px_;

    FrontendOptions o;
    o.width = w_;
    o.height = h_;
    o.samples = 0;
    std::string err;
    auto shown = MakeWindowFrontend(o, &err);
    ASSERT_TRUE(shown) << err;
    Screen::width = w_;
    Screen::height = h_;
    shown->renderer()->postFilter = true;
    for (int frame = 0; frame < 2; ++frame) {
        shown->Present();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(shown->ReadPixels(&px, &w, &h));
        ASSERT_EQ(w, w_);
        ASSERT_EQ(h, h_);
        size_t differ = 0;
        for (size_t i = 0; i < px.size(); ++i) differ += px[i] != hidden[i];
        EXPECT_EQ(differ, 0u) << "frame " << frame;
    }
    shown.reset();
    Present();  // the shared window's context is the current one again
}

// The post filter on its own: a picture of two flat colours split by a hard,
// shallow edge (a stair of 1-pixel steps), drawn through it into a target.
TEST_F(RenderTest, ThePostFilterSmoothsAHardEdgeAndLeavesFlatColourAlone) {
    constexpr int kW = 64, kH = 64;
    const uint8_t dark[4] = {20, 30, 80, 255}, light[4] = {230, 225, 210, 255};
    auto edgeY = [](int x) { return 10.f + 0.4f * static_cast<float>(x); };
    // `swapped`: the colours change sides, as the next frame of a scene changes its picture.
    auto paint = [&](bool swapped) {
        std::vector<uint8_t> src(kW * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                std::copy_n((static_cast<float>(y) + 0.5f > edgeY(x)) != swapped ? light : dark, 4,
                            &src[(y * kW + x) * 4]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, src.data());
    };
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    paint(false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    render::PostFilter filter;
    std::string err;
    ASSERT_TRUE(filter.Init(&err)) << err;

    struct Case {
        bool smooth;
        int scale;  // the target's size over the picture's
        bool swapped;
    };
    for (Case c :
         {Case{false, 1, false}, Case{true, 1, false}, Case{true, 2, false}, Case{true, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "smooth " << c.smooth << ", scale " << c.scale
                                        << ", swapped " << c.swapped);
        glBindTexture(GL_TEXTURE_2D, tex);
        paint(c.swapped);
        int w = kW * c.scale, h = kH * c.scale;
        unsigned fbo = 0, rb = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<unsigned>(GL_FRAMEBUFFER_COMPLETE));
        filter.Draw(tex, kW, kH, w, h, c.smooth);
        int bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<unsigned>(bound), fbo)
            << "the pass draws into the target it was given";
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &rb);
        glDeleteFramebuffers(1, &fbo);

        size_t flatChanged = 0, mixed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In the picture's own texels.
                float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(c.scale),
                      py = (static_cast<float>(y) + 0.5f) / static_cast<float>(c.scale);
                const uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
                float away = py - edgeY(static_cast<int>(px));
                if (std::fabs(away) > 3.f) {
                    const uint8_t* want = (away > 0) != c.swapped ? light : dark;
                    flatChanged += !std::equal(o, o + 3, want);
                } else if (o[0] > dark[0] + 20 && o[0] < light[0] - 20) {
                    ++mixed;
                }
            }
        EXPECT_EQ(flatChanged, 0u) << "flat colour must come out as it went in";
        if (c.smooth && c.scale == 1) {
            EXPECT_GT(mixed, 20u) << "the stair steps of the edge are not blended";
        }
        if (!c.smooth) {
            EXPECT_EQ(mixed, 0u) << "an unfiltered picture of the same size is copied as it is";
        }
    }
    glDeleteTextures(1, &tex);
}

TEST_F(RenderTest, ParticlesAndFilledImagesDraw) {
    BuildScene();
    auto* fx = GameObject::Create("Flame");
    fx->transform()->setPosition({0, 1.2f, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startColor = {1, 0.5f, 0.1f, 1};
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->startSizeMin = ps->startSizeMax = 0.6f;
    ps->randomSeed = 3;
    ps->Emit(5);
    // A radial fill showing a quarter: the top-right quadrant is drawn, the bottom-left is not.
    auto* go = GameObject::Create("Timer", GameObject::Find("Canvas")->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->SetRect({0, 200}, {200, 200});
    auto* img = go->AddComponent<Image>();
    img->color = {1, 0, 1, 1};
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillAmount = 0.25f;
    Present();
    EXPECT_EQ(front_->renderer()->stats().particles, 5);
    Vec3 s = camera_->WorldToScreenPoint(fx->transform()->position(), static_cast<float>(w_),
                                         static_cast<float>(h_));
    Rgb flame = At(s.x, s.y);
    EXPECT_GT(flame.r, 200) << "additive flame over the scene";
    Vec4 c = rt->CanvasRect();
    Vec2 tr = Canvas::CanvasToScreen({c.x + c.z * 0.75f, c.y + c.w * 0.75f});
    Vec2 bl = Canvas::CanvasToScreen({c.x + c.z * 0.25f, c.y + c.w * 0.25f});
    Rgb in = At(tr.x, tr.y), out = At(bl.x, bl.y);
    EXPECT_GT(in.r, 200);
    EXPECT_GT(in.b, 200);
    EXPECT_FALSE(out.r > 200 && out.b > 200 && out.g < 60);
}

TEST_F(RenderTest, AnUnlitMaterialShowsItsOwnColourInAnyLight) {
    // The first unlit draw of the process links its program in the middle of a frame.
    BuildScene();
    auto mark = MakeMaterial("mark", {0.2f, 0.9f, 0.3f, 1});
    mark->unlit = true;
    auto* go = MeshObject("Mark", Mesh::Box({0.6f, 0.6f, 0.6f}), mark, {0, 1.6f, 0});
    Light* sun = GameObject::Find("Sun")->GetComponent<Light>();
    for (float intensity : {1.f, 0.f, 2.5f}) {
        sun->intensity = intensity;
        Present();
        Vec3 s = camera_->WorldToScreenPoint(go->transform()->position(), static_cast<float>(w_),
                                             static_cast<float>(h_));
        Rgb c = At(s.x, s.y);
        EXPECT_NEAR(c.r, 51, 2) << "light " << intensity;
        EXPECT_NEAR(c.g, 230, 2) << "light " << intensity;
        EXPECT_NEAR(c.b, 77, 2) << "light " << intensity;
    }
}

// A material's flags choose how the renderer draws it, whatever its picture's name.
TEST_F(RenderTest, AnEdgesMaterialIsDrawnAsTheStringsOfItsMesh) {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform()->setPosition({0, 0, -3});
    cam->transform()->LookAt({0, 0, 0});
    camera_ = cam->AddComponent<Camera>();
    camera_->background = {0, 0, 0, 1};
    auto panel = MakeMaterial("panel", {1, 0, 1, 1});
    panel->unlit = true;
    auto* go = MeshObject("Panel", Mesh::Plane(1.5f, 1.5f), panel, {0, 0, 0});
    go->transform()->setEulerAngles({-90, 0, 0});  // upright, facing the camera
    Vec3 lo = camera_->WorldToScreenPoint({-0.6f, -0.6f, 0}, static_cast<float>(270),
                                          static_cast<float>(480));
    Vec3 hi = camera_->WorldToScreenPoint({0.6f, 0.6f, 0}, static_cast<float>(270),
                                          static_cast<float>(480));
    auto magenta = [&] {
        int n = 0, all = 0;
        for (int y = static_cast<int>(std::min(lo.y, hi.y));
             y < static_cast<int>(std::max(lo.y, hi.y)); ++y)
            for (int x = static_cast<int>(std::min(lo.x, hi.x));
                 x < static_cast<int>(std::max(lo.x, hi.x)); ++x) {
                Rgb c = At(static_cast<float>(x), static_cast<float>(y));
                n += c.r > 240 && c.g < 15 && c.b > 240;
                ++all;
            }
        return static_cast<double>(n) / std::max(all, 1);
    };
    Present();
    EXPECT_GT(magenta(), 0.95) << "faces cover the panel";
    panel->edges = true;
    Present();
    double strings = magenta();
    EXPECT_GT(strings, 0.0) << "its strings show";
    EXPECT_LT(strings, 0.1) << "and only they";
}

TEST_F(RenderTest, ShadowsLieOnTheShadowFloorAndAShinierMaterialHighlightsMore) {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform()->setPosition({0, 3.5f, -3});
    cam->transform()->LookAt({0, 0.5f, 0});
    camera_ = cam->AddComponent<Camera>();
    camera_->background = {0, 0, 0, 1};
    auto* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    // A raised floor: shadows fall on it only when it is the shadow floor.
    auto floor = MakeMaterial("floor", {0.6f, 0.6f, 0.6f, 1});
    floor->unlit = true;
    MeshObject("Floor", Mesh::Plane(6, 6), floor, {0, 0.5f, 0});
    auto ballMat = MakeMaterial("ball", {0.8f, 0.2f, 0.1f, 1});
    GameObject* ball = MeshObject("Ball", Mesh::Sphere(0.3f), ballMat, {0, 1.f, 0.8f});
    ball->GetComponent<MeshRenderer>()->castShadow = true;
    Vec3 probe = camera_->WorldToScreenPoint({0, 0.5f, 0.65f}, 270.f, 480.f);
    Present();
    Rgb bare = At(probe.x, probe.y);
    EXPECT_NEAR(bare.g, 153, 3) << "no blob reaches a floor above the ground";
    floor->shadowFloor = true;
    Present();
    EXPECT_LT(At(probe.x, probe.y).g, 125) << "the blob under the ball darkens its floor";

    // The brightest pixel of the ball, by the strength of its highlight.
    Vec3 c = camera_->WorldToScreenPoint(ball->transform()->position(), 270.f, 480.f);
    auto brightest = [&] {
        int best = 0;
        for (int y = static_cast<int>(c.y) - 30; y < static_cast<int>(c.y) + 30; ++y)
            for (int x = static_cast<int>(c.x) - 30; x < static_cast<int>(c.x) + 30; ++x)
                best = std::max(best, At(static_cast<float>(x), static_cast<float>(y)).g);
        return best;
    };
    ballMat->shine = 0;
    Present();
    int dull = brightest();
    ballMat->shine = 1;
    Present();
    EXPECT_GT(brightest(), dull + 40);
}

TEST(MeshWinding, EveryBuilderWindsItsTrianglesAlongItsNormals) {
    // cross(b - a, c - a) points outwards, the convention RecalculateNormals uses.
    const std::pair<const char*, MeshRef> meshes[] = {
        {"box", Mesh::Box({1, 2, 3})},   {"sphere", Mesh::Sphere(1)},
        {"torus", Mesh::Torus(1, 0.2f)}, {"cylinder", Mesh::Cylinder(0.5f, 2)},
        {"plane", Mesh::Plane(2, 3)},
    };
    for (auto& [name, m] : meshes) {
        int against = 0;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                 c = m->positions[m->indices[i + 2]];
            Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-7f) continue;  // collapsed at a pole
            Vec3 avg = m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] +
                       m->normals[m->indices[i + 2]];
            if (glm::dot(n, avg) <= 0) ++against;
        }
        EXPECT_EQ(against, 0) << name;
    }
}

}  // namespace

TEST_F(RenderTest, ARunTimePictureShowsTopRowUp) {
    BuildScene();
    // 2 x 2 pixels, top row first: red, green / blue, white.
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 2;
    tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* go = GameObject::Create("Photo", GameObject::Find("Canvas")->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->SetRect({0, 0}, {300, 300});
    go->AddComponent<Image>()->sprite = Sprite::Of(tex);
    Present();
    Vec4 c = rt->CanvasRect();
    auto at = [&](float fx, float fy) {
        Vec2 p = Canvas::CanvasToScreen({c.x + c.z * fx, c.y + c.w * fy});
        return At(p.x, p.y);
    };
    Rgb tl = at(0.2f, 0.8f), trr = at(0.8f, 0.8f), bl = at(0.2f, 0.2f), br = at(0.8f, 0.2f);
    EXPECT_TRUE(tl.r > 200 && tl.g < 60 && tl.b < 60);
    EXPECT_TRUE(trr.g > 200 && trr.r < 60 && trr.b < 60);
    EXPECT_TRUE(bl.b > 200 && bl.r < 60 && bl.g < 60);
    EXPECT_TRUE(br.r > 200 && br.g > 200 && br.b > 200);
}

// Frames without a 3D scene warm the driver up for the first one (its shader
// variants, the resolve of the multisampled target, the pictures painted ahead):
// the scene that follows draws exactly what a frontend that never warmed up draws.
TEST_F(RenderTest, AWarmedUpFrontendDrawsTheSameFirstSceneAsAColdOne) {
    static Frontend* warm = KeptWindow(2);  // the multisampled path, whose resolve is warmed up too
    static Frontend* cold = KeptWindow(2);
    ASSERT_TRUE(warm && cold);
    for (int i = 0; i < 40; ++i) warm->Present();  // nothing to draw but the background
    BuildScene();
    Frames(1);
    EXPECT_EQ(DifferingBytes(warm, cold), 0u);
}

// Under a resting camera what stands still is drawn once into a layer and the
// rest over it, filtered again only where it was drawn: every frame must be the
// frame drawn whole, while things move over the layer, settle into it, change
// in it, and while the camera moves and rests again.
TEST_F(RenderTest, AFrameOverTheStillLayerIsTheFrameDrawnWhole) {
    static Frontend* layered = KeptWindow(0);
    static Frontend* whole = KeptWindow(0);
    ASSERT_TRUE(layered && whole);
    whole->renderer()->stillLayer = false;
    BuildScene();
    GameObject* box = GameObject::Find("Box");
    struct Step {
        const char* what;
        std::function<void(int)> frame;  // the change before each of its frames
    };
    const Step steps[] = {
        {"all at rest", [](int) {}},
        {"the ball moves over the box's edge",
         [&](int f) {
             sphere_->transform()->setPosition({-0.5f + 0.15f * f, 1.1f, 0.2f});
         }},
        {"the ball stops and settles into the layer", [](int) {}},
        {"a thing in the layer changes colour",
         [&](int f) {
             box->GetComponent<MeshRenderer>()->material->color = {1.f, 0.5f + 0.1f * f, 0.5f, 1};
         }},
        {"the ball leaves", [&](int) { sphere_->SetActive(false); }},
        {"the camera moves",
         [&](int f) {
             camera_->transform()->setPosition({0.1f * f, 1.6f, -4});
         }},
        {"the camera rests again", [](int) {}},
    };
    struct Look {
        const char* name;
        bool filter;
        int divide;  // the scene at 1/divide of the window's size
    };
    for (Look look : {Look{"filtered", true, 1}, Look{"plain", false, 1},
                      Look{"filtered, half size", true, 2}}) {
        SCOPED_TRACE(look.name);
        for (Frontend* f : {layered, whole}) f->renderer()->postFilter = look.filter;
        Screen::sceneWidth = look.divide > 1 ? 270 / look.divide : 0;
        Screen::sceneHeight = look.divide > 1 ? 480 / look.divide : 0;
        sphere_->SetActive(true);
        sphere_->transform()->setPosition({1, 1, 0});
        camera_->transform()->setPosition({0, 1.6f, -4});
        for (const Step& s : steps)
            for (int f = 0; f < 4; ++f) {
                SCOPED_TRACE(testing::Message() << s.what << ", frame " << f);
                s.frame(f);
                Frames(1);
                ASSERT_EQ(DifferingBytes(layered, whole), 0u);
            }
    }
    Screen::sceneWidth = Screen::sceneHeight = 0;
    for (Frontend* f : {layered, whole}) f->renderer()->postFilter = false;
}

// A material's picture painted ahead (a venue's court while its loading screen
// runs) goes up in frames without a 3D scene and draws what a picture painted
// when first drawn draws (the court's lines repeat in both).
TEST_F(RenderTest, APicturePaintedAheadDrawsTheSameAsOnePaintedWhenDrawn) {
    static Frontend* ahead = KeptWindow(0);
    static Frontend* onTheSpot = KeptWindow(0);
    ASSERT_TRUE(ahead && onTheSpot);
    auto court = MakeMaterial("court", {0.8f, 0.6f, 0.35f, 1}, "court_lines");
    court->secondary = {0.2f, 0.35f, 0.7f, 1};
    PaintAhead(court);
    PaintAhead(MakeMaterial("plain", Color::White()));  // nothing to paint: not kept
    for (int i = 0; i < 300; ++i) {
        ahead->Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_FALSE(PaintAheadWaiting());
    BuildScene();
    // The floor shows the picture twice over each way: a clamped copy would smear its edge.
    for (Vec2& uv : GameObject::Find("Floor")->GetComponent<MeshFilter>()->mesh->uvs) uv *= 2.f;
    Frames(1);
    EXPECT_EQ(DifferingBytes(ahead, onTheSpot), 0u);
}
