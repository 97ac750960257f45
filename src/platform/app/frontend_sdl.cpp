// The window frontend: an SDL2 window with an OpenGL 3.3 core context. Frames
// are drawn into an offscreen target (multisampled, then resolved), which is
// kept for screenshots and shown in the window; where that copy can be spared,
// a shown window gets the frame straight, and a read-back draws the same frame
// into the target, so hidden and visible windows give the same pictures.
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/frontend.h"
#include "platform/app/startup_trace.h"
#include "platform/core/log.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/input/window_frame.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/scene/render_data.h"

// Private copy of stb_image_write; its unused helpers are not our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// Multisampling costs a software rasteriser nearly half its frame even at 2x;
// there the scene's edges are smoothed by a filter in the pass that brings it
// to the window instead. A GPU gets 4x.
bool SoftwareRasteriser() {
#ifdef __EMSCRIPTEN__
    // WebGL names no driver; the browser tells it to a page that asks.
    char r[256] = {0};
    // clang-format off
    EM_ASM({ stringToUTF8(Module.swishGpuName ? Module.swishGpuName() : '', $0, $1); }, r, static_cast<int>(sizeof r));
    // clang-format on
    std::string name = r;
    if (name.find("SwiftShader") != std::string::npos) return true;
#else
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = r ? r : "";
#endif
    for (const char* soft : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

// A renderbuffer of `samples` (0 = plain) attached to the bound framebuffer.
void AttachRenderbuffer(unsigned* rb, unsigned format, unsigned attachment, int samples, int w,
                        int h) {
    glGenRenderbuffers(1, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, *rb);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, *rb);
}

// A framebuffer with a colour buffer of `samples` (0 = plain), and a depth buffer
// when `withDepth` (a target only ever resolved into needs none). With `texture`
// the colour is a texture (the picture is sampled later), else a renderbuffer.
bool MakeTarget(unsigned* fbo, unsigned* color, unsigned* depth, int samples, int w, int h,
                bool withDepth = true, bool texture = false) {
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    if (texture) {
        glGenTextures(1, color);
        glBindTexture(GL_TEXTURE_2D, *color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *color, 0);
    } else {
        AttachRenderbuffer(color, GL_RGBA8, GL_COLOR_ATTACHMENT0, samples, w, h);
    }
    if (withDepth)
        AttachRenderbuffer(depth, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, samples, w, h);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Copies the colour of one framebuffer into another: resolving samples, scaling.
void Blit(unsigned from, unsigned to, int fw, int fh, int tw, int th, unsigned filter) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, fw, fh, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, filter);
}

// Copies a part of one framebuffer into a part of another.
void BlitRect(unsigned from, unsigned to, int fx, int fy, int fw, int fh, int tx, int ty, int tw,
              int th, unsigned filter) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(fx, fy, fx + fw, fy + fh, tx, ty, tx + tw, ty + th, GL_COLOR_BUFFER_BIT,
                      filter);
}

class SdlFrontend final : public Frontend {
public:
    ~SdlFrontend() override;
    bool Open(const FrontendOptions& o, std::string* error);
    bool PumpEvents() override;
    void Present() override;
    bool Screenshot(const std::string& path, std::string* error) override;
    bool ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height) override;
    render::Renderer* renderer() override { return renderer_.get(); }

