/*
 * Maps TrueType files into memory, bakes the letters that texts use into one alpha picture per
 * pixel size, and turns tagged text into coloured, textured quads. Measure and Layout take the
 * same path: fetch the atlas of the size, parse the text into coloured codepoints, let Want add
 * letters not yet baked, then read glyph advances. Want must run before glyphs are looked up,
 * since a bake rebuilds the glyph table and the texture coordinates. The atlases are a cache over
 * the mapped font data, so loading either font empties it.
 */
#include "platform/render/font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

// Private copy of stb_truetype; its unused helpers are not our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng::render {

namespace {
// Decodes one UTF-8 sequence at s[i]; bad bytes come out as U+FFFD and advance by one.
int DecodeUtf8(const std::string& s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead. A sequence cut off by the end of the string is treated as bad too, so the
    // loop below never reads past it.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte keeps its payload bits and each continuation byte adds six. E2 82 AC starts as
    // 2, becomes 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
    int cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        // Only the lead byte is skipped, so a good letter after a broken sequence survives: C3 41
        // gives U+FFFD and then 'A'.
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += n;
    return cp;
}
}  // namespace

// Open colour tags form a stack whose top colours each letter. A colour tag without '>' or with a
// value that does not parse falls through to the decoder and shows as plain text.
std::vector<RichChar> ParseRichText(const std::string& text, Color base) {
    std::vector<RichChar> out;
    std::vector<Color> stack{base};
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 7, "<color=") == 0) {
            size_t end = text.find('>', i);
            if (end != std::string::npos) {
                std::string v = text.substr(i + 7, end - i - 7);
                // The value may stand in quotes. The length check keeps the subtraction from
                // wrapping when the value is a single quote mark.
                if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
                    v = v.substr(1, v.size() - 2);
                bool ok = false;
                Color c = Color::FromHex(v, &ok);
                if (ok) {
                    // Fading the base colour fades tagged letters with it: a tag alpha of 1 under
                    // a base alpha of 0.5 gives 0.5. The factor is the base's alpha, not that of
                    // the enclosing tag, so nesting does not fade twice.
                    c.a *= base.a;
                    stack.push_back(c);
                    i = end + 1;
                    continue;
                }
            }
        } else if (text.compare(i, 8, "</color>") == 0) {
            // The base colour stays at the bottom, so a surplus closing tag is swallowed and the
            // stack is never empty when a letter takes its colour.
            if (stack.size() > 1) stack.pop_back();
            i += 8;
            continue;
        }
        int cp = DecodeUtf8(text, i);
        out.push_back({cp, stack.back()});
    }
    return out;
}

const FontAtlas::Glyph* FontAtlas::Find(int cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return &it->second;
    // A letter the font lacks (a name in another script) shows as an empty box, which
    // reads as "a sign not shown" rather than as a question mark the name never had.
    for (int fallback : {kMissingGlyph, static_cast<int>('?')}) {
        it = glyphs.find(fallback);
        if (it != glyphs.end()) return &it->second;
    }
    return nullptr;
}

Font::~Font() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    if (fallback_.data) munmap(const_cast<unsigned char*>(fallback_.data), fallback_.size);
}

bool Font::Map(const std::string& path, Mapped* out, std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        *error = "cannot read font " + path;
        return false;
    }
    size_t size = static_cast<size_t>(st.st_size);
    // An empty file is not mapped, because mmap refuses a length of zero; it is reported below as
    // not being a font.
    void* map = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    const auto* d = map == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(map);
    stbtt_fontinfo info;
    int offset = d ? stbtt_GetFontOffsetForIndex(d, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, d, offset)) {
        if (d) munmap(map, size);
        *error = (d || size == 0 ? "not a TrueType font: " : "cannot read font ") + path;
        return false;
    }
    // The output is written only on success, and from here the caller owns the mapping and must
    // unmap it.
    out->data = d;
    out->size = size;
    return true;
}

bool Font::Load(const std::string& path, std::string* error) {
    Mapped m;
    if (!Map(path, &m, error)) return false;
    // The old font is released only after the new one has mapped and parsed, so a failed load
    // leaves the current font and its atlases in place.
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    data_ = m.data;
    size_ = m.size;
    atlases_.clear();
    return true;
}

