// What the page (page.js) calls into and what the game asks of the page: the
// browser's Back and a hidden tab as the back key and focus loss, the UI dump
// for tests, the profile's write-back to IndexedDB, vibration.
#include "platform/web/page.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/input/focus.h"
#include "platform/input/haptics.h"
#include "platform/input/input.h"
#include "platform/input/window_frame.h"
#include "platform/store/store.h"
#include "platform/ui/ui_dump.h"

extern "C" {

/// The browser's Back (history) acts as the back key.
EMSCRIPTEN_KEEPALIVE void swish_back() {
    eng::Input::Queue(eng::Input::Kind::Back);
}

/// A hidden tab is an interrupted app, as a lost focus is on the desktop.
EMSCRIPTEN_KEEPALIVE void swish_visible(int visible) {
    eng::AppFocus::Set(visible != 0);
}

/// The UI as --dump-ui writes it; the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* swish_dump_ui() {
    static std::string json;
    json = eng::DumpUiJson();
    return json.c_str();
}

/// Where the game's screen lies in the canvas, in canvas pixels: its left edge * 65536 +
/// its width (a landscape canvas frames the portrait screen in its middle), for tests.
EMSCRIPTEN_KEEPALIVE int swish_screen_frame() {
    int left = eng::WindowFrame::Framed() ? eng::WindowFrame::x : 0;
    return left * 65536 + eng::Screen::width;
}

/// How long each frame of the game took (ms of the page's main thread), for the benchmarks.
std::vector<float> g_frameMs;
EMSCRIPTEN_KEEPALIVE int swish_frame_count() {
    return static_cast<int>(g_frameMs.size());
}
EMSCRIPTEN_KEEPALIVE float swish_frame_ms(int i) {
    return i >= 0 && i < static_cast<int>(g_frameMs.size()) ? g_frameMs[static_cast<size_t>(i)]
                                                            : -1.f;
}

}  // extern "C"

namespace eng::web {

namespace {
std::function<bool()> g_frame;

void OneFrame() {
    double start = emscripten_get_now();
    bool go = false;
    try {
        go = g_frame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swish: stopped by an internal error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "swish: stopped by an internal error\n");
    }
    if (g_frameMs.size() < 1000000)
        g_frameMs.push_back(static_cast<float>(emscripten_get_now() - start));
    if (!go) {
        emscripten_cancel_main_loop();
        // clang-format off
        EM_ASM({ if (Module.swishEnded) Module.swishEnded(); });
        // clang-format on
    }
}
}  // namespace

void RunFrames(std::function<bool()> frame) {
    g_frame = std::move(frame);
    // Called once for each frame the browser draws (requestAnimationFrame); this
    // call returns at once, and the game goes on after main has returned.
    emscripten_set_main_loop(OneFrame, 0, 0);
}

void InstallPageServices() {
    Haptics::device = Vibrate;
    // IDBFS copies the changed files of the profile's folder to IndexedDB in one
    // transaction: started at once, so that a tab closed a moment later keeps it.
    // clang-format off
    KeyValueStore::onCommitted = [] { EM_ASM({ if (Module.swishWriteBack) Module.swishWriteBack(); }); };
    // clang-format on
}

void Vibrate(int milliseconds) {
    // A browser lets a page vibrate only once the player has touched it (before that
    // it refuses, with a console error): a bot's goals before any touch stay still.
    // clang-format off
    EM_ASM({
        if (typeof navigator === "undefined" || !navigator.vibrate) return;
        if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
        try { navigator.vibrate($0); } catch (e) {}
    }, milliseconds);
    // clang-format on
}

}  // namespace eng::web
