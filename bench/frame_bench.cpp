// Frame time of the renderer: a venue of a few hundred meshes (court, hoop,
// net, stands of spectators, balls) under a HUD of about fifty widgets, drawn
// offscreen through the window frontend. Needs a display (Xvfb works).
//
//   bench_frame [--shot PATH] [benchmark flags]
//
// --shot writes one frame of the scene as a PNG and exits (for looking at it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "platform/app/frontend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/scene/particles.h"
#include "platform/scene/render_data.h"
#include "platform/ui/widgets.h"

using namespace eng;

namespace {

// The mesh and material are taken by value and moved into the components, so a caller that passes
// the same reference again, as the spectators and balls do, shares one mesh or material among many
// objects.
GameObject* Mesh3D(const std::string& name, MeshRef mesh, MaterialRef mat, Vec3 pos,
                   Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->setPosition(pos);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->material = std::move(mat);
    return go;
}

// Ui and Label pass one point for both anchors, which pins the element to a spot of its parent;
// the canvas alone passes {0, 0} and {1, 1} with a zero size. The anchors and pivot are filled in
// before SetRect is called.
RectTransform* Rect(GameObject* go, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size,
                    Vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->pivot = pivot;
    rt->SetRect(pos, size);
    return rt;
}

// The Image is left out only when no sprite is named and the colour is fully transparent. Callers
// that fetch the Image afterwards to set its fill or alpha name a sprite, so GetComponent has one
// to find.
GameObject* Ui(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
               const std::string& sprite = "", Color c = Color::White()) {
    auto* go = GameObject::Create(name, parent);
    Rect(go, anchor, anchor, pos, size);
    if (!sprite.empty() || c.a > 0) {
        auto* img = go->AddComponent<Image>();
        img->sprite.name = sprite;
        img->color = c;
    }
    return go;
}

Text* Label(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, float fontSize, Text::Align align = Text::Align::Center,
            Color c = Color::White()) {
    auto* go = GameObject::Create(name, parent);
    Rect(go, anchor, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = c;
    return t;
}

// A venue seen from the shooting spot, and a match HUD over it.
void BuildVenue() {
    swish::RegisterArt();
    auto* cam = GameObject::Create("Main Camera");
    cam->transform()->setPosition({0.6f, 1.75f, -3.2f});
    // Aiming comes after placing the camera, because the direction depends on where it stands. The
    // target lies just in front of the ring at z 4.72.
    cam->transform()->LookAt({0, 2.6f, 4.2f});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 62;
    camera->background = {0.04f, 0.05f, 0.1f, 1};
    auto* sun = GameObject::Create("Light");
    sun->transform()->setEulerAngles({55, -25, 0});
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.05f;
    light->ambient = {0.42f, 0.42f, 0.5f, 1};

    auto court = MakeMaterial("Court", {0.86f, 0.62f, 0.38f, 1}, "court_lines");
    court->secondary = {0.16f, 0.33f, 0.68f, 1};
    court->shine = swish::kCourtShine;
    // Works together with castShadow on the ball in play: the court is the one material here
    // marked as a shadow floor, and that ball the one object marked to cast.
    court->shadowFloor = true;
    Mesh3D("Floor", Mesh::Plane(15, 28), court, {0, 0, 0});

    // The hoop: pole, arm, backboard, ring, net.
    auto grey = MakeMaterial("Steel", {0.25f, 0.27f, 0.3f, 1});
    auto orange = MakeMaterial("Rim", {0.95f, 0.35f, 0.08f, 1});
    Mesh3D("Pole", Mesh::Cylinder(0.12f, 3.4f), grey, {0, 1.7f, 6.2f});
    Mesh3D("Arm", Mesh::Box({0.16f, 0.16f, 1.2f}), grey, {0, 3.2f, 5.6f});
    Mesh3D("Board", Mesh::Box({1.8f, 1.05f, 0.05f}),
           MakeMaterial("Board", Color::White(), "backboard"), {0, 3.4f, 5.0f});
    Mesh3D("Ring", Mesh::Torus(0.23f, 0.018f), orange, {0, 3.05f, 4.72f});
    auto netMesh = std::make_shared<Mesh>();
    const int rings = 6, around = 16;
    // Builds a tapering tube of 7 rows by 17 columns, 119 vertices. The 17th column lies where the
    // first one does but has u = 1 instead of 0, so the picture runs once round the net without
    // the last quads squeezing it back to the start.
    for (int r = 0; r <= rings; ++r)
        for (int a = 0; a <= around; ++a) {
            // Odd rows are turned by half a step, which slants the strands. For r = 3, a = 4: t is
            // 0.5, th is 4.5 / 16 of a turn, about 1.77 radians, the radius is 0.23 * 0.825, about
            // 0.19, and the vertex hangs 0.21 below the ring.
            float t = static_cast<float>(r) / rings,
                  th = (a + 0.5f * (r % 2)) / around * 6.2831853f;
            float rad = 0.23f * (1 - 0.35f * t);
            netMesh->positions.push_back({std::cos(th) * rad, -0.42f * t, std::sin(th) * rad});
            netMesh->uvs.push_back({static_cast<float>(a) / around, t});
        }
    for (int r = 0; r < rings; ++r)
        for (int a = 0; a < around; ++a) {
            // The row stride is around + 1 because of the repeated column. For r = 1, a = 2, i is
            // 19 and j, the vertex below it, is 36, giving the triangles 19, 36, 20 and 20, 36,
            // 37. The loops stop one short of the last row and column, so j + 1 stays within the
            // 119 vertices.
            unsigned i = r * (around + 1) + a, j = i + around + 1;
            netMesh->indices.insert(netMesh->indices.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    // Needs both the positions and the indices in place, since a normal is worked out from the
    // triangles around a vertex.
    netMesh->RecalculateNormals();
    auto net = MakeMaterial("Net", {1, 1, 1, 0.9f}, "net");
    net->edges = true;
    // Shares the ring's position, and its top row has the ring's radius of 0.23 with y going down
    // from 0. Moving or resizing one means changing the other.
    Mesh3D("Net", netMesh, net, {0, 3.05f, 4.72f});

    // Stands: a crowd backdrop and rows of seats with spectators made of boxes and spheres.
    auto crowd = MakeMaterial("Crowd", Color::White(), "crowd");
    crowd->tileSize = {4, 2};
    Mesh3D("Crowd", Mesh::Box({30, 8, 0.2f}), crowd, {0, 4, 14});
    auto seat = MakeMaterial("Seat", {0.2f, 0.22f, 0.35f, 1});
    const Color shirts[] = {{0.85f, 0.2f, 0.2f, 1},
                            {0.2f, 0.4f, 0.85f, 1},
                            {0.95f, 0.8f, 0.2f, 1},
                            {0.9f, 0.9f, 0.9f, 1}};
    std::vector<MaterialRef> shirtMats;
    for (auto& c : shirts) shirtMats.push_back(MakeMaterial("Shirt", c));
    auto skin = MakeMaterial("Skin", {0.85f, 0.65f, 0.5f, 1});
    // One body mesh and one head mesh serve all 108 spectators (2 sides, 3 rows, 18 seats), while
    // each of the six benches makes a box of its own.
    auto bodyMesh = Mesh::Box({0.4f, 0.55f, 0.3f});
    auto headMesh = Mesh::Sphere(0.14f, 12, 8);
    // side is -1 and then 1, which mirrors the stands about x = 0. Each row sits 0.8 further out
    // and 0.5 higher, so the rows are at 9, 9.8 and 10.6 on either side.
    for (int side = -1; side <= 1; side += 2)
        for (int row = 0; row < 3; ++row) {
            Mesh3D("Bench", Mesh::Box({0.6f, 0.3f, 18}), seat,
                   {side * (9.f + row * 0.8f), 0.3f + row * 0.5f, 6});
            for (int k = 0; k < 18; ++k) {
                // z runs from -2.5 to 14.5 in steps of one, centred on the bench's z of 6. x
                // repeats the bench's formula, so the two must be changed together.
                float z = -2.5f + k * 1.0f, x = side * (9.f + row * 0.8f), y = 0.75f + row * 0.5f;
                // The mask keeps the index in 0 to 3 even when the sum is negative: side = -1, row
                // = 0, k = 0 gives -1 & 3 = 3, where % would give -1. It relies on there being
                // exactly four shirts.
                Mesh3D("Fan", bodyMesh, shirtMats[static_cast<size_t>((k + row * 3 + side) & 3)],
                       {x, y, z});
                Mesh3D("Head", headMesh, skin, {x, y + 0.42f, z});
            }
        }
    // Balls on racks, and the one in play.
    auto ballMat = swish::BallMaterial("Ball", {0.95f, 0.5f, 0.16f, 1}, "ball_seams");
    auto ballMesh = Mesh::Sphere(0.12f);
    // Two layers of six, split by integer division and remainder: i = 7 lands in the second column
    // of the upper layer, at x = -3.25 and y = 0.36. The layer step of 0.24 is twice the ball's
    // radius.
    for (int i = 0; i < 12; ++i)
        Mesh3D("RackBall", ballMesh, ballMat,
               {-3.5f + (i % 6) * 0.25f, 0.12f + (i / 6) * 0.24f, 3.f});
    auto* ball = Mesh3D("Ball", ballMesh, ballMat, {0.15f, 2.35f, 1.4f});
    ball->transform()->setEulerAngles({20, 35, 0});
    ball->GetComponent<MeshRenderer>()->castShadow = true;
    // A child of the ball, so the fire goes wherever the ball is moved.
    auto* flame = GameObject::Create("Fire", ball->transform());
    auto* ps = flame->AddComponent<ParticleSystem>();
    // A fixed seed, like Random::InitState in the callers, keeps the particles alike from run to
    // run so that timings can be compared.
    ps->randomSeed = 11;
    ps->rateOverTime = 90;
    ps->loop = true;
    ps->startLifetimeMin = 0.25f;
    ps->startLifetimeMax = 0.5f;
    ps->startSpeedMin = 0.4f;
    ps->startSpeedMax = 1.0f;
    ps->startSizeMin = 0.12f;
    ps->startSizeMax = 0.26f;
    ps->endSizeFactor = 0.3f;
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->shapeRadius = 0.1f;
    ps->startColor = {1.f, 0.55f, 0.12f, 0.9f};
    ps->startColor2 = {1.f, 0.85f, 0.3f, 0.9f};
    ps->randomBetweenColors = true;
    ps->endColor = {0.9f, 0.2f, 0.05f, 0};
    // Positive y points up here, so this pulls the flames upwards rather than down.
    ps->gravity = {0, 2.5f, 0};
    ps->gravityModifier = 1;
    ps->blend = ParticleSystem::Blend::Additive;
    ps->Play();

    // HUD.
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Rect(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Transform* c = canvas->transform();
    auto* top = Ui("TopBar", c, {0.5f, 1}, {0, -60}, {620, 100}, "panel");
    Transform* t = top->transform();
    Ui("Pause", t, {0, 0.5f}, {56, 0}, {72, 72}, "button_orange");
    // The parent is looked up by name and used at once, so the button must have been created first
    // and its name must stay in step with the string here. Sound and Music below work the same
    // way.
    Ui("PauseIcon", GameObject::Find("Pause")->transform(), {0.5f, 0.5f}, {0, 3}, {44, 44},
       "icon_pause");
    Label("Score", t, {0.5f, 0.5f}, {0, 12}, {220, 50}, "128", 44);
    Label("ScoreLabel", t, {0.5f, 0.5f}, {0, -26}, {220, 30}, "SCORE", 18, Text::Align::Center,
          {0.7f, 0.85f, 1, 1});
    Ui("Clock", t, {1, 0.5f}, {-150, 0}, {40, 40}, "icon_clock");
    Label("Time", t, {1, 0.5f}, {-75, 0}, {100, 50}, "0:42", 34, Text::Align::Left);
    auto* coins = Ui("Coins", c, {0, 1}, {110, -145}, {190, 50}, "pill", {0, 0, 0, 0.45f});
    Ui("CoinIcon", coins->transform(), {0, 0.5f}, {25, 0}, {44, 44}, "icon_coin");
    Label("CoinText", coins->transform(), {0, 0.5f}, {112, 0}, {130, 40}, "12,450", 26,
          Text::Align::Left);
    auto* cash = Ui("Cash", c, {1, 1}, {-110, -145}, {190, 50}, "pill", {0, 0, 0, 0.45f});
    Ui("CashIcon", cash->transform(), {0, 0.5f}, {25, 0}, {44, 44}, "icon_cash");
    Label("CashText", cash->transform(), {0, 0.5f}, {112, 0}, {130, 40}, "85", 26,
          Text::Align::Left);
    // Energy gauge.
    auto* gauge = Ui("Energy", c, {0.5f, 0}, {0, 150}, {420, 30}, "bar_bg");
    auto* fill = Ui("EnergyFill", gauge->transform(), {0.5f, 0.5f}, {0, 0}, {412, 22}, "bar_fill",
                    {1, 0.55f, 0.1f, 1});
    auto* fi = fill->GetComponent<Image>();
    fi->type = Image::Type::Filled;
    fi->fillAmount = 0.7f;
    Ui("FireIcon", gauge->transform(), {0, 0.5f}, {-26, 2}, {48, 48}, "icon_fire");
    Label("Combo", c, {0.5f, 0.5f}, {0, 150}, {600, 80}, "<color=#ffd23c>PERFECT SHOT!</color>",
          48);
    Label("Plus", c, {0.5f, 0.5f}, {0, 90}, {600, 60}, "+3 pts!", 40, Text::Align::Center,
          {0.5f, 1, 0.5f, 1});
    // Balls left.
    for (int i = 0; i < 10; ++i) {
        // The balls stand at x = 40 to 364, 36 apart. The last three, 7 to 9, are faded to show as
        // used, so the strip reads as seven left of ten.
        auto* b = Ui("BallLeft" + std::to_string(i), c, {0, 0}, {40 + i * 36.f, 60}, {32, 32},
                     "icon_ball");
        if (i >= 7) b->GetComponent<Image>()->color.a = 0.3f;
    }
    Ui("Sound", c, {1, 0}, {-50, 60}, {64, 64}, "button_blue");
    Ui("SoundIcon", GameObject::Find("Sound")->transform(), {0.5f, 0.5f}, {0, 3}, {40, 40},
       "icon_sound_on");
    Ui("Music", c, {1, 0}, {-125, 60}, {64, 64}, "button_blue");
    Ui("MusicIcon", GameObject::Find("Music")->transform(), {0.5f, 0.5f}, {0, 3}, {40, 40},
       "icon_music_off");
    // A row of stars and a small offer panel.
    auto* offer = Ui("Offer", c, {0.5f, 0.5f}, {0, -170}, {440, 170}, "panel");
    Label("OfferTitle", offer->transform(), {0.5f, 1}, {0, -32}, {400, 40}, "EXTRA BALLS", 30);
    for (int i = 0; i < 3; ++i)
        Ui("Star" + std::to_string(i), offer->transform(), {0.5f, 1}, {-60.f + i * 60, -78},
           {50, 50}, "icon_star");
    auto* buy = Ui("Buy", offer->transform(), {0.5f, 0}, {-95, 40}, {170, 56}, "button_green");
    Label("BuyLabel", buy->transform(), {0.5f, 0.5f}, {0, 3}, {160, 40}, "BUY 50", 24);
    auto* skip = Ui("Skip", offer->transform(), {0.5f, 0}, {95, 40}, {170, 56}, "button_red");
    Label("SkipLabel", skip->transform(), {0.5f, 0.5f}, {0, 3}, {160, 40}, "NO THANKS", 22);
    auto* timer = Ui("OfferTimer", offer->transform(), {1, 1}, {-34, -34}, {44, 44}, "circle",
                     {0.3f, 0.8f, 1, 1});
    auto* ti = timer->GetComponent<Image>();
    ti->type = Image::Type::Filled;
    ti->fillMethod = Image::FillMethod::Radial360;
    ti->fillAmount = 0.66f;
    int icons = 0;
    // Each string is both the object's name and its sprite. The counter steps once per icon,
    // putting them at y = 220, 176 and so on down to -176.
    for (const char* n : {"icon_home", "icon_replay", "icon_close", "icon_arrow", "icon_gift",
                          "icon_trophy", "icon_lock", "icon_video", "icon_settings", "icon_heart"})
        Ui(n, c, {0, 0.5f}, {34, 220.f - 44 * icons++}, {36, 36}, n, {1, 1, 1, 0.85f});
}

// Returns null when no window can be made, after printing the reason to stderr. Both callers test
// for that before touching the scene.
std::unique_ptr<Frontend> OpenFrontend() {
    FrontendOptions o;
    o.hidden = true;
    std::string err;
    auto f = MakeWindowFrontend(o, &err);
    if (!f) std::fprintf(stderr, "bench_frame: %s\n", err.c_str());
    return f;
}

// The benchmark library calls this once per repetition and also while it looks for an iteration
// count that fills the minimum time. Engine and random state are therefore reset on entry, so that
// each call builds the same venue from scratch.
void BM_Frame(benchmark::State& state) {
    Engine::Get().Reset();
    Random::InitState(1);
    auto front = OpenFrontend();
    if (!front) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    BuildVenue();
    Engine::Get().Frame(1.f / 60);
    front->Present();  // first frame bakes textures and uploads meshes
    std::vector<uint8_t> px;
    int w, h;
    for (auto _ : state) {
        Engine::Get().Frame(1.f / 60);
        front->Present();
        // Wait for the GPU so the time is the frame's, not just its submission.
        front->ReadPixels(&px, &w, &h);
    }
    // Read while the frontend is still alive, because the renderer is reached through it and s may
    // refer to data inside it.
    const auto& s = front->renderer()->stats();
    state.counters["meshes"] = s.meshes;
    state.counters["ui"] = s.uiElements;
    state.counters["particles"] = s.particles;
    front.reset();
    Engine::Get().Reset();
}

// Interpolates linearly between the two nearest sorted values, for q from 0 to 1. With 12 values
// and q = 0.95, pos is 10.45, so the result lies 45 % of the way from s[10] to s[11]. At q = 1 the
// clamp on hi keeps the index inside the list.
double Percentile(const std::vector<double>& v, double q) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    // Must come before size() - 1, which would wrap round to a huge number for an empty list.
    if (s.empty()) return 0;
    double pos = q * static_cast<double>(s.size() - 1);
    size_t lo = static_cast<size_t>(pos);
    size_t hi = std::min(lo + 1, s.size() - 1);
    return s[lo] + (s[hi] - s[lo]) * (pos - static_cast<double>(lo));
}

}  // namespace

// Each repetition measures many frames; the statistics over repetitions give the
// median and the 95th percentile of the mean frame time.
BENCHMARK(BM_Frame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(12)
    ->MinTime(0.5)
    ->ComputeStatistics("median", [](const std::vector<double>& v) { return Percentile(v, 0.5); })
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return Percentile(v, 0.95); })
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    Log::SetLevel(Log::Level::Warning);
    // Runs before the benchmark library sees the arguments, so --shot wins over any benchmark
    // flags. A --shot with no path after it is not matched here; it is left for the unrecognised
    // argument check below, which ends the program with 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shot") == 0) {
            Random::InitState(1);
            auto front = OpenFrontend();
            if (!front) return 1;
            BuildVenue();
            // A third of a second of play lets the fire fill with particles before the picture is
            // taken. Only the state after the last of these frames is drawn.
            for (int k = 0; k < 20; ++k) Engine::Get().Frame(1.f / 60);
            front->Present();
            std::string err;
            if (!front->Screenshot(argv[i + 1], &err)) {
                std::fprintf(stderr, "bench_frame: %s\n", err.c_str());
                return 1;
            }
            front.reset();
            Engine::Get().Reset();
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
