#pragma once
// What the program shows and where its input comes from. The window frontend
// (SDL2 + OpenGL) lives in the front library; headless runs use none, except
// an offscreen renderer when a screenshot is asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

namespace render {
class Renderer;
}

struct FrontendOptions {
    int width = 540;  // window size in pixels (portrait by default)
    int height = 960;
    bool hidden = false;  // offscreen: no visible window (headless screenshots)
    int samples = -1;     // multisampling; -1 = by the driver (a software rasteriser: none, a post
                          // filter; else 4)
    std::string title;
};

class Frontend {
public:
    virtual ~Frontend() = default;
    /// Reads window events into eng::Input and eng::Screen; false once the window was closed.
    virtual bool PumpEvents() = 0;
    /// Draws the active camera's 3D scene and then the UI canvas, and shows it.
    virtual void Present() = 0;
    /// Writes the last presented frame as a PNG; false (with `error`) on failure.
    virtual bool Screenshot(const std::string& path, std::string* error) = 0;
    /// The last presented frame as RGBA rows from the top; false when there is none.
    virtual bool ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height) { return false; }
    /// The renderer behind the window, for statistics; null when there is none.
    virtual render::Renderer* renderer() { return nullptr; }
};

/// Opens a window (or a hidden one) with an OpenGL 3.3 core context. Null with `error` when
/// no display or GL is available.
std::unique_ptr<Frontend> MakeWindowFrontend(const FrontendOptions& opts, std::string* error);

}  // namespace eng
