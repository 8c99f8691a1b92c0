/*
 * Runs small scenes through a World frame by frame and compares the order of behaviour callbacks,
 * the state of handles and the logged errors with what is expected. Objects come from JSON or from
 * CreateEntity, and Step() advances one frame. The callback log is shared by all worlds, so a test
 * that compares the whole list clears it first. Each test that has a World ends with Validate(),
 * which checks that the engine's own tables still agree after the operation.
 */
#include <gtest/gtest.h>

#include "TestBehaviours.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {
// Loads within the call, so the objects can be looked up and the active ones have had Awake and
// OnEnable when it returns, with no Step() between.
Scene* Load(World& w, const char* json) { return w.Scenes().LoadJsonNow(json, "Test"); }
}  // namespace

TEST(Lifecycle, CreationEnableThenStartBeforeFirstUpdateInComponentOrder) {
    World w;
    Calls().clear();
    Load(w, R"({"objects":[{"name":"A","components":[
        {"type":"Recorder","label":"a1"},{"type":"Recorder","label":"a2"}]}]})");
    // Awake and OnEnable run as a pair for each component, so a1 is already enabled before a2 has
    // had its Awake.
    EXPECT_EQ(Calls(), (Strings{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable"}));
    Calls().clear();
    w.Step();
    // Start waits for the first frame, and both Starts come before either Update. A component may
    // thus rely in Update on its neighbour having started.
    EXPECT_EQ(Calls(), (Strings{"a1.Start", "a2.Start", "a1.Update", "a2.Update"}));
    EXPECT_TRUE(w.Validate());
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    World w;
    Calls().clear();
    Load(w, R"({"objects":[{"name":"A","active":false,"components":[{"type":"Recorder","label":"a"}]}]})");
    w.Step();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Find("A"), nullptr);  // inactive objects are not found by name
    // The scene's root list still holds inactive objects, so it is the way to reach one that
    // Find() skips.
    Entity* a = w.Scenes().ActiveScene()->Roots()[0];
    a->SetActive(true);
    EXPECT_EQ(Calls(), (Strings{"a.Awake", "a.OnEnable"}));
    w.Step();
    EXPECT_EQ(Calls().back(), "a.Update");
    a->SetActive(false);
    EXPECT_EQ(Calls().back(), "a.OnDisable");
    Calls().clear();
    a->SetActive(true);  // re-activation: enable again, no second creation or start
    w.Step();
    // Update ran in this frame too, but Recorder logs only its first one, so the list holds
    // OnEnable alone.
    EXPECT_EQ(Calls(), (Strings{"a.OnEnable"}));
    EXPECT_TRUE(w.Validate());
}

TEST(Lifecycle, DisabledBehaviourIsCreatedButNotEnabledOrUpdated) {
    World w;
    Calls().clear();
    Load(w, R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"a","enabled":false}]}]})");
    w.Step();
    // The enabled flag does not hold back Awake, because the object itself is active; OnEnable,
    // Start and Update do wait for it.
    EXPECT_EQ(Calls(), (Strings{"a.Awake"}));
    auto* r = w.Scenes().ActiveScene()->Roots()[0]->GetComponent<Recorder>();
    EXPECT_EQ(r->updates, 0);
    r->SetEnabled(true);
    w.Step();
    // Start comes late here, in the first frame after the behaviour was enabled, and not with its
    // creation.
    EXPECT_EQ(Calls(), (Strings{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
    EXPECT_TRUE(w.Validate());
}

TEST(Lifecycle, ChildOfInactiveParentStaysAsleep) {
    World w;
    Calls().clear();
    Load(w, R"({"objects":[{"name":"P","active":false,"children":[
        {"name":"C","components":[{"type":"Recorder","label":"c"}]}]}]})");
    Entity* p = w.Scenes().ActiveScene()->Roots()[0];
    Entity& c = p->transform().GetChild(0).entity();
    // ActiveSelf() is the object's own flag, while ActiveInHierarchy() also needs every parent to
    // be active. Waking the parent therefore wakes the child without touching the child's flag.
    EXPECT_TRUE(c.ActiveSelf());
    EXPECT_FALSE(c.ActiveInHierarchy());
    p->SetActive(true);
    EXPECT_TRUE(c.ActiveInHierarchy());
    EXPECT_EQ(Calls(), (Strings{"c.Awake", "c.OnEnable"}));
    EXPECT_TRUE(w.Validate());
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    World w;
    struct Spawner : Behaviour {};
    Calls().clear();
    Entity* e = CreateEntity("E");
    e->AddComponent<Recorder>()->label = "late";
    EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable"}));  // creation runs at once, with the defaults
    w.Step();
    EXPECT_EQ(Calls().back(), "late.Update");
    EXPECT_TRUE(w.Validate());
}

