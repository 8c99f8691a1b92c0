/*
 * Runs the drawing commands through a real Runner on a small render scene and checks both their
 * status and their message. A screenshot is kept by the runner, and later pixel and colour checks
 * read that kept picture, so the order of the lines matters. The second test takes the EGL drivers
 * away through the environment to see the same commands fail cleanly. Each test works in its own
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/runner/Runner.h"
#include "engine/render/Graphics.h"

using namespace engine;
using namespace runner;
namespace fs = std::filesystem;

namespace {

class RenderCommandsTest : public testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path work = fs::temp_directory_path() / ("vrpark-render-" + std::to_string(::getpid()));
    std::ostringstream out;
    LogCapture quiet;

    void SetUp() override {
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }
    RunnerOptions Options() {
        RunnerOptions o;
        o.content = VRPARK_SOURCE_DIR "/tests/fixtures/render";
        o.scene = "Clear";
        o.settings = (work / "settings.db").string();
        return o;
    }
};

}  // namespace

TEST_F(RenderCommandsTest, LinesAndWhatTheyComeTo) {
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    if (!Graphics::Offscreen()) GTEST_SKIP() << "no off-screen drawing here";
    std::string shot = (work / "a.png").string();
    using S = CommandResult::Status;
    // The first line must come before any screenshot: its tolerance of 255 admits any colour, so
    // only the lack of a picture can fail it. Pixels count from 0, so 39, 29 is the last one of a
    // 40 x 30 picture. Blue 153 against 160 is 7 apart, beyond the tolerance of 3.
    struct Case {
        std::string line;
        S status;
        const char* said;
    } cases[] = {
        {"expect pixel 1 1 0 0 0 255", S::Failed, "no screenshot to check"},
        {"screenshot " + shot + " 0 10", S::Error, "1 to 8192"},
        {"screenshot " + shot + " 10", S::Error, "FILE WIDTH HEIGHT"},
        {"screenshot " + shot + " 40 30", S::Ok, "40 x 30"},
        {"expect pixel 39 29 51 102 153 3", S::Ok, ""},
        {"expect pixel 39 29 51 102 160 3", S::Failed, "pixel (39, 29) is 51 102 153"},
        {"expect pixel 40 0 51 102 153 3", S::Failed, "outside the 40 x 30 screenshot"},
        {"expect pixel 1 1 300 0 0 3", S::Error, "0 to 255"},
        {"expect colors 1", S::Ok, ""},
        {"expect colors 2", S::Failed, "1 colours"},
        {"view sideways", S::Error, "stereo or mono"},
        {"view stereo -1", S::Error, "usable number"},
        {"view stereo 0.1 0.2", S::Error, "stereo or mono"},
        {"view mono", S::Ok, ""},
        // A folder that does not exist: the picture is drawn and checkable, the command fails.
        {"screenshot " + (work / "no" / "b.png").string() + " 20 10", S::Failed, "not written"},
        {"expect pixel 19 9 51 102 153 3", S::Ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CommandResult res = r.Execute(c.line);
        EXPECT_EQ(res.status, c.status) << res.message;
        EXPECT_NE(res.message.find(c.said), std::string::npos) << res.message;
    }
    EXPECT_TRUE(fs::exists(shot));
}

// Without a usable EGL the screenshot fails with its reason and the run's status says so.
TEST_F(RenderCommandsTest, WithoutEglAScreenshotFailsAndNothingCrashes) {
    // Drops drawing state left by an earlier test, so that the screenshot has to set up EGL again
    // under the changed environment.
    Graphics::Shutdown();
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    CommandResult shot = r.Execute("screenshot " + (work / "a.png").string() + " 8 8");
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    if (shot.IsOk()) GTEST_SKIP() << "EGL was loaded before this test; its vendor list cannot be taken away";
    EXPECT_EQ(shot.status, CommandResult::Status::Failed);
    EXPECT_NE(shot.message.find("no off-screen drawing"), std::string::npos) << shot.message;
    // With a tolerance of 255 the colour cannot matter.
    EXPECT_EQ(r.Execute("expect pixel 0 0 0 0 0 255").status, CommandResult::Status::Failed);
    r.Execute("frames 2");
    EXPECT_EQ(r.FramesRun(), 2);
    EXPECT_NE(r.Finish(), 0);
    EXPECT_FALSE(fs::exists(work / "a.png"));
}
