/*
 * Plays the two cover fades, fade_quon and fade_out_quon, frame by frame and checks how long they
 * take, which opacity they end on and what they do to materials. Table rows load a fresh scene
 * through LoadCover, step until the component sets isDone, then compare the component's own colour
 * fields with what the renderer shows. Frame counts stand for time at 60 steps per second, so 180
 * frames are three seconds.
 */
#include "engine/render/Renderer.h"
#include "player/scenes/Fades.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {

class Fades : public scenestest::SceneFlow {
protected:
    // A cover and a second object sharing its material.
    void LoadCover(const std::string& fade, const char* material) {
        Load(std::string(R"({"objects":[
            {"name":"Cover","components":[{"type":"MeshRenderer","materials":[")") + material +
             R"("]},)" + fade + R"(]},
            {"name":"Other","components":[{"type":"MeshRenderer","materials":[")" + material + R"("]}]}]})");
    }
    // GetMaterial gives the material this renderer draws with, which a fade may change alone;
    // SharedMaterial, used further down, gives the one that both objects were loaded with.
    float Alpha(const char* name) { return Find(name)->GetComponent<Renderer>()->GetMaterial()->color().a; }
    // Frames until the fade says it is done.
    template <class F>
    int FramesUntilDone(int limit = 1000) {
        auto* f = Find("Cover")->GetComponent<F>();
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (f->isDone) return i;
        }
        // Running into the limit gives -1, which is far from the expected counts and so fails the
        // caller's comparison.
        return -1;
    }
};

}  // namespace

TEST_F(Fades, FadeOutOfTheCoverTakesFadeSpeedSecondsPerUnitOfOpacity) {
    struct Case {
        const char* fade;
        const char* material;
        // Time is fadeSpeed times the starting opacity: 2 * 0.5 is 1 second, or 60 frames. The row
        // without a speed needs 3 seconds, and a speed of 0 behaves like 1.
        int frames;  // at 60 per second
        float startAlpha;
    } cases[] = {
        {R"({"type":"fade_quon"})", "materials/FadeCover.mat.json", 180, 1},
        {R"({"type":"fade_quon","fadeSpeed":0})", "materials/FadeCover.mat.json", 60, 1},
        {R"({"type":"fade_quon","fadeSpeed":2})", "materials/FadeHalf.mat.json", 60, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fade) + " " + c.material);
        LoadCover(c.fade, c.material);
        int frames = FramesUntilDone<fade_quon>();
        EXPECT_NEAR(frames, c.frames, 1);
        auto* f = Find("Cover")->GetComponent<fade_quon>();
        EXPECT_LE(f->alfa, 0);
        // The fastest row loses 1/60, about 0.0167, per frame, so one frame of overshoot stays
        // above -0.02.
        EXPECT_GT(f->alfa, -0.02f) << "not clamped, but only one frame past the end";
        EXPECT_NEAR(f->newColor.r, f->matCol.r, 1e-6f);
        EXPECT_NEAR(f->newColor.b, f->matCol.b, 1e-6f);
        EXPECT_EQ(Alpha("Cover"), f->alfa);
        Step(10);
        EXPECT_EQ(Alpha("Cover"), f->alfa) << "a fade runs once";
        auto* shared = Find("Other")->GetComponent<Renderer>()->SharedMaterial().get();
        EXPECT_EQ(shared->color().a, c.startAlpha) << "the shared material is untouched";
    }
}

TEST_F(Fades, FadeInOfTheCoverStartsClearAndEndsAtFullOpacity) {
    struct Case {
        const char* fade;
        int frames;
    } cases[] = {{R"({"type":"fade_out_quon"})", 180}, {R"({"type":"fade_out_quon","fadeSpeed":0})", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fade);
        LoadCover(c.fade, "materials/FadeCover.mat.json");
        Step();
        auto* f = Find("Cover")->GetComponent<fade_out_quon>();
        EXPECT_NEAR(Alpha("Cover"), 1 / 60.f / (c.frames / 60.f), 1e-4f) << "cleared at its start, one frame in";
        // One frame was already stepped for the opacity check above, so it is added back to the
        // count.
        int frames = FramesUntilDone<fade_out_quon>() + 1;
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_GE(f->alfa, 1);
        EXPECT_NEAR(f->matCol.g, 0.2f, 1e-6f);
    }
}

TEST_F(Fades, FadeWithoutRendererLogsEachFrame) {
    LogCapture log;
    Load(R"({"objects":[{"name":"Cover","components":[{"type":"fade_quon"}]}]})");
    Step(3);
    EXPECT_EQ(log.Count("there is no Renderer", LogLevel::Error), 4);  // start, then every frame
}