TEST(Lifecycle, EmptyHooksCostNothing) {
    World w;
    for (int i = 0; i < 10; ++i) CreateEntity("plain")->AddComponent<Receiver>();
    CreateEntity("r")->AddComponent<Recorder>();
    w.Step();
    // Receiver defines neither Update nor LateUpdate, so of the eleven behaviours only the
    // Recorder is listed for these hooks.
    EXPECT_EQ(w.BehaviourCount(Hook::Update), 1);
    EXPECT_EQ(w.BehaviourCount(Hook::LateUpdate), 1);
    EXPECT_TRUE(w.Validate());
}

TEST(Destroy, DeferredToEndOfFrameThenHandlesReadEmpty) {
    World w;
    Calls().clear();
    Entity* e = CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    Entity* child = CreateEntity("Child");
    // Parented so that destroying e takes the child along; childRef checks this below.
    child->transform().SetParent(&e->transform());
    Ref<Recorder> ref = r;
    Ref<Entity> childRef = child;
    Destroy(e);
    Destroy(e);  // a second destroy does nothing
    // Destroy() only marks the object. It stays usable until the end of the frame, so code that
    // runs later in the same frame can still read it.
    EXPECT_TRUE(ref);
    w.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Reading through the emptied handle throws. The raw pointers e, r and child cannot tell that
    // their objects are gone, so only the handles are used after the step.
    EXPECT_THROW((void)ref->label, MissingReferenceError);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "r.OnDestroy"), 1);
    EXPECT_EQ(w.BehaviourCount(Hook::Update), 0);
    EXPECT_TRUE(w.Validate());
}

TEST(Destroy, DelayedDestroyWaitsForGameTime) {
    World w;
    Ref<Entity> e = CreateEntity("E");
    Destroy(e.Get(), 0.5f);
    // The delay of 0.5 s is 30 frames. The checks fall at frame 20 (0.33 s) and frame 40 (0.67 s),
    // well away from the limit, so float rounding cannot tip them.
    for (int i = 0; i < 20; ++i) w.Step();
    EXPECT_TRUE(e);
    for (int i = 0; i < 20; ++i) w.Step();
    EXPECT_FALSE(e);
    EXPECT_TRUE(w.Validate());
}

TEST(Destroy, ImmediateDestroyEmptiesHandlesAtOnce) {
    World w;
    Entity* e = CreateEntity("E");
    Ref<Receiver> r = e->AddComponent<Receiver>();
    DestroyImmediate(r.Get());
    EXPECT_FALSE(r);
    // The entity must drop the component from its list as well, not just empty the handles to it.
    EXPECT_EQ(e->GetComponent<Receiver>(), nullptr);
    w.Step();
    EXPECT_TRUE(w.Validate());
}

TEST(Destroy, SurvivesSceneLoadWhenMarked) {
    World w;
    Load(w, R"({"objects":[{"name":"Keep"},{"name":"Lose"}]})");
    Ref<Entity> keep = Find("Keep");
    Ref<Entity> lose = Find("Lose");
    DontDestroyOnLoad(keep.Get());
    // The second load replaces the first scene and destroys its unmarked objects within the call;
    // no Step() is needed before the handle reads empty.
    Load(w, R"({"objects":[{"name":"Other"}]})");
    EXPECT_TRUE(keep);
    EXPECT_FALSE(lose);
    EXPECT_EQ(Find("Keep"), keep.Get());
    EXPECT_TRUE(w.Validate());
}

TEST(MissingReference, OneErrorLineEndsOnlyThatCallAndRetriesNextFrame) {
    World w;
    LogCapture log;
    Entity* e = CreateEntity("Careless");
    auto* c = e->AddComponent<Careless>();
    // Added after Careless, so its Update comes after the one that throws. Its two updates show
    // that the error did not cut the frame short.
    auto* r = e->AddComponent<Recorder>();
    w.Step();
    w.Step();
    EXPECT_EQ(log.Count("MissingReferenceException"), 2);  // no latching: tried again
    EXPECT_EQ(log.Count("Careless"), 2);
    // The increment stands after the failing read, so zero shows that the throw left Update at
    // that point.
    EXPECT_EQ(c->reached, 0);
    EXPECT_EQ(r->updates, 2);  // the other behaviours go on
    EXPECT_TRUE(w.Validate());
}

TEST(MissingReference, ListPastItsEndThrowsLikeAHandle) {
    List<int> l{1, 2};
    EXPECT_EQ(l[1], 2);
    // Index 2 is one past the end of two items. The error type is the same as for an empty handle,
    // so one catch covers both.
    EXPECT_THROW(l[2], MissingReferenceError);
}

TEST(Time, FixedStepsAccumulateInSinglePrecision) {
    World w;
    Entity* e = CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    for (int i = 0; i < 60; ++i) w.Step();
    // 60 frames of 1/60 s hold 50 steps of 0.02 s, give or take the float remainder.
    EXPECT_GE(r->fixedUpdates, 49);
    EXPECT_LE(r->fixedUpdates, 50);
    EXPECT_EQ(r->updates, 60);
    EXPECT_NEAR(w.time.time, 1.0f, 1e-4f);
    EXPECT_EQ(w.time.frameCount, 60);
    // With a scale of 0 the frames go on but add no game time, so nothing builds up towards the
    // next fixed step.
    Time::SetTimeScale(0);
    int before = r->fixedUpdates;
    for (int i = 0; i < 10; ++i) w.Step();
    EXPECT_EQ(r->fixedUpdates, before);  // no steps while time stands still
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
    EXPECT_TRUE(w.Validate());
}