bool Font::LoadFallback(const std::string& path, std::string* error) {
    Mapped m;
    if (!Map(path, &m, error)) return false;
    if (fallback_.data) munmap(const_cast<unsigned char*>(fallback_.data), fallback_.size);
    fallback_ = m;
    // Atlases also remember letters that neither font had, and the new fallback may have them.
    // References handed out by Atlas end here.
    atlases_.clear();
    return true;
}

FontAtlas& Font::Atlas(int px) {
    // Sizes outside the range share the atlas at its edge: a request for 200 gets the one for 160.
    px = std::clamp(px, 6, 160);
    auto it = atlases_.find(px);
    if (it != atlases_.end()) return *it->second;
    auto a = std::make_unique<FontAtlas>();
    a->pixelSize = px;
    // Without a font the atlas is still cached, with no glyphs and zero metrics; a later Load
    // throws it away.
    if (data_) {
        stbtt_fontinfo info;
        stbtt_InitFont(&info, data_, stbtt_GetFontOffsetForIndex(data_, 0));
        float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
        int asc, desc, gap;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        a->ascent = asc * scale;
        // The descent is negative in the font's metrics, which is why Layout subtracts it to get
        // the line height.
        a->descent = desc * scale;
        a->lineGap = gap * scale;
        if (px <= kFullSetPixels) {
            // Latin-1 plus a few typographic signs to begin with; other letters join when
            // a text asks for them.
            for (int c = 32; c < 127; ++c) a->wanted.push_back(c);
            for (int c = 160; c < 256; ++c) a->wanted.push_back(c);
            for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x20AC, 0x2122,
                          0x2190, 0x2192, 0x2605, 0x2713, 0x00D7, 0xFFFD})
                a->wanted.push_back(c);
        } else {
            // Large sizes draw titles and figures: a few letters each, where a whole
            // alphabet would cost megabytes of atlas (and its baking, milliseconds). They
            // begin with the figures and take letters as texts ask for them.
            for (const char* c = " 0123456789+-.,:/%!?"; *c; ++c) a->wanted.push_back(*c);
        }
        // What stands in for letters: the ellipsis of a cut text, the missing-glyph box.
        a->wanted.push_back(0x2026);
        a->wanted.push_back(FontAtlas::kMissingGlyph);
        Bake(*a);
    }
    auto& ref = *a;
    // The map holds a pointer to the atlas, so the reference returned stays good while other sizes
    // are added.
    atlases_[px] = std::move(a);
    return ref;
}

void Font::Want(FontAtlas& a, const std::vector<RichChar>& chars) {
    if (!data_) return;
    std::vector<int> more;
    stbtt_fontinfo main, extra;
    bool mainOk = false, extraOk = false;
    for (const RichChar& c : chars) {
        const int cp = c.codepoint;
        if (cp < 32 || a.glyphs.count(cp) || a.absent.count(cp) ||
            std::find(more.begin(), more.end(), cp) != more.end())
            continue;
        // The fonts are parsed only when a new letter turns up, so a text made of known letters
        // costs just the lookups.
        if (!mainOk) mainOk = stbtt_InitFont(&main, data_, stbtt_GetFontOffsetForIndex(data_, 0));
        if (fallback_.data && !extraOk)
            extraOk = stbtt_InitFont(&extra, fallback_.data,
                                     stbtt_GetFontOffsetForIndex(fallback_.data, 0));
        const bool has = (mainOk && stbtt_FindGlyphIndex(&main, cp) != 0) ||
                         (extraOk && stbtt_FindGlyphIndex(&extra, cp) != 0);
        if (has)
            more.push_back(cp);
        else
            a.absent.insert(cp);
    }
    if (more.empty()) return;
    a.wanted.insert(a.wanted.end(), more.begin(), more.end());
    // The texture made from the old atlas goes; the renderer makes one of the new.
    if (a.texture) {
        a.staleTexture = a.texture;
        a.texture = 0;
    }
    // The whole wanted set is packed again, not just the additions, so old letters can move within
    // the picture.
    Bake(a);
}

