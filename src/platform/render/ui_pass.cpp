/*
 * Draws the canvas elements over the finished picture, back to front in the order UiDrawOrder
 * gives. DrawUi sets the blending and the canvas scale, then hands each element's image, text and
 * particles to their own methods. Those append quads to uiVerts_ through UiQuad, and FlushUi
 * uploads the batch and draws it with one texture and one program. The program follows from the
 * mode and from uiRadial_, which therefore has to be set before UseUi or FlushUi and put back to
 * -1 afterwards.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/gl.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"
#include "platform/scene/particles.h"
#include "platform/ui/widgets.h"

// The UI pass: the canvases in drawing order, each element clipped by its masks;
// images as pictures or as shapes drawn by the canvas program.
namespace eng::render {

namespace {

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
        // DrawImage deals with Plain and Picture before it asks for an id; whatever else has no
        // case shares Rounded's.
        default:
            return 4;
    }
}

}  // namespace

// Only appends to the batch; nothing is drawn until FlushUi. The rectangle is x, y, width, height
// in canvas units with y upwards, which is why the lower edge takes the bottom v.
void Renderer::UiQuad(const Vec4& r, const Vec4& uv, Color c) {
    // uv: u0, v0 (top), u1, v1 (bottom).
    float x0 = r.x, y0 = r.y, x1 = r.x + r.z, y1 = r.y + r.w;
    // Two triangles of three vertices, each with 8 floats: position, uv, colour. FlushUi relies on
    // that 8 for its vertex count.
    float v[6][8] = {
        {x0, y0, uv.x, uv.w, c.r, c.g, c.b, c.a}, {x1, y0, uv.z, uv.w, c.r, c.g, c.b, c.a},
        {x1, y1, uv.z, uv.y, c.r, c.g, c.b, c.a}, {x0, y0, uv.x, uv.w, c.r, c.g, c.b, c.a},
        {x1, y1, uv.z, uv.y, c.r, c.g, c.b, c.a}, {x0, y1, uv.x, uv.y, c.r, c.g, c.b, c.a}};
    for (auto& row : v) uiVerts_.insert(uiVerts_.end(), row, row + 8);
}

Renderer::Program& Renderer::UseUi(int mode) {
    bool radial = uiRadial_ >= 0.f && mode != 1;
    // Each mode has a plain and a radial program side by side: mode 2 with a radial cut is slot 5,
    // without it slot 4. Text (mode 1) ignores the cut and stays in slot 2.
    Program& p = ui_[mode * 2 + (radial ? 1 : 0)];
    // A program first linked in mid-pass missed the loop in DrawUi, so it gets the canvas size and
    // texture unit here.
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
    // Set on each use, since the fraction differs from image to image while the program may stay
    // current.
    if (radial) glUniform1f(p.U("uRadial"), uiRadial_);
    return p;
}

// Everything batched goes out with this one texture and mode, so callers flush before changing
// either. Texture 0 stands for the white one.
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

// Takes canvas units and turns them into pixels, rounding outwards so that partly covered edge
// pixels stay visible: at scale 1.5, x = 3 and width 5 span 4.5 to 12, giving x 4 and width 8.
// Null turns clipping off.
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
    // Masks that do not overlap can give a negative size, which glScissor rejects with an error; 0
    // hides the element instead.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Renderer::DrawUi(int width, int height) {
    std::vector<GameObject*> order = UiDrawOrder();
    if (order.empty()) return;
    // The canvas follows Canvas::Scale for the screen the game lays out for, stretched to
    // this framebuffer if the two differ (a screenshot of another size).
    Vec2 size = Canvas::Size();
    // Width alone sets the scale, and the canvas height follows from it: 960 x 540 pixels for a
    // canvas 1920 wide give scale 0.5 and height 1080.
    canvasScale_ = static_cast<float>(width) / size.x;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that a translucent element does not thin an opaque target: 0.5
    // over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiCanvas_ = {size.x, static_cast<float>(height) / canvasScale_};
    for (Program& p : ui_) {
        if (!p.id) continue;
        glUseProgram(p.id);
        glUniform2f(p.U("uCanvas"), uiCanvas_.x, uiCanvas_.y);
        glUniform1i(p.U("uTex"), 0);
    }
    // The loop above left some program or other bound, so the first UseUi must bind its own.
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
        // Within one object the image lies lowest, the text over it and the particles on top.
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
            // The groups' alphas multiply up the parent chain: 0.5 inside 0.4 gives 0.2.
            for (Transform* t = go->transform(); t; t = t->parent())
                if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
            if (a > 0.001f) DrawUiParticles(ps, a);
        }
    }
    // The scissor would also limit later draws and clears, so it must not outlive the pass.
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Works out the fill first, then draws the image as a run-time picture, a plain rectangle, a named
// sprite or a shape from the canvas program.
void Renderer::DrawImage(Image* img, const Vec4& full, float alpha) {
    ++stats_.uiElements;
    Color c{img->color.r, img->color.g, img->color.b, alpha};
    Vec4 rect = full;
    Vec4 uv(0, 0, 1, 1);
    float radial = -1.f;
    // A linear fill crops the quad and its uv together, so the picture is cut, not squeezed.
    // Horizontal 0.25 keeps the left quarter; vertical 0.25 keeps the bottom one, v running from
    // 0.75 to 1. A radial fill leaves the quad whole for the shader to cut.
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
        float w = static_cast<float>(std::max(tex->width, 1)),
              h = static_cast<float>(std::max(tex->height, 1));
        // In a picture 100 high, a part at y = 10 with height 20 gets v from 0.7 at its top to 0.9
        // at its bottom.
        Vec4 part(r.x / w, 1.f - (r.y + r.w) / h, (r.x + r.z) / w, 1.f - r.y / h);
        // Places the fill's crop inside the part: a horizontal fill of 0.5 on a part from 0.2 to
        // 0.6 ends at 0.4.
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
        // Must come before the uniforms, which go to the program in use. FlushUi below picks the
        // same one, as the mode and uiRadial_ have not changed.
        Program& shape = UseUi(2);
        glUniform1i(shape.U("uStyle"), StyleId(info.style));
        // The uncropped size in pixels, so the corners keep their shape while a fill grows.
        glUniform2f(shape.U("uSize"), full.z * s, full.w * s);
        float radius = 0;
        switch (info.style) {
            case SpriteStyle::Button:
                // A button 50 high gets a radius of 16 canvas units; from about 81 upwards it
                // stays at 26.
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
        // At least two pixels, so the border does not vanish on small framebuffers: scale 0.25
        // would leave only one.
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

}  // namespace eng::render
