#pragma once
#include <memory>
#include <string>

#include "engine/render/PixelImage.h"
#include "engine/render/RenderFrame.h"

namespace engine {

struct DeviceStats {
    int drawCalls = 0;  // of the last frame drawn
    int triangles = 0;
    int meshUploads = 0;  // since the device was made
    int textureUploads = 0;
};

// The one door to the drawing back end: it draws recorded frames and reads them back. The
// render data and the behaviours never see what is behind it.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    // Draws the frame into the device's target at the frame's size. False (with a log line)
    // when it cannot.
    virtual bool Draw(const RenderFrame& frame) = 0;
    // The pixels of the last frame drawn.
    virtual bool ReadPixels(PixelImage& out) = 0;
    // Shows the last frame (a window swaps its buffers); nothing off-screen.
    virtual void Present() {}
    virtual std::string Describe() const = 0;
    const DeviceStats& Stats() const { return stats_; }

protected:
    DeviceStats stats_;
};

// An off-screen device on EGL's surfaceless platform (no display needed). Null, with the reason
// in `why`, when EGL or OpenGL ES 3 cannot be had.
std::unique_ptr<GraphicsDevice> CreateOffscreenDevice(std::string& why);

}  // namespace engine
