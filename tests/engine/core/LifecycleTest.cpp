#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

struct Recorder : Behaviour {
    std::string label = "r";
    int updates = 0;
    void Awake() { Calls().push_back(label + ".Awake"); }
    void OnEnable() { Calls().push_back(label + ".OnEnable"); }
    void Start() { Calls().push_back(label + ".Start"); }
    void Update() {
        if (updates++ == 0) Calls().push_back(label + ".Update");
    }
    void OnDisable() { Calls().push_back(label + ".OnDisable"); }
    void OnDestroy() { Calls().push_back(label + ".OnDestroy"); }
    REFLECT(Recorder) { c.FIELD(label); }
};
REGISTER(Recorder);

struct Plain : Behaviour {
    int value = 0;
    REFLECT(Plain) { c.FIELD(value); }
};
REGISTER(Plain);
}  // namespace

TEST(Lifecycle, CreationEnableThenStartBeforeFirstUpdateInComponentOrder) {
    World w;
    Calls().clear();
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"A","components":[
        {"type":"Recorder","label":"a1"},{"type":"Recorder","label":"a2"}]}]})", "S");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable"}));
    Calls().clear();
    w.Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1.Start", "a2.Start", "a1.Update", "a2.Update"}));
}

TEST(Lifecycle, InactiveObjectWakesWhenActivated) {
    World w;
    Calls().clear();
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"A","active":false,"components":[{"type":"Recorder","label":"a"}]}]})", "S");
    w.Step();
    EXPECT_TRUE(Calls().empty());
    Find("A");  // inactive objects are not found by name
    EXPECT_EQ(Find("A"), nullptr);
    Entity* a = w.Scenes().ActiveScene()->Roots()[0];
    a->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    w.Step();
    EXPECT_EQ(Calls().back(), "a.Update");
    a->SetActive(false);
    EXPECT_EQ(Calls().back(), "a.OnDisable");
}

TEST(Lifecycle, DeferredDestroyThenHandleReadsEmpty) {
    World w;
    Calls().clear();
    Entity* e = CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    Destroy(e);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    w.Step();
    EXPECT_FALSE(ref);
    EXPECT_THROW(ref->label, MissingReferenceError);
    EXPECT_EQ(Calls().back(), "r.OnDestroy");
}
