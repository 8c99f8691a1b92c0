/*
 * Runs rides mostly by starting and watching animation clips. The coaster checks its set-up,
 * clones the first train's carts and hands each clone a delay, which AnimationDelay turns into a
 * clip position on its first Update. The two track rides share LoopingVehicles: Awake finds the
 * vehicles, Start plays their first clips and Update moves them on to the loop. The swing ride and
 * the blimp compute their angles from frame time instead.
 */
#include "world/rides/Rides.h"

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(AnimationDelay);
REGISTER(CoasterControllerQMBVT);
REGISTER(RideTopspin);
REGISTER(RideWasserbahn);
REGISTER(RideWildeMaus);
REGISTER(Blimp);

void AnimationDelay::Update() {
    Animation& anim = *Ref<Animation>(GetComponent<Animation>());
    if (!anim.clip) throw MissingReferenceError("the Animation has no default clip");
    AnimationState* state = anim[anim.clip->name];
    if (!state) throw MissingReferenceError("the Animation has no state of its default clip");
    state->time = delay;
    // Makes this a single jump; left enabled, it would pin the clip at the delay each frame.
    SetEnabled(false);
}

namespace {
constexpr const char* kUnable = "Unable to execute.\n ";
constexpr const char* kPrefabsMissing =
    "Train prefabs are missing. Try to reload prefab, reassign script or assign train prefabs manually.";
}  // namespace

bool CoasterControllerQMBVT::Check() {
    std::string message;
    if (Check(message)) return true;
    // The out form drops the first line from all but the first message; the log has it on all.
    if (!message.starts_with(kUnable)) {
        // Turns "train prefab cart nr: 0 ..." into "Train prefab cart nr: 0 ..." behind the common
        // first line. The cast matters because toupper is undefined for negative char values.
        if (!message.empty()) message[0] = char(std::toupper(static_cast<unsigned char>(message[0])));
        message = kUnable + message;
    }
    Log::Error(message);
    return false;
}

bool CoasterControllerQMBVT::Check(std::string& message) {
    message.clear();
    if (trainPrefab.empty()) {
        message = std::string(kUnable) + kPrefabsMissing;
        return false;
    }
    for (int k = 0; k < trainPrefab.Count(); ++k) {
        Entity* cart = trainPrefab[k].Get();
        if (!cart) {
            message = "train prefab cart nr: " + std::to_string(k) + " is missing. please assign a prefab.";
            return false;
        }
        // Start uses both components on the copies without testing them again.
        if (!cart->GetComponent<Animation>() || !cart->GetComponent<AnimationDelay>()) {
            message = "Animation or animation delay component is missing on prefab cart " + std::to_string(k) +
                      ". A prefab cart must use these components.";
            return false;
        }
    }
    // Each count of trains has its own spacing entry; others would read past the list.
    if (trains < 1 || trains > startDelay.Count()) {
        message = "Number of trains must be between 1 and " + std::to_string(startDelay.Count()) + ".";
        return false;
    }
    return true;
}

void CoasterControllerQMBVT::SetSpeed(Entity& cart) {
    Animation& anim = *Ref<Animation>(cart.GetComponent<Animation>());
    for (AnimationState* s : anim.States()) s->speed = animationSpeed;
}

void CoasterControllerQMBVT::Start() {
    if (!Check()) return;
    // These carts are the running first train itself, so they need the speed as much as the
    // copies.
    for (Ref<Entity>& cart : trainPrefab) SetSpeed(*cart);
    // With 3 trains the entry is 24.25, so the second train starts 24.25 s into the clip and the
    // third 48.5 s.
    float spacing = startDelay[trains - 1];
    for (int t = 1; t < trains; ++t) {
        for (Ref<Entity>& cart : trainPrefab) {
            Transform& from = cart->transform();
            Entity* copy = Instantiate(*cart, from.Position(), from.Rotation());
            if (!copy) continue;
            copy->SetActive(true);
            AnimationDelay* delay = copy->GetComponent<AnimationDelay>();
            delay->delay = t * spacing;
            // The first train's delay may have run and switched itself off before it was copied.
            delay->SetEnabled(true);
            copy->transform().SetParent(&transform());
            SetSpeed(*copy);
        }
    }
    SetEnabled(false);
}

