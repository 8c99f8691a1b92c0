/*
 * Checks that PosSave writes the body's position to Settings and flushes it to disk in every frame
 * in which it is enabled. The fixture backs the process-wide Settings with a real file, so the
 * result can be read again through a second, independent store.
 */
#include <filesystem>

#include "player/start/PosSave.h"
#include "tests/player/start/StartTestSupport.h"

using namespace engine;
using namespace park;
using starttest::App;

namespace {

class PositionSaving : public ::testing::Test {
protected:
    void SetUp() override {
        starttest::OpenFixtures();
        // One folder per test: ctest runs the tests of this file in parallel processes.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = std::filesystem::path(VRPARK_BINARY_DIR) / "test-work" / "PosSave" / name / "settings.db";
        // A file left by an earlier run would already contain the keys, so the folder is removed
        // before opening.
        std::filesystem::remove_all(path_.parent_path());
        ASSERT_TRUE(Settings::Open(path_.string()));
    }
    void TearDown() override {
        // Settings outlive the test, so the file is closed and the keys are cleared for whatever
        // runs next in this process.
        Settings::Close();
        Settings::DeleteAll();
    }
    std::filesystem::path path_;
};

}  // namespace

TEST_F(PositionSaving, EveryFrameStoresAndFlushesTheBodyPositionForTheNextStart) {
    App a;
    a.Load("HandPlaced");
    Entity* body = Find("QAV/Body");
    ASSERT_NE(body, nullptr);
    a.Step();
    EXPECT_FALSE(Settings::Store().HasUnsavedChanges());
    EXPECT_FLOAT_EQ(Settings::GetFloat("x"), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("z"), 1);

    // The last two positions are equal: a frame without movement must also end with nothing
    // unsaved.
    const Vector3 walk[] = {{2, 0, 1}, {2.5f, 0.25f, -4}, {2.5f, 0.25f, -4}};
    for (const Vector3& p : walk) {
        body->transform().SetPosition(p);
        a.Step();
        EXPECT_FALSE(Settings::Store().HasUnsavedChanges()) << "flushed in the same frame";
        auto* saver = body->GetComponent<PosSave>();
        EXPECT_EQ(Vector3(saver->x, saver->y, saver->z), p);
    }
    // a second reader of the file sees what the last frame flushed, as the next start would
    SettingsStore reread;
    ASSERT_TRUE(reread.Open(path_.string()));
    EXPECT_FLOAT_EQ(reread.GetFloat("x"), 2.5f);
    EXPECT_FLOAT_EQ(reread.GetFloat("y"), 0.25f);
    EXPECT_FLOAT_EQ(reread.GetFloat("z"), -4);
}

TEST_F(PositionSaving, DisabledSaverStoresNothing) {
    App a;
    a.w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Body","position":[3,3,3],
        "components":[{"type":"PosSave","enabled":false}]}]})",
                             "Still");
    a.Step(3);
    EXPECT_FALSE(Settings::HasKey("x"));
    // The same object stores its position once enabled, which shows that the disabled state alone
    // had kept the key away.
    Find("Body")->GetComponent<PosSave>()->SetEnabled(true);
    a.Step();
    EXPECT_FLOAT_EQ(Settings::GetFloat("y"), 3);
}
