// The component pool outlives scenes: objects that died with their scene are never handed out.
#include <gtest/gtest.h>

#include "engine/core/Pool.h"
#include "engine/scene/Scene.h"
#include "tests/engine/core/TestBehaviours.h"

using namespace engine;
using namespace coretest;

namespace {
Recorder* Made(World& w, const char* name) {
    Entity* e = w.CreateEntity(name);
    return e->AddComponent<Recorder>();
}
}  // namespace

TEST(ComponentPool, HandsBackTheLastLiveEntryAsleepAndKeepsEachOnce) {
    World w;
    w.Scenes().CreateScene("First");
    ComponentPool<Recorder> pool;
    Recorder* a = Made(w, "A");
    Recorder* b = Made(w, "B");
    pool.Put(a);
    pool.Put(b);
    pool.Put(b);  // a second put of the same one is not a second entry
    EXPECT_FALSE(b->entity().ActiveSelf());
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.Take(), b);
    EXPECT_FALSE(b->entity().ActiveSelf());  // the taker sets it up before waking it
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.Take(), nullptr);
}

TEST(ComponentPool, DropsEntriesWhoseObjectsDiedWithTheirScene) {
    World w;
    ComponentPool<Recorder> pool;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Gone", "components": [{"type": "Recorder"}]},
                                            {"name": "AlsoGone", "components": [{"type": "Recorder"}]}]})",
                           "Old");
    for (Recorder* r : FindObjectsOfType<Recorder>()) pool.Put(r);
    EXPECT_EQ(pool.Count(), 2);
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Here"}]})", "New");
    w.Step();
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.Count(), 0);
    // One destroyed in the frame it was pooled is not handed out either.
    Recorder* c = Made(w, "C");
    pool.Put(c);
    Destroy(&c->entity());
    EXPECT_EQ(pool.Take(), nullptr);
}

TEST(ComponentPool, TakeIfHandsOutOnlyAMatchAndKeepsTheOthers) {
    World w;
    w.Scenes().CreateScene("First");
    ComponentPool<Recorder> pool;
    Recorder* a = Made(w, "A");
    Recorder* b = Made(w, "B");
    Recorder* c = Made(w, "A");
    pool.Put(a);
    pool.Put(b);
    pool.Put(c);
    auto named = [](const char* n) { return [n](Recorder* r) { return r->entity().name == n; }; };
    EXPECT_EQ(pool.TakeIf(named("A")), c);  // the last put back of those that match
    EXPECT_EQ(pool.TakeIf(named("Z")), nullptr);
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.TakeIf(named("A")), a);
    EXPECT_EQ(pool.TakeIf(named("A")), nullptr);
    EXPECT_EQ(pool.Take(), b);
}
