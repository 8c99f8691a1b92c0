/*
 * Drives scene loading from inline JSON and from fixture files, then checks the objects,
 * references, log lines and scene list that result. Loads with a Now suffix take effect at once,
 * while LoadScene, LoadSceneAsync and ReloadActiveScene need World::Step before their effect
 * shows. Cloning and templates are checked on the same Receiver component. Content and Assets are
 * reached through static calls and outlive a World, so tests that open or fill them also close or
 * clear them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../core/TestBehaviours.h"
#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Templates.h"
#include "engine/scene/Assets.h"

using namespace engine;
using namespace coretest;

namespace {
const std::string kFixtures = std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/scenes";
}

TEST(SceneData, FieldsAndReferencesByIdResolveToTheKindAsked) {
    World w;
    LogCapture log;
    // Ids are shared by objects and components: 1 and 3 name objects, 2 and 4 name Receivers. The
    // field's kind decides what a reference becomes, so ref 3 gives the entity B in "target" but
    // B's transform in "place". B comes later in the text than the references to it, so they can't
    // be resolved while A is being read.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"A","position":[1,2,3],"rotation":[0,90,0],
         "components":[{"type":"Receiver","id":2,"label":"a","speed":2.5,"target":{"ref":3},"place":{"ref":3},
                        "peer":{"ref":4},"items":[{"ref":1},null,{"ref":3}]}]},
        {"id":3,"name":"B","components":[{"type":"Receiver","id":4,"label":"b"}]}]})",
                           "S");
    EXPECT_EQ(log.Errors(), 0);
    Entity* a = Find("A");
    auto* r = a->GetComponent<Receiver>();
    EXPECT_EQ(r->label, "a");
    EXPECT_FLOAT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->target.Get(), Find("B"));
    EXPECT_EQ(r->place.Get(), &Find("B")->transform());
    EXPECT_EQ(r->peer.Get(), Find("B")->GetComponent<Receiver>());
    ASSERT_EQ(r->items.size(), 3u);
    EXPECT_EQ(r->items[0].Get(), a);
    // A null element keeps its slot, so the list still has three items and the later one doesn't
    // move up.
    EXPECT_FALSE(r->items[1]);
    EXPECT_NEAR(a->transform().Position().y, 2, 1e-6f);
    EXPECT_NEAR(a->transform().EulerAngles().y, 90, 1e-3f);
    EXPECT_TRUE(w.Validate());
}

// One malformed document. The name also serves as the test's suffix, so it must be unique and made
// of letters, digits and underscores, as GoogleTest requires.
struct BadCase {
    const char* name;
    const char* json;
    const char* expected;  // part of the logged line
};

class SceneDataBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneDataBad, LogsFileObjectAndFieldAndLoadsTheRest) {
    World w;
    LogCapture log;
    Scene* s = w.Scenes().LoadJsonNow(GetParam().json, "Bad");
    // Text that isn't JSON gives no scene at all. In the other rows the fault lies inside valid
    // JSON, so the scene and its object "Good" must still exist.
    if (std::string(GetParam().name) == "syntax") {
        EXPECT_EQ(s, nullptr);
    } else {
        ASSERT_NE(s, nullptr);
        EXPECT_NE(Find("Good"), nullptr);  // the rest loads
    }
    EXPECT_GE(log.Errors(), 1);
    // The first captured line is printed on failure to show what was logged instead; the empty
    // check keeps that message from indexing an empty list.
    EXPECT_GE(log.Count(GetParam().expected), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(w.Validate());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDataBad,
    ::testing::Values(
        BadCase{"syntax", R"({"objects":[{"name":"Good",]})", "Bad: the file is not valid JSON"},
        BadCase{"unknown_class", R"({"objects":[{"name":"Good","components":[{"type":"NoSuchThing"}]}]})",
                "object 'Good', component 'NoSuchThing': unknown class"},
        BadCase{"unknown_field", R"({"objects":[{"name":"Good","components":[{"type":"Receiver","nope":1}]}]})",
                "component 'Receiver', field 'nope': unknown field"},
        BadCase{"wrong_type", R"({"objects":[{"name":"Good","components":[{"type":"Receiver","speed":"fast"}]}]})",
                "field 'speed': expected a number"},
        BadCase{"dangling", R"({"objects":[{"name":"Good","components":[{"type":"Receiver","target":{"ref":99}}]}]})",
                "field 'target': no object with id 99"},
        BadCase{"bad_layer", R"({"objects":[{"name":"Good","layer":40}]})", "the layer must be 0-31"},
        BadCase{"nan_position", R"({"objects":[{"name":"Good","position":[0,"x",0]}]})", "expected numbers"},
        BadCase{"missing_template", R"({"objects":[{"name":"Good"},{"template":"Nope"}]})", "no template named 'Nope'"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneManager, SingleAdditiveAndAsyncLoadsTakeEffectAtTheEndOfTheFrame) {
    World w;
    ASSERT_TRUE(Content::Open(kFixtures));
    w.Scenes().LoadNow("First");
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "First");
    EXPECT_EQ(w.Scenes().ActiveScene()->BuildIndex(), 0);
    // Only queued here: the count stays 1 until the step ends the frame. An additive load then
    // adds a scene without changing which one is active.
    w.Scenes().LoadScene("Second", LoadMode::Additive);
    EXPECT_EQ(w.Scenes().SceneCount(), 1);
    w.Step();
    EXPECT_EQ(w.Scenes().SceneCount(), 2);
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "First");
    EXPECT_NE(Find("InSecond"), nullptr);

    // Loads by build index; index 0 is "First", as checked above. Single mode replaces both open
    // scenes, which is why one scene is left and "InSecond" is gone at the end.
    auto op = w.Scenes().LoadSceneAsync(0, LoadMode::Single);
    ASSERT_TRUE(op);
    // Must be cleared before the first step, or the load could finish there. While it is false,
    // progress rests at 0.9 and further steps don't complete the operation.
    op->allowSceneActivation = false;
    w.Step();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    w.Step();
    EXPECT_FALSE(op->IsDone());  // held at the gate
    op->allowSceneActivation = true;
    w.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(w.Scenes().SceneCount(), 1);
    EXPECT_EQ(Find("InSecond"), nullptr);

    LogCapture log;
    // A name that can't be found is reported in the frame's load step and must not unload what is
    // already open.
    w.Scenes().LoadScene("NoSuchScene");
    w.Step();
    EXPECT_EQ(log.Count("couldn't be loaded"), 1);
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "First");  // the current scene stays
    Content::Close();
    EXPECT_TRUE(w.Validate());
}

TEST(SceneManager, ReloadActiveSceneReadsItAgainAtTheEndOfTheFrame) {
    World w;
    EXPECT_EQ(w.Scenes().ActiveSceneName(), "");
    w.Scenes().ReloadActiveScene();
    EXPECT_FALSE(w.Scenes().Busy());  // nothing to read again

    ASSERT_TRUE(Content::Open(kFixtures));
    // "Second" is loaded first and "First" is then made active, so the reload has another open
    // scene to drop as well as its own to read again.
    w.Scenes().LoadNow("Second");
    w.Scenes().LoadNow("First", LoadMode::Additive);
    w.Scenes().SetActiveScene(w.Scenes().GetSceneByName("First"));
    // Two run-time changes, an edited field and a new entity, tell a real reload apart from one
    // that keeps the old objects: the label must return to "first" and the entity must vanish.
    Find("InFirst")->GetComponent<Receiver>()->label = "changed";
    CreateEntity("MadeAtRunTime");
    EXPECT_EQ(w.Scenes().ActiveSceneName(), "First");
    w.Scenes().ReloadActiveScene();
    EXPECT_NE(Find("MadeAtRunTime"), nullptr);  // not before the frame ends
    w.Step();
    EXPECT_EQ(w.Scenes().SceneCount(), 1);
    EXPECT_EQ(w.Scenes().ActiveSceneName(), "First");
    EXPECT_EQ(Find("MadeAtRunTime"), nullptr);
    EXPECT_EQ(Find("InSecond"), nullptr);
    ASSERT_NE(Find("InFirst"), nullptr);
    EXPECT_EQ(Find("InFirst")->GetComponent<Receiver>()->label, "first");
    Content::Close();
    EXPECT_TRUE(w.Validate());
}

// The tree under T holds references both ways. Those to Kid and its Receiver point inside the tree
// and must follow the copy; the one to "Outside" must keep its target. Kid's local offset (0,1,0)
// under a root placed at (5,0,0) puts the copied child at (5,1,0).
TEST(Clone, CopiesEveryFieldAndRemapsReferencesInsideTheTree) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"Outside"},
        {"id":2,"name":"T","components":[{"type":"Receiver","label":"root","target":{"ref":3},"peer":{"ref":5}}],
         "children":[{"id":3,"name":"Kid","position":[0,1,0],
                      "components":[{"type":"Receiver","id":5,"label":"kid","target":{"ref":1},"count":7}]}]}]})",
                           "S");
    Entity* t = Find("T");
    Entity* copy = Instantiate(*t, {5, 0, 0}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    auto* r = copy->GetComponent<Receiver>();
    // Taken through the copy's own transform, since a search by name could return the original
    // Kid.
    Entity* kid = &copy->transform().GetChild(0).entity();
    EXPECT_EQ(r->label, "root");
    EXPECT_EQ(r->target.Get(), kid);                          // inside: the copy
    EXPECT_EQ(r->peer.Get(), kid->GetComponent<Receiver>());  // inside: the copy
    EXPECT_EQ(kid->GetComponent<Receiver>()->target.Get(), Find("Outside"));  // outside: kept
    EXPECT_EQ(kid->GetComponent<Receiver>()->count, 7);
    EXPECT_NEAR(kid->transform().Position().x, 5, 1e-5f);
    EXPECT_NEAR(kid->transform().Position().y, 1, 1e-5f);
    EXPECT_TRUE(w.Validate());
}

// A template is an inactive entity that instances are made from. A scene instance may override
// single fields: the label comes from the scene, while the count of 3 is still the template's. An
// instance made in code is active although its template is not.
TEST(Templates, ByNameFromTheStoreAndInstancesInScenes) {
    World w;
    ASSERT_TRUE(Content::Open(kFixtures));
    LogCapture log;
    EXPECT_EQ(Templates::Find("../scenes/First"), nullptr);  // names are never paths
    EXPECT_EQ(Templates::Find("NoSuch"), nullptr);
    Entity* t = Templates::Find("Crate");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->ActiveInHierarchy());  // templates never run
    w.Scenes().LoadNow("Second");
    Entity* inst = Find("CrateInstance");
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->GetComponent<Receiver>()->label, "overridden");
    EXPECT_EQ(inst->GetComponent<Receiver>()->count, 3);  // from the template
    Entity* made = Templates::Instantiate("Crate", {0, 4, 0}, Quaternion::Identity());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->ActiveInHierarchy());
    EXPECT_NEAR(made->transform().Position().y, 4, 1e-6f);
    Content::Close();
    EXPECT_TRUE(w.Validate());
}

TEST(Assets, PutUnderTheAssetsOwnPathCachesItThere) {
    // Only path and text are set, so the name "notes" seen after loading is derived from the path,
    // without its folder and extension.
    auto a = std::make_shared<TextAsset>();
    a->path = "generated/notes.txt";
    a->text = "made in code";
    Assets::Put(typeid(TextAsset), a->path, a);
    auto back = Assets::Load<TextAsset>("generated/notes.txt");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, "made in code");
    EXPECT_EQ(back->name, "notes");
    Assets::Clear();
}

TEST(Assets, AMissingAssetIsReportedOnce) {
    LogCapture log;
    EXPECT_FALSE(Assets::Load<TextAsset>("nowhere/none.txt"));
    // The second request fails like the first but adds no log line, so a missing asset asked for
    // repeatedly doesn't flood the log.
    EXPECT_FALSE(Assets::Load<TextAsset>("nowhere/none.txt"));
    EXPECT_EQ(log.Count("Missing asset 'nowhere/none.txt'"), 1);
    Assets::Clear();
}
