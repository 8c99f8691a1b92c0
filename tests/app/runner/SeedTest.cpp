/*
 * Checks that a run's random numbers can be replayed: the command line takes the seed as a 32-bit
 * unsigned number, and a start puts the shared generator on it. StartWith takes a whole Runner
 * from Start to Finish on fixture content and hands back the generator state and the log. Random's
 * state is static, so it is read while the run is still going, before another start can replace
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/runner/Runner.h"
#include "engine/math/Random.h"

using namespace engine;
using namespace runner;
namespace fs = std::filesystem;

namespace {

const std::string kFixture = VRPARK_SOURCE_DIR "/tests/fixtures/runner";

TEST(RunnerSeed, TheCommandLineTakesAnUnsignedSeed) {
    struct Case {
        std::vector<std::string> args;
        int rc;  // -1: go on
        std::optional<uint32_t> seed;
    } cases[] = {
        {{"vrpark"}, -1, std::nullopt},
        {{"vrpark", "--seed", "42"}, -1, 42u},
        {{"vrpark", "--seed", "4294967295"}, -1, 4294967295u},
        {{"vrpark", "--seed", "-1"}, 1, std::nullopt},
        {{"vrpark", "--seed", "4294967296"}, 1, std::nullopt},
        {{"vrpark", "--seed", "soon"}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<char*> argv;
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        RunnerOptions o;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int rc = ParseCommandLine(int(argv.size()), argv.data(), o);
        // Reading the captured text also ends the capture. gtest allows one capture at a time per
        // stream, so the next case could not begin without this.
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // A refused value needs just a positive code; the seed is compared where parsing goes on.
        // 4294967295 is 2^32 - 1 and passes, one more is refused.
        if (c.rc == 1) {
            EXPECT_GT(rc, 0);
        } else {
            EXPECT_EQ(rc, c.rc);
            EXPECT_EQ(o.seed, c.seed);
        }
    }
}

// The draws right after a start, and the start's log.
struct Started {
    RandomState state;
    std::string log;
};
Started StartWith(std::optional<uint32_t> seed) {
    // The process id keeps test processes that run side by side out of each other's directory.
    fs::path work = fs::temp_directory_path() / ("vrpark-seed-" + std::to_string(::getpid()));
    fs::create_directories(work);
    LogCapture capture;
    RunnerOptions o;
    o.content = kFixture;
    o.settings = (work / "settings.db").string();
    o.seed = seed;
    std::ostringstream out;
    Started s;
    {
        // The inner block destroys the runner before its directory is removed below.
        Runner r(o, out);
        EXPECT_TRUE(r.Start());
        s.state = Random::GetState();
        r.Finish();
    }
    for (const LogLine& l : capture.Lines()) s.log += l.text + "\n";
    fs::remove_all(work);
    return s;
}

TEST(RunnerSeed, AGivenSeedReplaysAndEveryOtherStartDrawsAfresh) {
    Random::InitState(RandomGenerator::DefaultSeed);
    Started a = StartWith(42u), b = StartWith(42u);
    EXPECT_EQ(a.state, b.state);
    // Equal to a generator seeded with 42 and not yet used, so the start takes no draws after
    // seeding.
    EXPECT_EQ(a.state, RandomGenerator(42).GetState());
    EXPECT_NE(a.log.find("Random numbers start from seed 42"), std::string::npos) << a.log;

    Started c = StartWith(std::nullopt), d = StartWith(std::nullopt);
    EXPECT_NE(c.state, d.state) << "two users' apps draw different spawn points";
    EXPECT_NE(c.state, RandomGenerator(RandomGenerator::DefaultSeed).GetState());
    EXPECT_NE(c.log.find("Random numbers start from seed "), std::string::npos) << "the seed is told, to replay the run";
}

}  // namespace
