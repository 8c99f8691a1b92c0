// Video playback on real files: timing on the unscaled clock, the events in order, the frame in
// the texture, and every kind of bad input raising the error event with its code.
#include "engine/services/VideoPlayer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

const std::string kFixtures = std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/video";

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogCapture quiet;
        ASSERT_TRUE(Content::Open(kFixtures));
    }
    void TearDown() override {
        Texture::SetPixelBudget(budget_);
        Content::Close();
    }
    // Builds a one-object scene around the player and hooks its four events into the log. The
    // fields text is pasted straight after "loadOnStart":false, so it must begin with a comma. The
    // step in here is frame 1, so a test's first own step is frame 2 in the event strings.
    VideoPlayer& Screen(const std::string& fields = "") {
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{{"name":"Screen","components":[
            {{"type":"MeshFilter","mesh":"primitive:Quad"}},{{"type":"MeshRenderer"}},
            {{"type":"VideoPlayer","loadOnStart":false{}}}]}}]}})",
                                           fields),
                               "Room");
        w.Step();
        VideoPlayer& v = *Find("Screen")->GetComponent<VideoPlayer>();
        v.Ready.Add([this] { events.push_back(fmt::format("ready@{}", w.time.frameCount)); });
        v.FirstFrameReady.Add([this] { events.push_back(fmt::format("first@{}", w.time.frameCount)); });
        v.End.Add([this] { events.push_back(fmt::format("end@{}", w.time.frameCount)); });
        v.Error.Add([this](int code, int) { events.push_back(fmt::format("error{}", code)); });
        return v;
    }
    // Picks the pixel in the middle of the picture. For the 64x48 clip this is 64*48/2 + 32 =
    // 1568, that is row 24, column 32. Half the pixel count is the start of a row only while the
    // height is even.
    Color32 Pixel(VideoPlayer& v) { return v.texture()->RawPixels()[size_t(v.width() * v.height() / 2 + v.width() / 2)]; }
    World w;
    std::vector<std::string> events;
    // Read when the fixture is constructed, before a test can lower the budget, so TearDown can
    // put the starting value back even after a fatal failure.
    int64_t budget_ = Texture::PixelBudget();
};

TEST_F(VideoPlayerTest, CommittedClipPlaysItsColoursOnTheUnscaledClock) {
    VideoPlayer& v = Screen();
    v.Load("video/colours.mp4");
    EXPECT_EQ(v.state(), VideoState::Loading);
    EXPECT_TRUE(events.empty());  // Load returns at once
    w.Step();
    ASSERT_EQ(v.state(), VideoState::Ready);
    EXPECT_EQ(v.frameCount(), 30);
    EXPECT_DOUBLE_EQ(v.frameRate(), 10);
    EXPECT_NEAR(v.length(), 3, 1e-6);
    EXPECT_EQ(v.width(), 64);
    EXPECT_EQ(v.height(), 48);
    // The renderer's own material shows the frames.
    EXPECT_EQ(Find("Screen")->GetComponent<Renderer>()->GetMaterial()->mainTexture(), v.texture());
    v.Play();
    // On the scaled clock, the 3 second clip would need 12 seconds of steps at this setting.
    w.time.timeScale = 0.25f;  // frames follow the unscaled clock
    struct Check {
        double at;
        Color32 colour;
    };
    double t = 0;
    // The times must rise, since the loop below can only move forward. Each lies half a second
    // into a different second of the clip, well away from a colour change.
    for (Check c : {Check{0.5, {255, 0, 0}}, Check{1.5, {0, 128, 0}}, Check{2.5, {0, 0, 255}}}) {
        while (v.time() < c.at) w.Step(1.0f / 60);
        t = v.time();
        Color32 p = Pixel(v);
        EXPECT_NEAR(p.r, c.colour.r, 24) << t;
        EXPECT_NEAR(p.g, c.colour.g, 24) << t;
        EXPECT_NEAR(p.b, c.colour.b, 24) << t;
    }
    // About half a second is left after the last check, so 60 steps of 1/60 s are ample, and the
    // limit ends the loop if the end never comes.
    for (int i = 0; i < 60 && v.state() == VideoState::Playing; ++i) w.Step(1.0f / 60);
    EXPECT_EQ(v.state(), VideoState::Ended);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "ready@2");
    // Play was called after frame 2, so the first picture arrives in the step that follows.
    EXPECT_EQ(events[1], "first@3");
    EXPECT_EQ(events[2].rfind("end@", 0), 0u);
    EXPECT_EQ(v.frame(), 29);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainWithoutAnEnd) {
    VideoPlayer& v = Screen(R"(,"isLooping":true)");
    v.Load("video/colours.mp4");
    w.Step();
    v.Play();
    // 240 steps make 4 seconds, one more than the clip lasts. A player that wrapped stands near 1
    // second, which is what the bound of 1.1 checks.
    for (int i = 0; i < 60 * 4; ++i) w.Step(1.0f / 60);
    EXPECT_EQ(v.state(), VideoState::Playing);
    EXPECT_LT(v.time(), 1.1);
    for (const std::string& e : events) EXPECT_EQ(e.rfind("end", 0), std::string::npos) << e;
}

