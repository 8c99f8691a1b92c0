/*
 * Walks a player through scenes that SceneStreamer loads and unloads around the current one, and
 * checks which stay loaded. The hub scene is loaded first; the streamer then brings in a start
 * scene and its neighbours over several frames. Cross fires a scene's edge as if the player had
 * entered it, and Settle steps until loading and unloading are over. Two views are compared
 * throughout: the set the streamer counts as loaded and the scenes the engine really holds.
 */
#include <algorithm>
#include <map>

#include "engine/physics/Collider.h"
#include "player/scenes/SceneStreaming.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {

using Names = std::set<std::string>;

// Gives failure messages a readable set, such as {Scene 1, Scene 2}; an empty set gives {}.
std::string Show(const Names& n) {
    std::string s;
    for (auto& x : n) s += (s.empty() ? "" : ", ") + x;
    return "{" + s + "}";
}

class Streaming : public ::testing::Test {
protected:
    void SetUp() override {
        // The content must be open before the hub can be loaded by name.
        Content::Open(scenestest::Fixtures("streaming"));
        w.Scenes().LoadNow("Hub");
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            w.Step();
            // Checked after every single frame, so that a duplicate lasting only a moment during
            // streaming is caught too.
            CheckConsistent();
        }
    }
    // Frames until the streamer has nothing left to do.
    void Settle(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            // Stepping comes before the test for idleness: the streamer may not exist before the
            // first frame, and a crossing made just now gets a frame to take effect.
            Step();
            SceneStreamer* s = SceneStreamer::Instance();
            // All four must hold, as the streamer can be idle itself while the engine still has
            // scene work queued.
            if (s && !s->IsBusy() && s->LoadingScenes().empty() && !w.Scenes().Busy()) return;
        }
        ADD_FAILURE() << "the streamer did not settle";
    }
    // The streamed scenes the engine holds (every scene but the hub).
    Names EngineScenes() {
        Names out;
        for (auto& s : w.Scenes().Loaded())
            if (s->Name() != "Hub") out.insert(s->Name());
        return out;
    }
    // Never a scene twice, and never one the streamer counts as loaded that the engine lacks.
    void CheckConsistent() {
        std::map<std::string, int> seen;
        // The check runs one way only: a scene the engine already holds but the streamer does not
        // count yet is allowed, since the two can differ for some frames.
        for (auto& s : w.Scenes().Loaded()) ++seen[s->Name()];
        for (auto& [name, n] : seen) EXPECT_EQ(n, 1) << name << " is loaded twice";
        if (SceneStreamer* s = SceneStreamer::Instance()) {
            for (auto& name : s->LoadedScenes()) {
                EXPECT_EQ(seen.count(name), 1u) << name << " counted but not loaded";
            }
        }
    }
    Names Loaded() { return SceneStreamer::Instance()->LoadedScenes(); }
    // The player entering the edge of `scene` that faces `from`.
    void Cross(const std::string& scene, const std::string& from, const char* who = "Player") {
        // The path starts at an object named like the scene, so the edge is found only while that
        // scene is loaded.
        Entity* edge = Find(scene + "/Edge to " + from);
        ASSERT_NE(edge, nullptr) << scene << " is not loaded";
        Entity* player = Find(who);
        // The hook is called directly, without physics, so the player's position does not matter.
        edge->DispatchHook(Hook::OnTriggerEnter, player->GetComponent<Collider>());
    }
    World w;
};

}  // namespace

TEST_F(Streaming, StartSceneLoadsWithItsNeighboursAndTheMarkerGoes) {
    Step();
    SceneStreamer* s = SceneStreamer::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entity().name, "Scene Loader");
    EXPECT_EQ(s->CurrentScene(), "Scene 1");
    EXPECT_EQ(FindObjectOfType<SetStartScene>(), nullptr) << "the marker removes itself";
    EXPECT_NE(Find("Start"), nullptr) << "but not its object";
    Settle();
    EXPECT_EQ(Loaded(), (Names{"Scene 1", "Scene 2"}));
    EXPECT_EQ(EngineScenes(), Loaded());
    EXPECT_EQ(Find("Scene 1")->GetComponent<NeighboringScenes>()->sceneNames, std::vector<std::string>{"Scene 2"});
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Hub") << "streaming never replaces the user's scene";
}

