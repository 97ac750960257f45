#pragma once
// Pictures made by code: material textures, UI icons, particle looks and the
// shadow blob. Everything is RGBA8 ready for upload: UI pictures have their top
// row first, material textures their v = 0 row first.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/widgets.h"

namespace eng::render {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a texel; 2 (5-6-5) when `rgb565`
    bool repeat = false;  // tiles (court planks, crowd rows) rather than clamps
    bool rgb565 = false;  // an opaque picture kept at 16 bits a texel (see KeepCompact)
    bool Empty() const { return width == 0; }
};

/// Pictures of at least this many texels may be kept at 16 bits (KeepCompact).
constexpr size_t kCompactTexels = size_t{1} << 17;
/// Turns a picture's 8-bit texels into 5-6-5 ones (red in the top bits, in the
/// machine's byte order), each channel rounded to its nearest step.
void To565(Picture& p);
/// A large picture without transparency, and its mip levels, kept at 16 bits;
/// others are left as they are. Whether the picture is (now) 16-bit.
bool KeepCompact(Picture& p, std::vector<Picture>& chain);

/// Texture for a material texture name; empty for names the renderer does not make.
/// "ball_seams": pebbled ball with black seams, tinted by the material colour.
/// "court_lines": a full court; `color` is the floor, `secondary` the painted keys and
/// border band; lines are white. "backboard": white board with a red border and a red
/// and black shooter's square. "crowd": rows of spectators on dark stands. "ball_<pattern>"
/// (classic, stripes, panels, halves, checker, spiral, dots, rings): a ball in `color` with
/// the pattern and seams in `secondary`.
/// ("net" is drawn from the mesh edges, not from a texture.)
Picture MaterialTexture(const std::string& name, const Color& color, const Color& secondary);
/// True when the material's colour still tints the texture (false: the picture holds the colours).
bool MaterialTextureTinted(const std::string& name);

/// How a UI sprite is drawn.
enum class SpriteStyle {
    Plain,    // a flat rectangle
    Picture,  // an icon picture (SpritePicture)
    Button,   // rounded, glossy button face
    Panel,    // rounded panel with a light frame
    Rounded,  // flat rounded rectangle
    Pill,     // fully rounded ends
    Circle,   // disc
    Frame,    // rounded outline only
    Glow,     // soft radial light
};
struct SpriteInfo {
    SpriteStyle style = SpriteStyle::Plain;
    Color tint{1, 1, 1, 1};   // base colour multiplied by the Image colour
    Color tint2{1, 1, 1, 1};  // second colour (gradient bottom, frame)
};
/// How a sprite name is drawn: "button_<colour>", "panel", "panel_<colour>", "frame", "rounded",
/// "pill", "circle", "glow", "icon_<name>" (coin, cash, ball, star, pause, home, replay, sound_on,
/// sound_off, music_on, music_off, close, arrow, arrow_left, arrow_up, arrow_down, check, lock,
/// gift, trophy, clock, plus, settings, video, shop, heart, info, play, user, fire),
/// "ballpic_<pattern>_<rrggbb>_<rrggbb>" (a ball's picture, as its "ball_<pattern>" texture
/// looks); anything else is a plain rectangle.
SpriteInfo SpriteFor(const std::string& name);
/// Icon picture (square) of an "icon_..." sprite; empty when unknown.
Picture SpritePicture(const std::string& name, int size);
/// The icon names SpritePicture knows (without the "icon_" prefix).
const std::vector<std::string>& IconNames();

/// Paints a list of pictures ahead on worker threads. A picture asked for before a
/// worker has finished it is painted on the spot by the asker (the same picture,
/// from the same function), so nobody ever waits for a worker.
class PaintAhead {
public:
    using Painter = std::function<Picture()>;
    PaintAhead(std::vector<std::pair<std::string, Painter>> jobs, int threads);
    /// Stops the workers after the pictures they are painting.
    ~PaintAhead();
    PaintAhead(const PaintAhead&) = delete;
    PaintAhead& operator=(const PaintAhead&) = delete;
    /// Whether `name` is on the list and not yet taken.
    bool Has(const std::string& name) const;
    /// The picture of `name` (once: it is handed over); empty when not on the list.
    Picture Take(const std::string& name);
    /// How many pictures the workers finished (for tests).
    int finished() const { return finished_.load(); }

private:
    enum State { Waiting, Painting, Done, Taken };
    struct Job {
        std::string name;
        Painter paint;
        std::atomic<int> state{Waiting};
        Picture picture;  // the worker's, valid once Done
    };
    void Work();
    std::vector<std::unique_ptr<Job>> jobs_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
    std::vector<std::thread> workers_;
};

/// The icon sprites ("icon_<name>", at `size` pixels) painted ahead.
std::unique_ptr<PaintAhead> PaintIconsAhead(int size, int threads);

/// Atlas of the particle looks, one square cell per ParticleSystem::Look, left to right.
Picture ParticleAtlas(int cell);
constexpr int kParticleLooks = 5;
/// Soft dark disc for shadows under objects.
Picture ShadowBlob(int size);

}  // namespace eng::render
