/*
 * Checks when the loader components replace the active scene: at once, after a countdown, or on an
 * "active_action" message. The tests load a small scene named "Here", step the world and compare
 * the active scene's name before and after the expected moment. A scene asked for by a message
 * becomes active only in the next step, so "Here" is still expected right after sending.
 */
#include "player/scenes/Loaders.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {
class Loaders : public scenestest::SceneFlow {};
}

TEST_F(Loaders, EachLoaderLoadsItsSceneWhenItsTimeComes) {
    struct Case {
        const char* component;  // one behaviour of the scene data
        // Both counts run from the load and bracket the expected moment. A timeLeft of 0.25 is 15
        // frames, so the row looks at 13 and 17; the default of one second is looked at after 58
        // and 62.
        int framesBefore;       // frames after which the scene is still the same
        int framesAfter;        // frames after which the target is active
        const char* target;
    } cases[] = {
        {R"({"type":"LoadingScene"})", 0, 1, "New_TRY_Quon"},
        {R"({"type":"LoadingSceneOcean"})", 0, 1, "Ocean2"},
        {R"({"type":"LOADING_05_1_PRISON"})", 58, 62, "Loading_05_1_Prison"},
        {R"({"type":"LOADING_05_1_PRISON","timeLeft":0.25})", 13, 17, "Loading_05_1_Prison"},
        {R"({"type":"LoadingSceneTimer"})", 239 * 60, 240 * 60 + 2, "Loading_Scene_Retour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Load(std::string(R"({"objects":[{"name":"Loader","components":[)") + c.component + "]}]}");
        // With 0 frames this steps nothing, so the check below sees the scene just as it was
        // loaded.
        Step(c.framesBefore);
        EXPECT_EQ(Active(), "Here");
        Step(c.framesAfter - c.framesBefore);
        EXPECT_EQ(Active(), c.target);
    }
}

TEST_F(Loaders, TimerCountsOnlyWhileItsObjectIsActive) {
    Load(R"({"objects":[{"name":"Loader","active":false,"components":[{"type":"LOADING_05_1_PRISON"}]}]})");
    // Find passes over inactive objects, so the loader is taken from the scene's roots.
    Entity* loader = w.Scenes().ActiveScene()->Roots()[0];
    Step(120);
    EXPECT_EQ(Active(), "Here");
    loader->SetActive(true);
    Step(30);
    loader->SetActive(false);
    Step(120);
    EXPECT_EQ(Active(), "Here");
    // 30 active frames use up half of the one-second count; the 120 inactive frames before and
    // after take nothing.
    EXPECT_NEAR(loader->GetComponent<LOADING_05_1_PRISON>()->timeLeft, 0.5f, 1e-4f) << "the count carries over";
    loader->SetActive(true);
    Step(32);
    EXPECT_EQ(Active(), "Loading_05_1_Prison");
}

TEST_F(Loaders, ActiveActionLoadsItsSceneAndMayDestroyItsObject) {
    struct Case {
        const char* component;
        bool destroyed;
        const char* target;
    } cases[] = {
        {R"({"type":"load_level_quon"})", false, "04_course_poursuite"},
        {R"({"type":"load_level_quon","sceneFileName":"Level2","destroyMeAfterwards":true})", true, "Level2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Load(std::string(R"({"objects":[{"name":"Zapper","components":[)") + c.component + "]}]}");
        Entity* zapper = Find("Zapper");
        zapper->SendMessage("active_action");
        // Read before the next step, since the object may be gone after it.
        EXPECT_EQ(zapper->IsDestroying(), c.destroyed);
        EXPECT_EQ(Active(), "Here");
        Step();
        EXPECT_EQ(Active(), c.target);
    }
}

TEST_F(Loaders, LoadLevelQuonLoadsOnlyForItsOwnObjectName) {
    struct Case {
        const char* actor;
        const char* scene;
    } cases[] = {{"Door", "Level2"}, {"door", "Here"}, {"Door ", "Here"}, {"", "Here"}};
    // Names that differ only in case or by a trailing space must not load anything, and neither
    // must an empty one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        Load(R"({"objects":[{"name":"Door","components":[{"type":"LoadLevelQuon","levelName":"Level2"}]}]})");
        Find("Door")->SendMessage("active_action", std::string(c.actor));
        Step();
        EXPECT_EQ(Active(), c.scene);
    }
}
