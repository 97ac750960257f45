#pragma once
// TrueType text through stb_truetype: one glyph atlas per pixel size, baked on
// first use, and layout of the rich-text subset the UI uses (line breaks,
// word wrap, alignment, <color=#rrggbb>...</color>).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"

namespace eng::render {

/// One laid-out glyph: a quad in pixels (y up, relative to the text's origin) and atlas uvs.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
};

struct FontAtlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    // One byte per texel, rows from the top; released once uploaded. Zeroed by the
    // system, so the rows no glyph reaches cost no memory while the glyphs are packed.
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], Free> alpha;
    unsigned texture = 0;  // GL name, set by the renderer
    float ascent = 0, descent = 0, lineGap = 0;
    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen (y down, as baked)
        float u0, v0, u1, v1;
        float advance;
    };
    std::map<int, Glyph> glyphs;
    /// Every code point asked for so far (baked when a font has it), and those no font has.
    std::vector<int> wanted;
    std::set<int> absent;
    /// A texture made before the atlas was baked again with more glyphs, for the renderer
    /// to free; 0 when none.
    unsigned staleTexture = 0;
    /// Drawn for a code point the font has no glyph for: WHITE SQUARE.
    static constexpr int kMissingGlyph = 0x25A1;
    /// The glyph of a code point, else the missing-glyph box, else '?'.
    const Glyph* Find(int codepoint) const;
};

/// Splits UTF-8 with colour tags into code points and their colours.
struct RichChar {
    int codepoint;
    Color color;
};
std::vector<RichChar> ParseRichText(const std::string& text, Color base);

class Font {
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    /// Loads a TrueType file; false (with `error`) when it cannot be read or parsed.
    bool Load(const std::string& path, std::string* error);
    /// A second font for the letters the first lacks (other scripts); false when it cannot
    /// be read, and the missing letters then show as the missing-glyph box.
    bool LoadFallback(const std::string& path, std::string* error);
    bool loaded() const { return data_ != nullptr; }
    /// The atlas for a pixel size (clamped to 6..160), baked on first use: up to
    /// kFullSetPixels with the Latin-1 letters, larger with the figures only; either
    /// takes other letters when a text asks for them.
    FontAtlas& Atlas(int pixelSize);
    static constexpr int kFullSetPixels = 40;
    /// Lays out `text` in a box `width` x `height` pixels: wraps words wider than the box,
    /// aligns each line, centres the block vertically. Quads are relative to the box's
    /// bottom-left corner. `base` colours text outside colour tags. With `ellipsis` the
    /// text stays on one line, cut with "…" where it would pass the right edge.
    std::vector<GlyphQuad> Layout(const std::string& text, int pixelSize, float width, float height,
                                  Text::Align align, Color base, bool wrap = true,
                                  bool ellipsis = false);
    /// Width in pixels of one line of plain text.
    float Measure(const std::string& text, int pixelSize);
    const std::map<int, std::unique_ptr<FontAtlas>>& atlases() const { return atlases_; }

private:
    struct Mapped {
        const unsigned char* data = nullptr;
        size_t size = 0;
    };
    static bool Map(const std::string& path, Mapped* out, std::string* error);
    /// Bakes the atlas for `a.wanted`, each letter from the first font that has it; the
    /// atlas grows until everything fits.
    void Bake(FontAtlas& a);
    /// Adds the letters of `chars` that the atlas lacks and a font has, baking it again.
    void Want(FontAtlas& a, const std::vector<RichChar>& chars);
    Mapped fallback_;
    // The file mapped, not read: only the tables and outlines of the glyphs
    // that are packed come into memory (a few hundred kilobytes of a font
    // that covers many scripts).
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace eng::render
