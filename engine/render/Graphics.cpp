/*
 * Renders a world to pixels in memory, either as one image or as the six faces of a cubemap. Both
 * captures first obtain the device, which is created on first use, then have the recorder turn the
 * world into camera passes, and finally draw and read back in that order. Device, recorder and
 * frame sit in one static state that lasts across calls until Shutdown drops the device.
 */
#include "engine/render/Graphics.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRecorder.h"

namespace engine::Graphics {

namespace {
struct State {
    std::unique_ptr<GraphicsDevice> device;
    // Set even when creation fails, so a failure is logged once and later calls return null
    // without retrying.
    bool tried = false;
    std::string why;
    FrameRecorder recorder;
    RenderFrame frame;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

// The state keeps ownership: the pointer is null on failure and dangles after Shutdown.
GraphicsDevice* Offscreen(std::string* why) {
    State& s = S();
    if (!s.tried) {
        s.tried = true;
        s.device = CreateOffscreenDevice(s.why);
        if (!s.device) Log::Errorf("Render: no off-screen drawing: {}", s.why);
    }
    if (why) *why = s.why;
    return s.device.get();
}

bool Capture(World& world, int width, int height, PixelImage& out, std::string& why) {
    GraphicsDevice* d = Offscreen(&why);
    if (!d) {
        why = "no off-screen drawing: " + why;
        return false;
    }
    State& s = S();
    s.recorder.Record(world, width, height, s.frame);
    if (!d->Draw(s.frame)) {
        why = "the frame could not be drawn";
        return false;
    }
    if (!d->ReadPixels(out)) {
        why = "the frame could not be read back";
        return false;
    }
    return true;
}

bool CaptureCubemap(World& world, Camera& camera, Cubemap& cubemap, std::string& why) {
    if (!cubemap.IsValid() || cubemap.width() <= 0) {
        why = "the cubemap has no pixels (refused or destroyed)";
        return false;
    }
    GraphicsDevice* d = Offscreen(&why);
    if (!d) {
        why = "no off-screen drawing: " + why;
        return false;
    }
    State& s = S();
    int size = cubemap.width();
    // Each face seen with the up direction that cube lookups expect of it: +X, -X, +Y, -Y, +Z, -Z.
    const Vector3 forward[6] = {Vector3::Right(), Vector3::Left(), Vector3::Up(), Vector3::Down(), Vector3::Forward(), Vector3::Back()};
    // Up must not be parallel to forward, so the +Y and -Y faces use Back and Forward instead.
    const Vector3 up[6] = {Vector3::Up(), Vector3::Up(), Vector3::Back(), Vector3::Forward(), Vector3::Up(), Vector3::Up()};
    std::vector<Quaternion> faces;
    for (int f = 0; f < 6; ++f) faces.push_back(Quaternion::LookRotation(forward[f], up[f]));
    std::vector<CameraPass> passes;
    s.recorder.RecordCamera(world, camera, faces, 90, size, passes);
    RenderFrame frame;
    PixelImage img;
    for (int f = 0; f < 6; ++f) {
        frame.Clear();
        frame.width = frame.height = size;
        // Pass f belongs to rotation f, so the face order above must match CubemapFace.
        frame.passes.push_back(std::move(passes[size_t(f)]));
        if (!d->Draw(frame) || !d->ReadPixels(img) || img.width != size || img.height != size) {
            why = "a face of the cubemap could not be drawn";
            return false;
        }
        std::vector<Color> px;
        px.reserve(img.pixels.size());
        for (const Color32& c : img.pixels) px.emplace_back(c);
        cubemap.SetPixels(px, CubemapFace(f));
    }
    // Reached only once all six faces are set; a failed face returns earlier, leaving the
    // preceding ones already written.
    cubemap.Apply(false);
    return true;
}

void Shutdown() {
    State& s = S();
    s.device.reset();
    s.frame.Clear();
    // Lets the next Offscreen call create a device again.
    s.tried = false;
}

}  // namespace engine::Graphics