private:
    void UpdateScreenSize();
    void EnsureTargets(int w, int h, bool multisampled);
    void FreeTargets();
    void EnsureSceneTargets(int w, int h);
    void WarmUp(int w, int h, bool direct);
    bool SceneScaled(int w, int h) const;
    /// Whether a 3D scene is drawn into its own picture and brought to the window by a pass.
    bool SceneApart(int w, int h) const { return SceneScaled(w, h) || renderer_->postFilter; }
    /// Makes the scene's own targets for a window of w x h.
    void EnsureSceneTargetsFor(int w, int h);
    /// Resolves the scene's picture and brings it (scaled, filtered) into `target` of w x h.
    void ScaleSceneUp(unsigned target, int w, int h);
    /// Draws the frame (scene, post pass, UI) into `target` (0 = the window) of w x h.
    void Compose(unsigned target, int w, int h, bool scene3d);
    void FreeSceneTargets();
    Vec2 ToScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<render::Renderer> renderer_;
    bool hidden_ = false;
    bool fullscreen_ = false;
    bool hadFocus_ = false;  // the window has had the focus at least once
    int samples_ = 4;
    // Offscreen targets: a multisampled one drawn into, and a resolved one kept.
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int targetW_ = 0, targetH_ = 0;
    // The 3D scene's own targets when it is drawn below the window's resolution or
    // filtered on its way to the window (sceneColor_ is a texture).
    unsigned sceneMsFbo_ = 0, sceneMsColor_ = 0, sceneMsDepth_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    bool presented_ = false;
    bool kept_ = false;            // the latest frame is in fbo_ (not only in the window)
    int frameW_ = 0, frameH_ = 0;  // the latest frame's size
    // The latest frame's window (the drawable, the canvas, or a hidden window's asked-for
    // size) and the pixels left of the game's frame in it (a landscape window).
    int shownW_ = 0, shownH_ = 0;
    int frameX_ = 0;
    unsigned blurFbo_[2] = {0, 0},
             blurColor_[2] = {0, 0};            // the sides' backdrop, small and smaller
    unsigned windowFbo_ = 0, windowColor_ = 0;  // a landscape window's picture, for screenshots
    int windowW_ = 0, windowH_ = 0;
    /// A landscape window's picture into `target`: the sides, then the frame in the middle.
    void ComposeWindow(unsigned target, int w, int h, int dw, int dh);
    bool scene3d_ = false;  // the latest frame has a 3D scene
    long long frames_ = 0;  // frames presented
    int warmStep_ = 0;      // the next piece of the driver's warm-up
    bool warming_ = true;
    // The primary pointer: the mouse, or the first finger down until it lifts.
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    // When a finger last lifted: a browser follows a tap with a mouse press of its
    // own, which must not be taken for a second one.
    Uint32 fingerUpAt_ = 0;
    bool MouseFollowsTouch() const;
};

bool SdlFrontend::Open(const FrontendOptions& o, std::string* error) {
    hidden_ = o.hidden;
    // The icons are painted while SDL and the GL driver start.
    renderer_ = std::make_unique<render::Renderer>();
    renderer_->StartPainting();
    // Without any display a hidden window can still be had from the offscreen driver.
    if (o.hidden && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches are handled as touches, not as a second, synthesised mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    startup::Mark("SDL video");
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0: WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the window only shows the resolved target
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(o.width, 1), std::max(o.height, 1), flags);
    if (!window_) {
        *error = std::string("window: ") + SDL_GetError();
        return false;
    }
    startup::Mark("window made");
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        *error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(o.hidden ? 0 : 1);
    // Asked-for multisampling (the option, else SWISH_MSAA) is used as asked, 0 = none at all.
    int asked = o.samples;
    if (const char* s = std::getenv("SWISH_MSAA"); s && asked < 0) asked = std::atoi(s);
    bool soft = SoftwareRasteriser();
    samples_ = asked >= 0 ? std::clamp(asked, 0, 16) : soft ? 0 : 4;
    startup::Mark("GL context");
    if (!renderer_->Init(error)) return false;
    renderer_->postFilter = asked < 0 && soft;
    // A hidden window may not get the size asked for; the offscreen pictures do.
    if (o.hidden)
        WindowFrame::Set(o.width, o.height);
    else
        UpdateScreenSize();
    return true;
}

