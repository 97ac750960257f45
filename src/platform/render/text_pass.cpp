#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"

// Texts: glyph quads from the font's atlas at the drawn size, with their outline
// or drop shadow, in one draw per text.
namespace eng::render {

void Renderer::DrawText(Text* txt, const Vec4& rect, float alpha) {
    if (txt->text.empty()) return;
    ++stats_.uiElements;
    float s = canvasScale_;
    int px = std::clamp(static_cast<int>(std::lround(txt->fontSize * s)), 6, 160);
    FontAtlas& atlas = font_.Atlas(px);
    Color base{txt->color.r, txt->color.g, txt->color.b, alpha};
    // Laid out first: a letter new to the atlas bakes it again, and the texture follows.
    std::vector<GlyphQuad> quads = font_.Layout(txt->text, px, rect.z * s, rect.w * s,
                                                txt->alignment, base, true, txt->ellipsis);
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
            Color c = shadow ? Color{rim.r, rim.g, rim.b, (rim.a > 0 ? rim.a : 0.4f) * q.color.a}
                             : q.color;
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
        for (auto [dx, dy] : {std::pair{-d, 0.f},
                              {d, 0.f},
                              {0.f, -d},
                              {0.f, d},
                              {-d, -d},
                              {d, d},
                              {-d, d},
                              {d, -d}})
            emit(dx, dy, true);
    } else if (px >= 14) {
        // A soft drop shadow keeps text readable over the court and the crowd.
        float d = std::max(1.f, std::round(px / 14.f));
        emit(d * 0.5f, -d, true);
    }
    emit(0, 0, false);
    FlushUi(atlas.texture, 1);
}

}  // namespace eng::render
