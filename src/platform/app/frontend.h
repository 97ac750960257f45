#pragma once
// What the program shows and where its input comes from. The window frontend
// (SDL2 + OpenGL) lives in the front library; headless runs use none, except
// an offscreen renderer when a screenshot is asked for.
#include <memory>
#include <string>

namespace eng {

struct FrontendOptions {
    int width = 540;   // window size in pixels (portrait by default)
    int height = 960;
    bool hidden = false;  // offscreen: no visible window (headless screenshots)
    std::string title = "Swish";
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
};

/// Opens a window (or a hidden one) with an OpenGL 3.3 core context. Null with `error` when
/// no display or GL is available.
std::unique_ptr<Frontend> MakeWindowFrontend(const FrontendOptions& opts, std::string* error);

}  // namespace eng