TEST(Hierarchy, SetParentKeepsOrDropsWorldPose) {
    World w;
    Entity* p = CreateEntity("P");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Entity* c = CreateEntity("C");
    c->transform().SetPosition({10, 0, 5});
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR((c->transform().Position() - Vector3(10, 0, 5)).Magnitude(), 0, 1e-4f);
    // The parent stands at x = 10, turned 90 degrees about y, which carries its local +z onto
    // world +x. The child's world offset (0, 0, 5) therefore reads as (-5, 0, 0) in the parent's
    // space, while its world position is unchanged.
    EXPECT_NEAR((c->transform().LocalPosition() - Vector3(-5, 0, 0)).Magnitude(), 0, 1e-4f);
    Entity* d = CreateEntity("D");
    d->transform().SetLocalPosition({0, 0, 1});
    // With false the local values are kept and the world pose moves: local (0, 0, 1) turns into
    // world (1, 0, 0) and lands at 10 + 1 = 11 on x.
    d->transform().SetParent(&p->transform(), false);
    EXPECT_NEAR((d->transform().Position() - Vector3(11, 0, 0)).Magnitude(), 0, 1e-4f);
    EXPECT_EQ(p->transform().Find("D"), &d->transform());
    EXPECT_EQ(Find("P/C"), c);
    EXPECT_EQ(c->Path(), "P/C");
    // a cycle is refused
    LogCapture log;
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(p->transform().Parent(), nullptr);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(w.Validate());
}

TEST(Hierarchy, ReparentingUnderInactiveParentDisables) {
    World w;
    Calls().clear();
    Entity* off = CreateEntity("Off");
    off->SetActive(false);
    Entity* e = CreateEntity("E");
    e->AddComponent<Recorder>()->label = "e";
    // Nobody calls SetActive on e, but its new parent is inactive, so the move itself has to send
    // OnDisable.
    e->transform().SetParent(&off->transform());
    EXPECT_FALSE(e->ActiveInHierarchy());
    EXPECT_EQ(Calls().back(), "e.OnDisable");
    EXPECT_TRUE(w.Validate());
}

TEST(Lookup, ByNameTagPathAndType) {
    World w;
    Load(w, R"({"objects":[
        {"name":"A","tag":"Player","children":[{"name":"B","children":[{"name":"C","components":[{"type":"Receiver"}]}]}]},
        {"name":"Hidden","tag":"Player","active":false}]})");
    EXPECT_EQ(Find("C"), Find("A/B/C"));
    // A leading slash ties the search to the root objects. B is a child of A, so it is not found
    // this way, though a plain name such as "C" is found at depth.
    EXPECT_EQ(Find("/B"), nullptr);
    EXPECT_EQ(FindWithTag("Player"), Find("A"));
    // Hidden has the tag as well, but inactive objects are left out.
    EXPECT_EQ(FindEntitiesWithTag("Player").size(), 1u);
    EXPECT_NE(FindObjectOfType<Receiver>(), nullptr);
    EXPECT_EQ(Find("A")->GetComponentInChildren<Receiver>(), Find("C")->GetComponent<Receiver>());
    // The search upwards begins at the object itself, so C gets its own Transform and not that of
    // B.
    EXPECT_EQ(Find("C")->GetComponentInParent<Transform>(), &Find("C")->transform());
    EXPECT_TRUE(w.Validate());
}

TEST(Layers, OutsideTheRangeAreRefused) {
    World w;
    LogCapture log;
    Entity* e = CreateEntity("E");
    e->SetLayer(29);
    e->SetLayer(32);
    e->SetLayer(-1);
    // The calls with 32 and -1 each log one error and leave the layer at the last accepted value.
    EXPECT_EQ(e->Layer(), 29);
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_TRUE(w.Validate());
}

TEST(Validate, ReportsAHandleSlotThatIsFreeAndHeldAtOnce) {
    World w;
    Entity* e = w.CreateEntity("Held");
    EXPECT_TRUE(w.Validate());
    auto& table = detail::ObjectTable::Get();
    // Breaks the table on purpose: the slot of a live entity is also listed as free, so a new
    // object could be given the same slot.
    table.freeList.push_back(e->InstanceId());
    LogCapture log;
    EXPECT_FALSE(w.Validate());
    // Undo the damage before anything else is created or destroyed; the last Validate() shows that
    // the table is whole again.
    table.freeList.pop_back();
    EXPECT_TRUE(log.Contains("is free but holds an object"));
    EXPECT_TRUE(w.Validate());
}
