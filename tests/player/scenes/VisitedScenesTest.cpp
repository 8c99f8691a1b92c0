/*
 * Checks how a visited scene is remembered and shown in a menu, and that LoadSceneDialog sets up
 * the dialogue runtime. DisplayLevel stores 1 under a settings key at its start, and
 * DisplayLevelMenu reads that key at its own start to show one of two objects. The key outlives
 * scene loads, which is how one scene tells the other.
 */
#include "engine/services/Dialogue.h"
#include "player/scenes/VisitedScenes.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {
class VisitedScenes : public scenestest::SceneFlow {
protected:
    // Both objects start inactive, so whichever is shown has been switched on by the menu.
    const char* menu_ = R"({"objects":[{"id":1,"name":"Visited","active":false},{"id":2,"name":"NotYet","active":false},
        {"name":"Menu","components":[{"type":"DisplayLevelMenu","Level":"Ocean2Seen","LevelObject":{"ref":1},
         "HideObject":{"ref":2}}]}]})";
    bool Shown(const char* name) { return Find(name) != nullptr; }
};
}  // namespace

TEST_F(VisitedScenes, MenuShowsTheEntryOnlyAfterTheMarkedSceneHasStarted) {
    Load(menu_, "Menu");
    Step();
    EXPECT_FALSE(Shown("Visited"));
    EXPECT_TRUE(Shown("NotYet"));

    Load(R"({"objects":[{"name":"Mark","components":[{"type":"DisplayLevel","LevelName":"Ocean2Seen"}]}]})", "Ocean2");
    EXPECT_FALSE(Settings::HasKey("Ocean2Seen")) << "set at its start, not on creation";
    Step();
    EXPECT_EQ(Settings::GetInt("Ocean2Seen"), 1);
    EXPECT_FALSE(Settings::Store().HasUnsavedChanges()) << "flushed at once";

    // The menu is loaded again because it has to start anew to pick up the key.
    Load(menu_, "Menu");
    Step();
    EXPECT_TRUE(Shown("Visited"));
    EXPECT_FALSE(Shown("NotYet"));
}

TEST_F(VisitedScenes, AnyOtherStoredValueCountsAsNotVisited) {
    struct Case {
        int value;
        // Only exactly 1 counts: 2 and -1 give the same menu as 0.
        bool visited;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Settings::SetInt("Ocean2Seen", c.value);
        Load(menu_, "Menu");
        Step();
        EXPECT_EQ(Shown("Visited"), c.visited);
        EXPECT_EQ(Shown("NotYet"), !c.visited);
    }
}

TEST_F(VisitedScenes, LoadSceneDialogPreparesTheDialogueRuntimeAtItsStart) {
    // Clears what earlier tests may have indexed, so that finding "Keeper" below is the work of
    // this scene.
    Dialogue::Reset();
    Load(R"({"objects":[{"name":"Dialogues","components":[{"type":"LoadSceneDialog"}]}]})");
    EXPECT_EQ(Find("Dialogues")->GetComponent<DialogueRuntime>(), nullptr);
    Step();
    EXPECT_NE(Find("Dialogues")->GetComponent<DialogueRuntime>(), nullptr);
    EXPECT_NE(Dialogue::Find("Keeper"), nullptr) << "the content's dialogues are indexed";
}