TEST_F(Streaming, EachCrossingKeepsTheNewSceneAndItsDirectNeighbours) {
    Settle();
    // The scenes form a chain from Scene 1 to Scene 5, with Rootless after it. Entering Scene 3
    // from Scene 2 keeps 2, 3 and 4 and drops 1; the last row goes back, so Scene 3 has to return
    // and Rootless has to go.
    struct Crossing {
        const char* into;
        const char* from;
        Names loaded;
    } walk[] = {
        {"Scene 2", "Scene 1", {"Scene 1", "Scene 2", "Scene 3"}},
        {"Scene 3", "Scene 2", {"Scene 2", "Scene 3", "Scene 4"}},
        {"Scene 4", "Scene 3", {"Scene 3", "Scene 4", "Scene 5"}},
        {"Scene 5", "Scene 4", {"Scene 4", "Scene 5", "Rootless"}},
        {"Scene 4", "Scene 5", {"Scene 3", "Scene 4", "Scene 5"}},
    };
    for (const Crossing& c : walk) {
        SCOPED_TRACE(std::string("into ") + c.into);
        Cross(c.into, c.from);
        // The next row fires an edge inside a scene that this crossing may only just have asked
        // for, so loading must finish first.
        Settle();
        EXPECT_EQ(SceneStreamer::Instance()->CurrentScene(), c.into);
        EXPECT_EQ(Loaded(), c.loaded) << Show(Loaded());
        EXPECT_EQ(EngineScenes(), c.loaded) << Show(EngineScenes());
    }
}

TEST_F(Streaming, WiderNeighbourhoodKeepsTwoStepsLoaded) {
    // The streamer can be reached only after a first frame, and the distance must be set before
    // the neighbours are settled.
    Step();
    SceneStreamer::Instance()->maxNeighborDistance = 2;
    Settle();
    Cross("Scene 2", "Scene 1");
    Settle();
    // From Scene 2, scenes 1 and 3 are one step away and Scene 4 is two.
    EXPECT_EQ(Loaded(), (Names{"Scene 1", "Scene 2", "Scene 3", "Scene 4"})) << Show(Loaded());
    Cross("Scene 3", "Scene 2");
    Settle();
    EXPECT_EQ(Loaded(), (Names{"Scene 1", "Scene 2", "Scene 3", "Scene 4", "Scene 5"})) << Show(Loaded());
}

TEST_F(Streaming, QuickCrossingThereAndBackLeavesTheSetOfTheSceneCrossedLast) {
    // The second crossing arrives while the first is loading, gathering or unloading.
    for (int gap : {0, 1, 2, 3, 4, 6, 10}) {
        SCOPED_TRACE("frames between the crossings: " + std::to_string(gap));
        // a fresh hub; the streamer survives loads, so it goes too
        if (auto* s = SceneStreamer::Instance()) DestroyImmediate(&s->entity());
        // With the old streamer gone, this round starts from the start scene again and not from
        // the Scene 2 where the round before it ended.
        w.Scenes().LoadNow("Hub");
        Settle();
        Cross("Scene 2", "Scene 1");
        Settle();
        ASSERT_EQ(Loaded(), (Names{"Scene 1", "Scene 2", "Scene 3"}));
        // The Ref stays tied to this very object, so it tells a Scene 1 that was kept from one
        // that was unloaded and loaded again under the same name.
        Ref<Entity> first = Find("Scene 1");
        Cross("Scene 3", "Scene 2");
        Step(gap);
        // Back before the first crossing has finished loading: what the second keeps must never go.
        bool early = !SceneStreamer::Instance()->LoadingScenes().empty();
        Cross("Scene 2", "Scene 3");
        Settle();
        // Once loading is over, unloading may already have taken Scene 1, so only the final set is
        // checked for the longer gaps.
        if (early) EXPECT_TRUE(first) << "Scene 1 was unloaded and loaded again";
        EXPECT_EQ(SceneStreamer::Instance()->CurrentScene(), "Scene 2");
        EXPECT_EQ(Loaded(), (Names{"Scene 1", "Scene 2", "Scene 3"})) << Show(Loaded());
        EXPECT_EQ(EngineScenes(), Loaded()) << Show(EngineScenes());
        EXPECT_NE(Find("Scene 1"), nullptr) << "the root of a kept scene is still there";
        EXPECT_EQ(Find("Scene 4"), nullptr);
    }
}