TEST_F(VideoPlayerTest, UnloadOrReplaceBeforeReadyRaisesNothingMore) {
    VideoPlayer& v = Screen();
    v.Load("video/colours.mp4");
    v.Unload();
    for (int i = 0; i < 5; ++i) w.Step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(v.state(), VideoState::Empty);
    // No step runs between the two loads. If the first were still pending, its error would appear
    // in the log beside the ready event, which falls on frame 7: one step in Screen, five above
    // and one below.
    v.Load("video/not_a_video.mp4");
    v.Load("video/colours.mp4");  // the first is forgotten
    w.Step();
    EXPECT_EQ(events, std::vector<std::string>{"ready@7"});
}

TEST_F(VideoPlayerTest, PlayBeforeReadyAndStopRewinds) {
    VideoPlayer& v = Screen();
    v.Load("video/colours.mp4");
    // The request is kept until the clip is ready, so a single step goes from Loading to Playing.
    v.Play();
    w.Step();
    EXPECT_EQ(v.state(), VideoState::Playing);
    for (int i = 0; i < 80; ++i) w.Step(1.0f / 60);
    EXPECT_GT(v.frame(), 5);
    v.Pause();
    int64_t held = v.frame();
    // Half a second would move a running clip by five frames at 10 frames a second.
    for (int i = 0; i < 30; ++i) w.Step(1.0f / 60);
    EXPECT_EQ(v.frame(), held);
    v.Stop();
    EXPECT_EQ(v.frame(), 0);
    EXPECT_EQ(v.state(), VideoState::Ready);
}

TEST_F(VideoPlayerTest, BadInputRaisesTheErrorWithItsCode) {
    struct Case {
        const char* name;
        const char* url;
        int code;
        // Zero leaves the budget alone. The last row sets 1000, less than the 64*48 = 3072 pixels
        // of a single frame.
        int64_t budget;
    };
    const Case cases[] = {
        {"unknown name", "video/missing.mp4", kVideoUnknownName, 0},
        {"raw file path", "/etc/passwd", kVideoUnknownName, 0},
        {"a path out of the content", "../build.json", kVideoUnknownName, 0},
        {"refused scheme", "ftp://example.com/a.mp4", kVideoUnknownName, 0},
        {"not video", "video/not_a_video.mp4", kVideoCannotOpen, 0},
        {"no video stream", "video/sound_only.ogg", kVideoNoVideoStream, 0},
        {"over the budget", "video/colours.mp4", kVideoOverBudget, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.budget) Texture::SetPixelBudget(c.budget);
        events.clear();
        VideoPlayer& v = Screen();
        // Starts after the scene is built, so the error counted below comes from the load and not
        // from the setup.
        LogCapture log;
        v.Load(c.url);
        w.Step();
        EXPECT_EQ(events, std::vector<std::string>{fmt::format("error{}", c.code)});
        EXPECT_EQ(v.state(), VideoState::Error);
        EXPECT_GE(log.Errors(), 1);
        Texture::SetPixelBudget(budget_);
        w.Scenes().UnloadAll();
        w.Step();
    }
}

}  // namespace
