#pragma once
// The fairground rides: keyframed vehicles started, looped and spaced along their tracks, the
// computed swing ride, and the blimp whose propellers blur while its engine runs.
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Starts its cart `delay` seconds into the default clip, once.
class AnimationDelay : public Behaviour {
public:
    float delay = 30;

    void Update();
    REFLECT(AnimationDelay) { c.FIELD(delay); }
};

// Copies the first train's carts into further trains, spaced along the track by startDelay.
class CoasterControllerQMBVT : public Behaviour {
public:
    int trains = 2;
    float animationSpeed = 1;
    List<Ref<Entity>> trainPrefab;  // the first train's carts, in order
    List<float> startDelay{0, 48.5f, 24.25f, 17.25f};  // seconds between trains, by trains - 1

    void Start();
    // Logs why the set-up cannot run, if it cannot.
    bool Check();
    // The same verdict; the message handed back instead of logged (empty when usable).
    bool Check(std::string& message);

    REFLECT(CoasterControllerQMBVT) {
        c.FIELD(trains).FIELD(animationSpeed).FIELD(trainPrefab).FIELD(startDelay);
        c.Op("Check", static_cast<bool (CoasterControllerQMBVT::*)()>(&CoasterControllerQMBVT::Check));
    }

private:
    void SetSpeed(Entity& cart);
};

// An arm that rests and swings by turns, its gondola rocking while it cancels the arm's angle.
class RideTopspin : public Behaviour {
public:
    Ref<Entity> arme;
    Ref<Entity> gondel;
    float arm_rot = 0;  // degrees
    float gondel_sin = 0;  // radians
    int arm_mode = 0;  // 0 resting, 1 swinging
    float arm_timer = 0;  // seconds left in the mode
    bool arm_direction = true;  // true: the angle grows

    void Awake();
    void Start() { Update(); }
    void Update();
    REFLECT(RideTopspin) {
        c.FIELD(arme).FIELD(gondel).FIELD(arm_rot).FIELD(gondel_sin).FIELD(arm_mode).FIELD(arm_timer)
            .FIELD(arm_direction);
    }
};

// What the looping rides share: each vehicle plays its lead-in clip, then its loop for ever.
struct LoopingVehicles {
    struct Vehicle {
        Ref<Entity> body;
        Ref<Animation> anim;
        std::string leadIn;  // empty: the loop at once
        bool waiting = false;  // a clip it lacks: it stays where it is
    };
    std::vector<Vehicle> vehicles;

    // Finds the vehicles among the ride's direct children; a missing one is one line.
    void Find(const Component& ride, const char* rideName, const std::vector<std::string>& names,
              const std::vector<std::string>& leadIns);
    void Start(const std::string& loop);
    void Update(const std::string& loop);
};

// The water ride: six boats, boats 1 to 5 led in by "init1" to "init5", then "fahren".
class RideWasserbahn : public Behaviour {
public:
    void Awake();
    void Start() { ride_.Start("fahren"); }
    void Update() { ride_.Update("fahren"); }
    REFLECT(RideWasserbahn) {}

private:
    LoopingVehicles ride_;
};

// The wild mouse: seven cars led in by "fahren_init1" to "fahren_init7", then "fahren_loop".
class RideWildeMaus : public Behaviour {
public:
    void Awake();
    void Start() { ride_.Start("fahren_loop"); }
    void Update() { ride_.Update("fahren_loop"); }
    REFLECT(RideWildeMaus) {}

private:
    LoopingVehicles ride_;
};

class Blimp : public Behaviour {
public:
    Ref<Entity> prop1, prop2;  // sharp, shown while the engine is off
    Ref<Entity> prop1Blured, prop2Blured;  // shown and spinning while it runs
    bool engenOn = false;

    void Update();
    REFLECT(Blimp) { c.FIELD(prop1).FIELD(prop2).FIELD(prop1Blured).FIELD(prop2Blured).FIELD(engenOn); }
};

}  // namespace park