TEST_F(Streaming, EdgeReactsOnlyToAcceptedTagsAndNeedsItsSceneRoot) {
    Settle();
    Cross("Scene 2", "Scene 1", "Visitor");  // untagged
    Settle();
    EXPECT_EQ(SceneStreamer::Instance()->CurrentScene(), "Scene 1");

    Find("Scene 2/Edge to Scene 1")->GetComponent<SceneEdge>()->acceptedTags.clear();
    Cross("Scene 2", "Scene 1", "Visitor");
    Settle();
    EXPECT_EQ(SceneStreamer::Instance()->CurrentScene(), "Scene 2") << "an emptied list accepts every tag";

    // Scene 5 is reached one crossing at a time, because each edge can be found only once its
    // scene is loaded.
    Cross("Scene 3", "Scene 2");
    Settle();
    Cross("Scene 4", "Scene 3");
    Settle();
    Cross("Scene 5", "Scene 4");
    Settle();
    Names before = Loaded();
    Find("Scene 5/Loose edge")->DispatchHook(Hook::OnTriggerEnter, Find("Player")->GetComponent<Collider>());
    Settle();
    EXPECT_EQ(SceneStreamer::Instance()->CurrentScene(), "Scene 5");
    EXPECT_EQ(Loaded(), before);
    EXPECT_TRUE(Loaded().count("Rootless")) << "a scene whose root is not found still counts as loaded";
}

TEST_F(Streaming, EventsAnnounceEachLoadAndEmptyOrCurrentNamesDoNothing) {
    Step();
    SceneStreamer* s = SceneStreamer::Instance();
    std::vector<std::string> loading, loaded;
    // The listeners are added after one frame: too late for the start of Scene 1's load, but in
    // time for its end.
    s->onLoading.AddListener([&](const std::string& n, const std::shared_ptr<AsyncOperation>& op) {
        loading.push_back(n);
        EXPECT_NE(op, nullptr);
    });
    s->onLoaded.AddListener([&](std::string n) { loaded.push_back(n); });
    Settle();
    EXPECT_EQ(loading, std::vector<std::string>{"Scene 2"});  // "Scene 1" started in the first frame
    EXPECT_EQ(loaded, (std::vector<std::string>{"Scene 1", "Scene 2"}));
    loading.clear();
    SceneStreamer::MakeCurrent("");
    SceneStreamer::MakeCurrent("Scene 1");
    // No frame has passed since the two calls, so a streamer that is not busy here has ignored
    // both names.
    EXPECT_FALSE(s->IsBusy());
    Cross("Scene 2", "Scene 1");
    Settle();
    // Scene 1 and Scene 2 are already loaded, so entering Scene 2 announces Scene 3 alone.
    EXPECT_EQ(loading, std::vector<std::string>{"Scene 3"});
}

TEST_F(Streaming, OneStreamerForTheRunAndALaterOneRemovesItself) {
    Settle();
    SceneStreamer* first = SceneStreamer::Instance();
    // This load replaces the hub and the streamed scenes, and brings a second streamer while the
    // first is still alive.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Another","components":[{"type":"SceneStreamer"}]}]})", "Elsewhere");
    Step();
    EXPECT_EQ(SceneStreamer::Instance(), first) << "it survives the single load";
    EXPECT_EQ(FindObjectsOfType<SceneStreamer>(true).size(), 1u);
    // Only the extra component goes; the object that carried it stays.
    EXPECT_NE(Find("Another"), nullptr);
    EXPECT_TRUE(Loaded().empty()) << "the single load took the streamed scenes with it";
}
