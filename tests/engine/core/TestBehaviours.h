/*
 * Provides behaviours that leave a trace of what the engine does to them. Recorder logs its
 * lifecycle callbacks and counts its updates, Receiver logs the messages it gets, and Careless
 * fails on purpose. The log behind Calls() is one list for the whole process and keeps its entries
 * from test to test.
 */
#pragma once
// Small behaviours shared by the core tests.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"

namespace coretest {
using namespace engine;

std::vector<std::string>& Calls();

struct Recorder : Behaviour {
    std::string label = "r";
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    void Awake() { Calls().push_back(label + ".Awake"); }
    void OnEnable() { Calls().push_back(label + ".OnEnable"); }
    void Start() { Calls().push_back(label + ".Start"); }
    void Update() {
        // Logs only the first update, to keep the lists short over many frames; the counter has
        // the full number.
        if (updates++ == 0) Calls().push_back(label + ".Update");
    }
    void FixedUpdate() { ++fixedUpdates; }
    void LateUpdate() { ++lateUpdates; }
    void OnDisable() { Calls().push_back(label + ".OnDisable"); }
    void OnDestroy() { Calls().push_back(label + ".OnDestroy"); }
    // Reflected so that a scene can set the label before Awake. A Recorder added in code logs
    // Awake and OnEnable as "r".
    REFLECT(Recorder) { c.FIELD(label); }
};

// Answers messages and keeps references of every kind.
struct Receiver : Behaviour {
    std::string label = "x";
    Ref<Entity> target;
    Ref<Transform> place;
    Ref<Receiver> peer;
    List<Ref<Entity>> items;
    float speed = 1;
    int count = 0;
    void Ping() { Calls().push_back(label + ".Ping"); }
    void Take(int n) { Calls().push_back(label + ".Take " + std::to_string(n)); }
    void Name(std::string s) { Calls().push_back(label + ".Name " + s); }
    // With no target this throws while the text is being built, so nothing is logged.
    void Touch() { Calls().push_back(label + ".Touch " + target->name); }
    REFLECT(Receiver) {
        c.FIELD(label).FIELD(target).FIELD(place).FIELD(peer).FIELD(items).FIELD(speed).FIELD(count);
        c.OP(Ping).OP(Take).OP(Name).OP(Touch);
    }
};

// Reads an empty reference every frame.
struct Careless : Behaviour {
    Ref<Entity> missing;
    int reached = 0;
    void Update() {
        missing->name = "x";
        ++reached;
    }
    REFLECT(Careless) { c.FIELD(missing); }
};

}  // namespace coretest
