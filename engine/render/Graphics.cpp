#include "engine/render/Graphics.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/FrameRecorder.h"

namespace engine::Graphics {

namespace {
struct State {
    std::unique_ptr<GraphicsDevice> device;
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

bool Capture(World& world, int width, int height, Image& out, std::string& why) {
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

void Shutdown() {
    State& s = S();
    s.device.reset();
    s.frame.Clear();
    s.tried = false;
}

}  // namespace engine::Graphics
