/*
 * Checks the three ways to call behaviours without naming their type at the call: messages by
 * operation name, typed events with listeners, and calls by name after a delay. The message tests
 * share one small object tree and read the order of arrival from the Calls() log. Event listeners
 * write to a local list or counter, and the delayed calls need Step() to bring them due.
 */
#include <gtest/gtest.h>

#include "TestBehaviours.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {
// Root > Mid > Leaf. Mid has no component, to test passing through and the lack of a receiver.
// Leaf has a Recorder between its two Receivers, which must be skipped because it does not answer
// these messages.
struct Tree {
    World w;
    Entity *root, *mid, *leaf;
    Tree() {
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Root","components":[{"type":"Receiver","label":"root"}],
            "children":[{"name":"Mid","children":[{"name":"Leaf","components":[
              {"type":"Receiver","label":"leaf1"},{"type":"Recorder"},{"type":"Receiver","label":"leaf2"}]}]}]}]})",
                               "T");
        root = Find("Root");
        mid = Find("Mid");
        leaf = Find("Leaf");
        // Loading has already logged Awake and OnEnable of the Recorder, which would spoil the
        // lists compared later.
        Calls().clear();
    }
};
}  // namespace

TEST(Message, ReachesEveryReceiverOfTheObjectInComponentOrder) {
    Tree t;
    EXPECT_TRUE(t.leaf->SendMessage("Ping"));
    EXPECT_EQ(Calls(), (Strings{"leaf1.Ping", "leaf2.Ping"}));
}

TEST(Message, UpwardsThenBroadcast) {
    Tree t;
    t.leaf->SendMessageUpwards("Ping");
    EXPECT_EQ(Calls(), (Strings{"leaf1.Ping", "leaf2.Ping", "root.Ping"}));
    Calls().clear();
    t.root->BroadcastMessage("Take", 3);
    EXPECT_EQ(Calls(), (Strings{"root.Take 3", "leaf1.Take 3", "leaf2.Take 3"}));
}

TEST(Message, UnusedArgumentIsDroppedAndNumbersConvert) {
    Tree t;
    t.leaf->SendMessage("Ping", std::string("ignored"));
    // A float given to an int parameter loses its fraction, 2.9 becoming 2, and the number 7 below
    // becomes the text "7".
    t.leaf->SendMessage("Take", 2.9f);
    t.leaf->SendMessage("Name", 7);
    EXPECT_EQ(Calls(), (Strings{"leaf1.Ping", "leaf2.Ping", "leaf1.Take 2", "leaf2.Take 2", "leaf1.Name 7",
                                "leaf2.Name 7"}));
}

TEST(Message, NoReceiverLoggedOnlyWhenRequired) {
    Tree t;
    LogCapture log;
    EXPECT_FALSE(t.mid->SendMessage("Ping", {}, SendOptions::DontRequireReceiver));
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_FALSE(t.mid->SendMessage("Ping"));
    EXPECT_EQ(log.Count("has no receiver"), 1);
}

TEST(Message, MissingReferenceInAReceiverEndsOnlyThatReceiver) {
    Tree t;
    LogCapture log;
    t.leaf->SendMessage("Touch");  // both receivers have no target
    EXPECT_EQ(log.Count("MissingReferenceException"), 2);
}

TEST(Event, AddRemoveWhileRaisingAndDestroyedOwners) {
    World w;
    Event<int> ev;
    std::vector<int> got;
    // Declared ahead of the listener, which captures it by reference: the id is known only once
    // Add() has returned, yet the listener needs it when it runs.
    uint64_t first = 0;
    first = ev.Add([&](int v) {
        got.push_back(v);
        ev.Remove(first);  // removes itself while raising
        ev.Add([&](int x) { got.push_back(100 + x); });
    });
    Entity* owner = CreateEntity("Owner");
    ev.Add([&](int v) { got.push_back(-v); }, owner);
    DestroyImmediate(owner);
    ev.Raise(1);
    // The listener added during the raise is not called until the next one, and the listener of
    // the destroyed owner is skipped, so there is neither 101 nor -1.
    EXPECT_EQ(got, (std::vector<int>{1}));
    ev.Raise(2);
    EXPECT_EQ(got, (std::vector<int>{1, 102}));
}

TEST(Event, MemberListenersRemovedByIdentity) {
    struct L {
        int n = 0;
        void On(int v) { n += v; }
    } a, b;
    Event<int> ev;
    ev.Add(&a, &L::On);
    ev.Add(&b, &L::On);
    // Both listeners use the same member function, so the object pointer has to decide which one
    // goes.
    ev.Remove(&a, &L::On);
    ev.Raise(5);
    EXPECT_EQ(a.n, 0);
    EXPECT_EQ(b.n, 5);
    EXPECT_EQ(ev.Count(), 1);
}

TEST(DelayedCall, OnceRepeatingAndCancel) {
    World w;
    Entity* e = CreateEntity("E");
    auto* r = e->AddComponent<Receiver>();
    Calls().clear();
    r->Invoke("Ping", 0.1f);
    // Due at about 0, 0.25, 0.5 and 0.75 s, which makes four calls in the second below. No
    // argument is given, so Take receives 0.
    r->InvokeRepeating("Take", 0.0f, 0.25f);
    for (int i = 0; i < 60; ++i) w.Step();  // one second
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "x.Ping"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "x.Take 0"), 4);
    EXPECT_TRUE(r->IsInvoking("Take"));
    r->CancelInvoke("Take");
    EXPECT_FALSE(r->IsInvoking());
    LogCapture log;
    r->Invoke("Nothing", 1);
    // An unknown name is reported by Invoke() itself, with no frame run and the delay not over.
    EXPECT_EQ(log.Count("couldn't be called"), 1);
}