void Font::Bake(FontAtlas& a) {
    const int px = a.pixelSize;
    // Each letter from the first font that has it.
    std::vector<int> fromMain, fromFallback;
    stbtt_fontinfo main, extra;
    const bool mainOk = stbtt_InitFont(&main, data_, stbtt_GetFontOffsetForIndex(data_, 0));
    const bool extraOk =
        fallback_.data &&
        stbtt_InitFont(&extra, fallback_.data, stbtt_GetFontOffsetForIndex(fallback_.data, 0));
    for (int cp : a.wanted) {
        // A letter that neither font has stays with the main font, so the fallback list holds only
        // letters the fallback really has.
        if (!mainOk || stbtt_FindGlyphIndex(&main, cp) != 0 || !extraOk ||
            stbtt_FindGlyphIndex(&extra, cp) == 0)
            fromMain.push_back(cp);
        else
            fromFallback.push_back(cp);
    }
    int side = 128;
    while (side <= 4096) {
        std::vector<stbtt_packedchar> pcMain(fromMain.size()), pcExtra(fromFallback.size());
        // Each try starts from a zeroed picture, since a failed one may have left letters in it.
        a.alpha.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(side) * side, 1)));
        stbtt_pack_context ctx;
        if (!a.alpha || !stbtt_PackBegin(&ctx, a.alpha.get(), side, side, 0, 1, nullptr)) break;
        auto pack = [&](const unsigned char* data, std::vector<int>& cps,
                        std::vector<stbtt_packedchar>& pc) {
            // An empty list counts as packed. This also keeps the null data of an absent fallback
            // away from the packer.
            if (cps.empty()) return 1;
            stbtt_pack_range r{};
            r.font_size = static_cast<float>(px);
            r.array_of_unicode_codepoints = cps.data();
            r.num_chars = static_cast<int>(cps.size());
            r.chardata_for_range = pc.data();
            return stbtt_PackFontRanges(&ctx, data, 0, &r, 1);
        };
        // Both fonts pack into the same context and so share one texture. If either does not fit,
        // the side doubles and both start over.
        int ok = pack(data_, fromMain, pcMain);
        if (ok) ok = pack(fallback_.data, fromFallback, pcExtra);
        stbtt_PackEnd(&ctx);
        if (ok) {
            // The packer fills rows from the top: the rows below the lowest glyph
            // (up to half of a large size's atlas) are left out of the picture.
            int used = 1;
            for (const auto* pcs : {&pcMain, &pcExtra})
                for (const auto& q : *pcs) used = std::max(used, static_cast<int>(q.y1) + 1);
            // Rounded up to a multiple of four and capped at the side: a lowest edge of 37 gives
            // 38, then 40. The width stays the full side, so the rows need no copying.
            used = std::min(side, (used + 3) / 4 * 4);
            a.width = side;
            a.height = used;
            a.glyphs.clear();
            auto keep = [&](const std::vector<int>& cps, const std::vector<stbtt_packedchar>& pc) {
                for (size_t i = 0; i < cps.size(); ++i) {
                    const auto& q = pc[i];
                    if (q.x0 == 0 && q.x1 == 0 && q.xadvance == 0) continue;  // not in the font
                    FontAtlas::Glyph g;
                    g.x0 = q.xoff;
                    g.y0 = q.yoff;
                    g.x1 = q.xoff2;
                    g.y1 = q.yoff2;
                    g.u0 = q.x0 / static_cast<float>(side);
                    // Vertical coordinates divide by the trimmed height, not the side, to match
                    // the picture's real size.
                    g.v0 = q.y0 / static_cast<float>(used);
                    g.u1 = q.x1 / static_cast<float>(side);
                    g.v1 = q.y1 / static_cast<float>(used);
                    g.advance = q.xadvance;
                    a.glyphs[cps[i]] = g;
                }
            };
            keep(fromMain, pcMain);
            keep(fromFallback, pcExtra);
            return;
        }
        side *= 2;
    }
}

float Font::Measure(const std::string& text, int px) {
    FontAtlas& a = Atlas(px);
    std::vector<RichChar> chars = ParseRichText(text, Color::White());
    Want(a, chars);
    float w = 0;
    for (auto& rc : chars)
        if (auto* g = a.Find(rc.codepoint)) w += g->advance;
    return w;
}

