#pragma once
// The renderer's side of pictures made by code: how UI sprites are drawn (shapes
// or pictures), pictures painted ahead on workers, pictures kept at 16 bits, and
// the shadow blob. The pictures themselves come from the table of named pictures
// (platform/paint/pictures.h) that the game fills.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/paint/pictures.h"
#include "platform/ui/widgets.h"

namespace eng::render {

/// Pictures of at least this many texels may be kept at 16 bits (KeepCompact).
constexpr size_t kCompactTexels = size_t{1} << 17;
/// Turns a picture's 8-bit texels into 5-6-5 ones (red in the top bits, in the
/// machine's byte order), each channel rounded to its nearest step.
void To565(Picture& p);
/// A large picture without transparency, and its mip levels, kept at 16 bits;
/// others are left as they are. Whether the picture is (now) 16-bit.
bool KeepCompact(Picture& p, std::vector<Picture>& chain);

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
/// "pill", "circle", "glow" as shapes; "icon_<name>" and the names of registered sprite
/// families as pictures (IsPictureSprite); anything else is a plain rectangle.
SpriteInfo SpriteFor(const std::string& name);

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

/// Soft dark disc for shadows under objects.
Picture ShadowBlob(int size);

}  // namespace eng::render
