// The screen's panels through a choice, the first frame, the end and an error.
#include "media/video/VideoScreens.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

class VideoScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Holds whatever opening the content logs, so it does not appear in the test output.
        LogCapture quiet;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its videos.
        ASSERT_TRUE(Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/video"));
    }
    void TearDown() override { Content::Close(); }
    void Load(const std::string& screenFields, const std::string& url) {
        // Controls starts active and Loading inactive, the state before any choice. The screen's
        // fields follow the component type directly and so begin with a comma.
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"id":1,"name":"Screen","components":[{{"type":"MeshFilter","mesh":"primitive:Quad"}},{{"type":"MeshRenderer"}},
            {{"type":"VideoPlayer"{}}},{{"type":"CanvasVideosController","CanvasControl":{{"ref":2}},"CanvasLoading":{{"ref":3}}}}]}},
          {{"id":2,"name":"Controls","children":[{{"name":"Choice","components":[{{"type":"ButtonVideoController",
            "VideoController":{{"ref":1}},"CanvasControl":{{"ref":2}},"CanvasLoading":{{"ref":3}},"videoURL":"{}"}}]}}]}},
          {{"id":3,"name":"Loading","active":false}}]}})",
                                           screenFields, url),
                               "Room");
        w.Step();
    }
    bool Shown(std::string_view name) {
        // Walks the entities so that a switched-off panel is still found and reports its own flag.
        // An unknown name also gives false.
        for (Entity* e : AllEntities())
            if (e->name == name) return e->ActiveSelf();
        return false;
    }
    void Choose() { Find("Controls/Choice")->GetComponent<ButtonVideoController>()->StartVideo(); }
    World w;
};

TEST_F(VideoScreensTest, PanelsFollowTheVideo) {
    Load(R"(,"loadOnStart":false)", "video/colours.mp4");
    Choose();
    // The panels swap within the call itself, before any frame runs. Loading then stays up through
    // the frame in which the video becomes ready and goes only with the first picture.
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_TRUE(Shown("Loading"));
    w.Step();  // ready: plays
    EXPECT_TRUE(Shown("Loading"));
    w.Step();  // the first frame
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_FALSE(Shown("Controls"));
    // Four seconds at 60 frames a second, long enough for the clip to end and bring the controls
    // back.
    for (int i = 0; i < 60 * 4; ++i) w.Step();
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_FALSE(Shown("Loading"));
}

TEST_F(VideoScreensTest, AnErrorGivesTheChoiceBack) {
    Load(R"(,"loadOnStart":false)", "video/not_a_video.mp4");
    // Starts after the load, so the single error counted belongs to the choice.
    LogCapture log;
    Choose();
    w.Step();
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_EQ(log.Count(fmt::format("could not play (error {}", int(kVideoCannotOpen))), 1);
}

TEST_F(VideoScreensTest, AVideoLoadedAtStartStillHidesTheControlsAndPlays) {
    // The player has its own url here and Choose is never called, so the controls must hide
    // without a click.
    Load(R"(,"url":"video/colours.mp4")", "video/colours.mp4");
    w.Step();
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_TRUE(Find("Screen")->GetComponent<VideoPlayer>()->isPlaying());
}

}  // namespace