std::vector<GlyphQuad> Font::Layout(const std::string& text, int px, float width, float height,
                                    Text::Align align, Color base, bool wrap, bool ellipsis) {
    FontAtlas& a = Atlas(px);
    std::vector<RichChar> chars = ParseRichText(text, base);
    Want(a, chars);
    auto advance = [&](int cp) {
        const FontAtlas::Glyph* g = a.Find(cp);
        return g ? g->advance : 0.f;
    };
    if (ellipsis) {
        // One line: a text wider than the box keeps what fits before an ellipsis.
        wrap = false;
        for (RichChar& c : chars)
            if (c.codepoint == '\n') c.codepoint = ' ';
        float w = 0;
        for (const RichChar& c : chars) w += advance(c.codepoint);
        if (width > 0 && w > width + 0.5f && !chars.empty()) {
            // With a width of 100, an ellipsis of 12 and letters of 10, the room is 88: eight
            // letters stay and the line comes to 92. If nothing fits, the ellipsis stands alone.
            const float room = width - advance(0x2026);
            size_t keep = 0;
            for (float x = 0; keep < chars.size() && x + advance(chars[keep].codepoint) <= room;
                 ++keep)
                x += advance(chars[keep].codepoint);
            while (keep > 0 && chars[keep - 1].codepoint == ' ') --keep;
            // Read before the cut, so that the ellipsis takes the colour of the last kept letter,
            // or of the first letter when none is kept.
            const Color last = chars[keep > 0 ? keep - 1 : 0].color;
            chars.resize(keep);
            chars.push_back({0x2026, last});
        }
    }
    // Break into lines: explicit newlines, then words that would pass the right edge.
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) into chars
    size_t lineStart = 0;
    float x = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < chars.size(); ++i) {
        int cp = chars[i].codepoint;
        if (cp == '\n') {
            lines.emplace_back(lineStart, i);
            lineStart = i + 1;
            x = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (cp == ' ') lastSpace = i;
        float adv = advance(cp);
        // A line takes at least one letter however narrow the box, and spaces may hang over the
        // edge without causing a break.
        if (wrap && width > 0 && x + adv > width + 0.5f && i > lineStart && cp != ' ') {
            // The space at the break belongs to neither line. With letters of 10 and a width of
            // 50, "aaa bbb" overflows at the second 'b' and breaks at the space. A word with no
            // usable space before it is split at the letter that overflows.
            if (lastSpace != std::string::npos && lastSpace > lineStart) {
                lines.emplace_back(lineStart, lastSpace);
                lineStart = lastSpace + 1;
            } else {
                lines.emplace_back(lineStart, i);
                lineStart = i;
            }
            lastSpace = std::string::npos;
            x = 0;
            // The new line already holds the letters since the break, including this one, so its
            // width is counted afresh: 20 in that example.
            for (size_t k = lineStart; k <= i; ++k) x += advance(chars[k].codepoint);
            continue;
        }
        x += adv;
    }
    lines.emplace_back(lineStart, chars.size());

    float lineH = a.ascent - a.descent + a.lineGap;
    // The gap counts only between lines. With ascent 16, descent -4, no gap and a height of 100,
    // two lines make a block of 40, its top at 70 and the baselines at 54 and 34.
    float blockH = lineH * static_cast<float>(lines.size()) - a.lineGap;
    // Baseline of the first line: the block centred in the box.
    float top = height * 0.5f + blockH * 0.5f;
    std::vector<GlyphQuad> out;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto [b, e] = lines[li];
        // Trailing spaces do not count for alignment.
        size_t ee = e;
        while (ee > b && chars[ee - 1].codepoint == ' ') --ee;
        float w = 0;
        for (size_t k = b; k < ee; ++k) w += advance(chars[k].codepoint);
        float pen = align == Text::Align::Left    ? 0.f
                    : align == Text::Align::Right ? width - w
                                                  : (width - w) * 0.5f;
        pen = std::round(pen);
        // Heights here grow upward, while glyph offsets grow downward from the baseline. Each quad
        // therefore subtracts them and pairs its lower edge with the larger texture coordinate.
        float baseline = std::round(top - a.ascent - lineH * static_cast<float>(li));
        for (size_t k = b; k < ee; ++k) {
            const FontAtlas::Glyph* g = a.Find(chars[k].codepoint);
            if (!g) continue;
            // Glyphs without a picture give no quad but still move the pen.
            if (g->x1 > g->x0 && chars[k].codepoint != ' ')
                out.push_back({pen + g->x0, baseline - g->y1, pen + g->x1, baseline - g->y0, g->u0,
                               g->v1, g->u1, g->v0, chars[k].color});
            pen += g->advance;
        }
    }
    return out;
}

}  // namespace eng::render