void RideTopspin::Awake() {
    Transform* arm = transform().Find("rotationsarm_achse");
    if (arm) arme = &arm->entity();
    Transform* g = arm ? arm->Find("gondel") : nullptr;
    if (g) gondel = &g->entity();
    if (!arm || !g) Log::Warningf("RideTopspin on {}: no arm \"rotationsarm_achse\" with a \"gondel\"", entity().name);
    arm_direction = true;
}

void RideTopspin::Update() {
    float dt = Time::DeltaTime();
    arm_timer -= dt;
    // The timer starts at 0, so the first time step above zero already ends the rest. The
    // direction flips before each swing, which makes the first one run towards negative angles.
    if (arm_mode == 0 && arm_timer < 0) {
        arm_mode = 1;
        arm_timer = Random::Range(16.0f, 32.0f);
        arm_direction = !arm_direction;
    } else if (arm_mode == 1 && arm_timer < 0) {
        arm_mode = 0;
        arm_timer = Random::Range(2.0f, 5.0f);
    } else if (arm_mode == 1) {
        // At 60 degrees per second, a swing of 16 to 32 s covers roughly 960 to 1920 degrees.
        arm_rot += (arm_direction ? 60 : -60) * dt;
    }
    arme->transform().SetLocalEulerAngles({arm_rot, 0, 0});
    // The gondola hangs under the arm, so the arm's angle is subtracted to leave only the rocking.
    // With the arm at 90 and the sine at 1, the local angle is -45 and the total 45.
    gondel->transform().SetLocalEulerAngles({45 * std::sin(gondel_sin) - arm_rot, 0, 0});
    gondel_sin += 5 * dt;
}

void LoopingVehicles::Find(const Component& ride, const char* rideName, const std::vector<std::string>& names,
                           const std::vector<std::string>& leadIns) {
    for (size_t n = 0; n < names.size(); ++n) {
        Transform* child = ride.transform().Find(names[n]);
        Animation* anim = child ? child->entity().GetComponent<Animation>() : nullptr;
        if (!anim) {
            Log::Warningf("{} on {}: no vehicle \"{}\" with an Animation; the others run", rideName,
                          ride.entity().name, names[n]);
            continue;
        }
        // Lead-ins are paired by position in the name list, so a missing vehicle does not shift
        // those of the others. Names beyond the lead-in list get an empty one.
        vehicles.push_back({&child->entity(), anim, n < leadIns.size() ? leadIns[n] : std::string()});
    }
}

// Has to run before Update, which would find nothing playing and go straight to the loop.
void LoopingVehicles::Start(const std::string& loop) {
    for (Vehicle& v : vehicles) {
        if (!v.anim) continue;
        // A vehicle whose clip will not play is marked waiting and is not tried again.
        if (!v.anim->Play(v.leadIn.empty() ? loop : v.leadIn)) v.waiting = true;
    }
}

void LoopingVehicles::Update(const std::string& loop) {
    for (Vehicle& v : vehicles) {
        if (v.waiting || !v.anim) continue;
        Animation& a = *v.anim;
        bool leadIn = !v.leadIn.empty() && a.IsPlaying(v.leadIn);
        // Also restarts the loop clip whenever it has run out, so the clip need not repeat by
        // itself.
        if (!leadIn && !a.IsPlaying(loop) && !a.Play(loop)) v.waiting = true;
    }
}

namespace {
std::vector<std::string> Numbered(const char* stem, int count) {
    std::vector<std::string> out;
    for (int n = 1; n <= count; ++n) out.push_back(stem + std::to_string(n));
    return out;
}
}  // namespace

void RideWasserbahn::Awake() {
    ride_.Find(*this, "RideWasserbahn", Numbered("wasserbahn_boot", 6), Numbered("init", 5));
}

void RideWildeMaus::Awake() {
    ride_.Find(*this, "RideWildeMaus", Numbered("wilde_maus_wagen", 7), Numbered("fahren_init", 7));
}

void Blimp::Update() {
    prop1->SetActive(!engenOn);
    prop2->SetActive(!engenOn);
    prop1Blured->SetActive(engenOn);
    prop2Blured->SetActive(engenOn);
    if (!engenOn) return;
    // 1000 degrees per second, or 20 degrees in a 0.02 s frame.
    float turn = 1000 * Time::DeltaTime();
    prop1Blured->transform().Rotate(Vector3(1, 0, 0), turn, Space::Self);
    prop2Blured->transform().Rotate(Vector3(1, 0, 0), turn, Space::Self);
}

}  // namespace park
