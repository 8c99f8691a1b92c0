/*
 * Checks two components that judge the frame rate by feeding them frames of exact length. The
 * first group runs anti_aliase_stop through slow and fast half-second intervals and checks when it
 * lowers the graphics settings, which are static and so are reset around each test. The second
 * group checks the text of the Fps label: its rounding, its measuring cycle, the pause text and
 * its drawing.
 */
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Gui.h"
#include "player/settings/FrameRateWatch.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

// 10 frames of 0.0455 s last 0.455 s and the 11th passes 0.5 s. With 0.0417 s, 11 frames last
// 0.459 s and the 12th passes it.
constexpr float kSlow = 0.0455f;  // 11 frames make an interval of 0.5 s
constexpr float kFast = 0.0417f;  // 12 frames do

class Fallback : public ::testing::Test {
protected:
    // These values differ from the lowered ones (1, 0 and 50), so Lowered() cannot be true before
    // the watch has acted.
    void SetUp() override {
        QualitySettings::masterTextureLimit = 0;
        QualitySettings::antiAliasing = 4;
        RenderSettings::fogEndDistance = 300;
    }
    void TearDown() override { SetUp(); }
    static std::string Scene(bool withCamera = true) {
        return std::string(R"({"objects":[)") +
               (withCamera ? R"({"name":"Camera","components":[{"type":"Camera","farClipPlane":1000}]},)" : "") +
               R"({"name":"Watch","components":[{"type":"anti_aliase_stop"}]}]})";
    }
    // Pass kSlow or kFast itself: the comparison is exact, and another frame time would be run as
    // 12 frames an interval.
    static void Intervals(Stage& s, int count, float frameTime) {
        int frames = frameTime == kSlow ? 11 : 12;
        s.Step(count * frames, frameTime);
    }
    // The camera's far plane is left out because one scene has no camera.
    static bool Lowered() {
        return Screen::Width() == 1920 && Screen::Height() == 1080 && QualitySettings::masterTextureLimit == 1 &&
               QualitySettings::antiAliasing == 0 && RenderSettings::fogEndDistance == 50;
    }
};

}  // namespace

TEST_F(Fallback, FourSlowIntervalsInARowLowerTheQualityOnce) {
    Stage s(Scene());
    // Starts from another resolution, so 1920 by 1080 can come only from the watch.
    s.In().SetResolution(1280, 720, false);
    auto& watch = s.Part<anti_aliase_stop>("Watch");
    Intervals(s, 3, kSlow);
    EXPECT_EQ(watch.failCount, 3);
    EXPECT_FALSE(watch.hasFailed);
    EXPECT_FALSE(Lowered());
    // 10 slow frames add 0.455 s, still short of the half second, and the single frame after them
    // completes it.
    s.Step(10, kSlow);
    EXPECT_FALSE(watch.hasFailed) << "the fourth interval is not over yet";
    s.Step(1, kSlow);
    EXPECT_TRUE(watch.hasFailed);
    EXPECT_TRUE(Lowered());
    EXPECT_EQ(s.Part<Camera>("Camera").farClipPlane, 50);

    // idle from then on, whatever the frame rate does
    QualitySettings::antiAliasing = 2;
    // Eight intervals are twice what a second lowering would need, and that would set the 2 back
    // to 0.
    Intervals(s, 8, kSlow);
    EXPECT_EQ(watch.frameCount, 0);
    EXPECT_EQ(QualitySettings::antiAliasing, 2);
}

TEST_F(Fallback, OneIntervalAtTheTargetRateStartsTheCountOver) {
    Stage s(Scene());
    auto& watch = s.Part<anti_aliase_stop>("Watch");
    Intervals(s, 3, kSlow);
    Intervals(s, 1, kFast);
    EXPECT_EQ(watch.failCount, 0);
    // That makes six slow intervals in all but only three in a row, so the watch must not fail
    // before the next one.
    Intervals(s, 3, kSlow);
    EXPECT_FALSE(watch.hasFailed);
    Intervals(s, 1, kSlow);
    EXPECT_TRUE(watch.hasFailed);
}