SdlFrontend::~SdlFrontend() {
    if (gl_) {
        SDL_GL_MakeCurrent(window_, gl_);
        glDeleteFramebuffers(2, blurFbo_);
        glDeleteRenderbuffers(2, blurColor_);
        glDeleteFramebuffers(1, &windowFbo_);
        glDeleteRenderbuffers(1, &windowColor_);
        renderer_.reset();
        FreeTargets();
        FreeSceneTargets();
        SDL_GL_DeleteContext(gl_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlFrontend::UpdateScreenSize() {
    if (hidden_) return;
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out (the viewport, the design resolution capped by
    // the screen's pixels) and says what it draws at.
    // clang-format off
    int size = EM_ASM_INT({ return Module.swishLayout ? Module.swishLayout() : 0; });
    // clang-format on
    w = size >> 16;
    h = size & 0xffff;
#else
    SDL_GL_GetDrawableSize(window_, &w, &h);
#endif
    if (w > 0 && h > 0) WindowFrame::Set(w, h);
}

Vec2 SdlFrontend::ToScreen(float wx, float wy) const {
    // Window coordinates (top-left origin, points) to drawable pixels with y up, then
    // to the screen's, which a landscape window frames in its middle.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    bool framed = WindowFrame::Framed();
    int dw = framed ? WindowFrame::width : Screen::width;
    int dh = framed ? WindowFrame::height : Screen::height;
    float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return WindowFrame::ToScreen({wx * sx, static_cast<float>(dh) - wy * sy});
}

bool SdlFrontend::MouseFollowsTouch() const {
#ifdef __EMSCRIPTEN__
    return fingerDown_ || (fingerUpAt_ && SDL_GetTicks() - fingerUpAt_ < 1000);
#else
    return fingerDown_;
#endif
}

bool SdlFrontend::PumpEvents() {
    SDL_Event e;
    bool open = true;
#ifdef __EMSCRIPTEN__
    // The page may have changed size (a turn of the phone) without a window event.
    UpdateScreenSize();
#endif
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                // Only a window that had the focus can lose it: a hidden window,
                // or one under a bare X server, never has it and is not interrupted.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    hadFocus_ = true;
                    AppFocus::Set(true);
                } else if (hadFocus_ && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                         e.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
                    AppFocus::Set(false);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE ||
                    e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                    Input::Queue(Input::Kind::Back);
                else if (e.key.keysym.sym == SDLK_F11) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_,
                                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    UpdateScreenSize();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    MouseFollowsTouch())
                    break;
                if (Vec2 p =
                        ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    WindowFrame::OnScreen(p)) {
                    mouseDown_ = true;
                    Input::Queue(Input::Kind::Down, p);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                mouseDown_ = false;
                Input::Queue(Input::Kind::Up, ToScreen(static_cast<float>(e.button.x),
                                                       static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || MouseFollowsTouch()) break;
                Input::Queue(Input::Kind::Move, ToScreen(static_cast<float>(e.motion.x),
                                                         static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                Vec2 p = ToScreen(e.tfinger.x * static_cast<float>(ww),
                                  e.tfinger.y * static_cast<float>(wh));
                if (e.type == SDL_FINGERDOWN) {
                    if (fingerDown_ || mouseDown_) break;  // only the first finger is the pointer
                    if (!WindowFrame::OnScreen(p)) break;  // beside the frame: nothing there
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                    Input::Queue(Input::Kind::Down, p);
                } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    if (e.type == SDL_FINGERUP) {
                        fingerDown_ = false;
                        fingerUpAt_ = std::max<Uint32>(SDL_GetTicks(), 1);
                    }
                    Input::Queue(e.type == SDL_FINGERUP ? Input::Kind::Up : Input::Kind::Move, p);
                }
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void SdlFrontend::FreeTargets() {
    unsigned fbos[] = {msFbo_, fbo_};
    glDeleteFramebuffers(2, fbos);
    unsigned rbs[] = {msColor_, msDepth_, color_, depth_};
    glDeleteRenderbuffers(4, rbs);
    msFbo_ = msColor_ = msDepth_ = fbo_ = color_ = depth_ = 0;
    targetW_ = targetH_ = 0;
}

void SdlFrontend::EnsureTargets(int w, int h, bool multisampled) {
    if (w != targetW_ || h != targetH_ || !fbo_) {
        FreeTargets();
        // With multisampling the 3D scene has the other target's depth; menus need none.
        MakeTarget(&fbo_, &color_, &depth_, 0, w, h, samples_ <= 0);
        targetW_ = w;
        targetH_ = h;
    }
    // The multisampled target comes with the first frame that has a 3D scene.
    if (!multisampled || samples_ <= 0 || msFbo_) return;
    if (!MakeTarget(&msFbo_, &msColor_, &msDepth_, samples_, w, h)) {
        Log::Warning("no multisampled target; drawing without anti-aliasing");
        unsigned f = msFbo_;
        glDeleteFramebuffers(1, &f);
        unsigned rbs[] = {msColor_, msDepth_};
        glDeleteRenderbuffers(2, rbs);
        msFbo_ = msColor_ = msDepth_ = 0;
        samples_ = 0;
        // The 3D scene is drawn into the kept target now, which needs a depth buffer.
        FreeTargets();
        MakeTarget(&fbo_, &color_, &depth_, 0, w, h);
        targetW_ = w;
        targetH_ = h;
    }
}

void SdlFrontend::FreeSceneTargets() {
    unsigned fbos[] = {sceneMsFbo_, sceneFbo_};
    glDeleteFramebuffers(2, fbos);
    unsigned rbs[] = {sceneMsColor_, sceneMsDepth_, sceneDepth_};
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &sceneColor_);
    sceneMsFbo_ = sceneMsColor_ = sceneMsDepth_ = sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = 0;
}

void SdlFrontend::EnsureSceneTargets(int w, int h) {
    if (w == sceneW_ && h == sceneH_ && sceneFbo_) return;
    FreeSceneTargets();
    MakeTarget(&sceneFbo_, &sceneColor_, &sceneDepth_, 0, w, h, samples_ <= 0, true);
    if (samples_ > 0 && !MakeTarget(&sceneMsFbo_, &sceneMsColor_, &sceneMsDepth_, samples_, w, h)) {
        unsigned f = sceneMsFbo_;
        glDeleteFramebuffers(1, &f);
        unsigned rbs[] = {sceneMsColor_, sceneMsDepth_};
        glDeleteRenderbuffers(2, rbs);
        sceneMsFbo_ = sceneMsColor_ = sceneMsDepth_ = 0;
        unsigned plain = sceneFbo_;
        glDeleteFramebuffers(1, &plain);
        glDeleteTextures(1, &sceneColor_);
        MakeTarget(&sceneFbo_, &sceneColor_, &sceneDepth_, 0, w, h, true, true);
    }
    sceneW_ = w;
    sceneH_ = h;
}

// What a 3D scene's first frame makes a software driver compile (tens of
// milliseconds a piece: the resolve of the multisampled target, the UI over it,
// the 3D programs' variants) is met here, one piece a frame, in frames that have
// no 3D scene, once the first ones are on screen: while the menu waits for the
// player and while a venue's loading counter runs.
void SdlFrontend::WarmUp(int w, int h, bool direct) {
    // The real targets, not look-alikes: the driver's first resolve of a target
    // costs as much again as its compiling, and its programs are compiled per kind
    // of target. The frame drawn next covers what this leaves in them.
    unsigned sceneTarget = 0, uiTarget = 0;
    if (SceneApart(w, h)) {
        // The scene goes into its own picture, the UI over it into the window (or
        // into the kept target when the window does not show the frame as drawn).
        EnsureSceneTargetsFor(w, h);
        sceneTarget = sceneMsFbo_ ? sceneMsFbo_ : sceneFbo_;
        if (!direct) EnsureTargets(w, h, false);
        uiTarget = direct ? 0 : fbo_;
    } else {
        EnsureTargets(w, h, true);
        sceneTarget = uiTarget = msFbo_ ? msFbo_ : fbo_;
    }
    int step = warmStep_++;
    if (step == 0) {
        // The UI as drawn over a 3D scene, into the same target.
        glBindFramebuffer(GL_FRAMEBUFFER, uiTarget);
        renderer_->RenderUi(w, h);
    } else if (step == 1 && msFbo_ && !SceneApart(w, h)) {
        Blit(msFbo_, fbo_, w, h, w, h, GL_NEAREST);
    } else if (step == 2 && SceneApart(w, h)) {
        // The scene drawn at its own resolution (or filtered) and brought to the window.
        ScaleSceneUp(uiTarget, w, h);
    } else if (step > 2) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
        glViewport(0, 0, 8, 8);
        warming_ = renderer_->WarmUpStep();
        glViewport(0, 0, w, h);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Whether the 3D scene is drawn at its own, lower resolution and scaled up. Only a
// smaller picture of the window's own shape is (after a resize to another shape the
// scene is drawn at the window's size until a new resolution comes).
bool SdlFrontend::SceneScaled(int w, int h) const {
    int sw = Screen::sceneWidth, sh = Screen::sceneHeight;
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    bool sameShape =
        sh > 0 && std::fabs(static_cast<float>(sw) / static_cast<float>(sh) / aspect - 1.f) < 0.02f;
    return sw > 0 && sh > 0 && sw < w && sh < h && sameShape;
}

void SdlFrontend::EnsureSceneTargetsFor(int w, int h) {
    if (SceneScaled(w, h))
        EnsureSceneTargets(Screen::sceneWidth, Screen::sceneHeight);
    else
        EnsureSceneTargets(w, h);
}

void SdlFrontend::ScaleSceneUp(unsigned target, int w, int h) {
    int sw = sceneW_, sh = sceneH_;
    if (sceneMsFbo_) Blit(sceneMsFbo_, sceneFbo_, sw, sh, sw, sh, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    renderer_->PresentScene(sceneColor_, sw, sh, w, h);
}

void SdlFrontend::Compose(unsigned target, int w, int h, bool scene3d) {
    if (scene3d && SceneApart(w, h)) {
        // The 3D scene into its own picture (at the design resolution when scaled),
        // brought to the window by the renderer's pass; the UI on top at the
        // window's resolution, so its text stays sharp and is never filtered.
        EnsureSceneTargetsFor(w, h);
        int sw = sceneW_, sh = sceneH_;
        glBindFramebuffer(GL_FRAMEBUFFER, sceneMsFbo_ ? sceneMsFbo_ : sceneFbo_);
        renderer_->RenderScene(sw, sh);
        ScaleSceneUp(target, w, h);
        renderer_->RenderUi(w, h);
    } else {
        bool ms = msFbo_ && scene3d;
        // The window has no depth buffer, and a resolve into it would need its very
        // format: a 3D scene drawn whole goes through the kept target.
        if (target == 0 && scene3d) {
            EnsureTargets(w, h, true);
            target = fbo_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, ms ? msFbo_ : target);
        renderer_->Render(w, h);
        if (ms) Blit(msFbo_, target, w, h, w, h, GL_NEAREST);
    }
    kept_ = target != 0 && target == fbo_;
}

void SdlFrontend::Present() {
    SDL_GL_MakeCurrent(window_, gl_);
    int w = std::max(Screen::width, 1), h = std::max(Screen::height, 1);
    // A frame without a 3D scene (the menus) has nothing for multisampling to smooth,
    // as the UI draws its own soft edges: it goes straight into the kept target, which
    // spares a software driver the resolve, and compiling it, at start-up.
    Camera* cam = Camera::main.get();
    scene3d_ = cam && cam->isActiveAndEnabled();
    // The window the frame is shown in: a landscape one frames it in its middle.
    int dw = w, dh = h;
    frameX_ = 0;
    if (WindowFrame::Framed()) {
        dw = WindowFrame::width;
        dh = WindowFrame::height;
        frameX_ = WindowFrame::x;
    }
#ifndef __EMSCRIPTEN__
    // (The canvas is drawn at the size the page gave it, which the window frame holds.)
    else if (!hidden_) {
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
    }
#endif
    shownW_ = dw;
    shownH_ = dh;
    // A shown window of the frame's size gets the frame drawn straight into it: a copy
    // through the kept target costs a software rasteriser a tenth of a frame. The kept
    // target (two full-size buffers) is then made only when a frame needs it: read
    // back, or a 3D scene drawn whole, as the window has no depth buffer.
    bool direct = !hidden_ && dw == w && dh == h;
    if (fbo_ && (w != targetW_ || h != targetH_)) FreeTargets();
    if (!direct) EnsureTargets(w, h, scene3d_);
    if (!scene3d_ && (warming_ || renderer_->HasPicturesAhead()) && frames_ >= 2)
        WarmUp(w, h, direct);
    Compose(direct ? 0 : fbo_, w, h, scene3d_);
    frameW_ = w;
    frameH_ = h;
    presented_ = true;
    ++frames_;
    if (!hidden_) {
        if (kept_ && frameX_ > 0) {
            ComposeWindow(0, w, h, dw, dh);
        } else if (kept_) {
            Blit(fbo_, 0, w, h, dw, dh, GL_LINEAR);
        }
        SDL_GL_SwapWindow(window_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Both sides of the portrait frame show the frame itself, blurred to its colours
// and stretched over the window: the venue (or the menu) glows on past the frame's
// edges instead of a black void. Two steps down make the blur smooth.
void SdlFrontend::ComposeWindow(unsigned target, int w, int h, int dw, int dh) {
    const int sizes[2][2] = {{std::max(w / 8, 4), std::max(h / 8, 4)}, {6, 10}};
    for (int i = 0; i < 2; ++i)
        if (!blurFbo_[i])
            MakeTarget(&blurFbo_[i], &blurColor_[i], nullptr, 0, sizes[i][0], sizes[i][1], false);
    Blit(fbo_, blurFbo_[0], w, h, sizes[0][0], sizes[0][1], GL_LINEAR);
    Blit(blurFbo_[0], blurFbo_[1], sizes[0][0], sizes[0][1], sizes[1][0], sizes[1][1], GL_LINEAR);
    Blit(blurFbo_[1], target, sizes[1][0], sizes[1][1], dw, dh, GL_LINEAR);
    BlitRect(fbo_, target, 0, 0, w, h, frameX_, 0, w, dh, GL_NEAREST);
}

bool SdlFrontend::ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height) {
    if (!presented_) return false;
    SDL_GL_MakeCurrent(window_, gl_);
    EnsureTargets(frameW_, frameH_, scene3d_);
    if (!fbo_) return false;
    // Drawn into the window only: the same frame again (nothing has moved since) into the target.
    if (!kept_) Compose(fbo_, targetW_, targetH_, scene3d_);
    // A landscape window (shown or not) is read as it is shown: the frame between its sides.
    unsigned from = fbo_;
    int rw = targetW_, rh = targetH_;
    if (frameX_ > 0) {
        int dw = shownW_, dh = shownH_;
        if (dw > targetW_ && dh == targetH_) {
            if (!windowFbo_ || windowW_ != dw || windowH_ != dh) {
                glDeleteFramebuffers(1, &windowFbo_);
                glDeleteRenderbuffers(1, &windowColor_);
                MakeTarget(&windowFbo_, &windowColor_, nullptr, 0, dw, dh, false);
                windowW_ = dw;
                windowH_ = dh;
            }
            ComposeWindow(windowFbo_, targetW_, targetH_, dw, dh);
            from = windowFbo_;
            rw = dw;
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> px(static_cast<size_t>(rw) * rh * 4);
    glReadPixels(0, 0, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; pictures start at the top.
    rgba->resize(px.size());
    size_t row = static_cast<size_t>(rw) * 4;
    for (int y = 0; y < rh; ++y)
        std::copy_n(&px[static_cast<size_t>(rh - 1 - y) * row], row,
                    &(*rgba)[static_cast<size_t>(y) * row]);
    // The frame is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
    *width = rw;
    *height = rh;
    return true;
}

bool SdlFrontend::Screenshot(const std::string& path, std::string* error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(&px, &w, &h)) {
        *error = "no frame has been presented yet";
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Frontend> MakeSdlFrontend(const FrontendOptions& opts, std::string* error) {
#if defined(__GLIBC__)
    // A window brings a software GL driver's compiler and several threads that
    // paint pictures: with the C library's defaults, the memory they free stays
    // with the process (the threshold for handing it back grows with each large
    // block freed, and every thread gets an arena). Fixed thresholds and two
    // arenas hand it back: about 10 MB less resident in a match.
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
        mallopt(M_ARENA_MAX, 2);
        return true;
    }();
    (void)tuned;
#endif
    auto f = std::make_unique<SdlFrontend>();
    std::string err;
    if (!f->Open(opts, &err)) {
        if (error) *error = err;
        return nullptr;
    }
    return f;
}

}  // namespace eng