TEST_F(Fallback, MissingCameraStillLowersTheRest) {
    LogCapture log;
    Stage s(Scene(/*withCamera*/ false));
    Intervals(s, 4, kSlow);
    EXPECT_TRUE(s.Part<anti_aliase_stop>("Watch").hasFailed);
    EXPECT_TRUE(Lowered());
    EXPECT_EQ(log.Count("no active camera named \"Camera\"", LogLevel::Warning), 1);
    EXPECT_EQ(log.Errors(), 0);
}

// --- the read-out ----------------------------------------------------------------------------

TEST(FpsLabel, RoundsToTheNearestWholeRateWithHalvesToEven) {
    // Both halves are needed: 42.5 goes down to 42 and 43.5 up to 44, while plain rounding up of
    // halves would give 43 for the first.
    struct Case {
        float fps;
        const char* label;
    } cases[] = {{60, "FPS :60"}, {59.6f, "FPS :60"}, {59.4f, "FPS :59"}, {42.5f, "FPS :42"},
                 {43.5f, "FPS :44"}, {0.4f, "FPS :0"}, {144.49f, "FPS :144"}};
    for (const Case& c : cases) EXPECT_EQ(Fps::Label(c.fps), c.label) << c.fps;
}

namespace {
std::string FpsScene() {
    return R"({"objects":[{"name":"Stats","components":[{"type":"Fps","textColor":[1,0.5,0,1]}]}]})";
}
// The first label will do, because the scene holds a single component.
const GuiElement* FpsElement() {
    for (const GuiElement& e : GUI::Elements())
        if (e.kind == GuiKind::Label) return &e;
    return nullptr;
}
}  // namespace

TEST(FpsLabel, ShowsTheRateOfKnownFrameTimes) {
    struct Case {
        float frameTime;
        const char* label;
    } cases[] = {{1.0f / 60, "FPS :60"}, {1.0f / 30, "FPS :30"}, {0.02f, "FPS :50"}, {1.0f / 24, "FPS :24"}};
    for (const Case& c : cases) {
        Stage s(FpsScene());
        // Asks for the GUI system before the first frame, because this test reads the drawn
        // elements and not just the component's label.
        s.w.Get<GuiSystem>();
        auto& fps = s.Part<Fps>("Stats");
        s.Step(1, c.frameTime);
        EXPECT_EQ(fps.label, "") << "nothing measured before 0.1 s";
        // With 0.02 s frames this is int(7.5) = 7 more frames, 0.16 s in all: past the first
        // measurement at 0.1 s but well within the 0.6 s cycle.
        s.Step(int(0.15f / c.frameTime), c.frameTime);
        EXPECT_EQ(fps.label, c.label);
        const GuiElement* e = FpsElement();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, c.label);
        EXPECT_EQ(e->rect, Rect(5, 10, 100, 25));
        EXPECT_EQ(e->depth, 2);
    }
}

TEST(FpsLabel, FollowsAChangeOfRateWithinItsCycle) {
    Stage s(FpsScene());
    auto& fps = s.Part<Fps>("Stats");
    s.Step(12);
    EXPECT_EQ(fps.label, "FPS :60");
    s.Step(20, 1.0f / 20);  // a second at 20 frames per second: a full cycle of 0.6 s
    EXPECT_EQ(fps.label, "FPS :20");
}

TEST(FpsLabel, SaysPauseWhileTheTimeScaleIsNotOne) {
    Stage s(FpsScene());
    auto& fps = s.Part<Fps>("Stats");
    s.Step(12);
    ASSERT_EQ(fps.label, "FPS :60");
    // The value 0.5 shows that slow motion counts as a pause too, not just a stopped clock.
    for (float scale : {0.0f, 0.5f}) {
        Time::SetTimeScale(scale);
        s.Step(40);
        EXPECT_EQ(fps.label, "Pause") << "time scale " << scale;
        Time::SetTimeScale(1);
        // 70 frames last about 1.17 s, enough for a full cycle of 0.6 s after the pause.
        s.Step(70);
        EXPECT_EQ(fps.label, "FPS :60");
    }
}

TEST(FpsLabel, LabelIsDrawnInItsTextColour) {
    Stage s(FpsScene());
    s.Step();
    // The colour is given in the scene as textColor and must have reached the drawing style after
    // one frame.
    EXPECT_EQ(s.Part<Fps>("Stats").style.normal.textColor, Color(1, 0.5f, 0, 1));
}
