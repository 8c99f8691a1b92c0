/*
 * Implements the curves, damping, seeding and object set-up that the rest of the package shares.
 * The maths functions are pure, while the seeding ones work on the process-wide generator: each
 * begin pushes its state on one stack and each end pops it, so seeded runs may nest but must end
 * in reverse order.
 */
#include "world/terrain/VyxHelper.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace park {

// The unnamed parameter just selects this overload by its enum type; its value is not read.
const std::vector<std::pair<std::string, VyxEase::Type>>& EnumNames(VyxEase::Type) {
    static const std::vector<std::pair<std::string, VyxEase::Type>> v{
        {"Linear", VyxEase::Linear},       {"Smoothstep", VyxEase::Smoothstep}, {"Sinusoidial", VyxEase::Sinusoidial},
        {"Quadratic", VyxEase::Quadratic}, {"Circular", VyxEase::Circular},     {"Cubic", VyxEase::Cubic},
        {"Quartic", VyxEase::Quartic},     {"Quintic", VyxEase::Quintic},       {"Exponential", VyxEase::Exponential}};
    return v;
}

float VyxEase::Evaluate(Type type, float t) {
    switch (type) {
    case Linear: return t;
    case Smoothstep: return t * t * (3 - 2 * t);
    case Sinusoidial: return std::sin(t * Mathf::PI / 2);
    case Quadratic: return t * (2 - t);
    case Circular: return std::sqrt(1 - (t - 1) * (t - 1));
    case Cubic: return (t - 1) * (t - 1) * (t - 1) + 1;
    case Quartic: return 1 - (t - 1) * (t - 1) * (t - 1) * (t - 1);
    case Quintic: return (t - 1) * (t - 1) * (t - 1) * (t - 1) * (t - 1) + 1;
    // Ends just short of 1: at t = 1 it gives 1 - 1/1024.
    case Exponential: return 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

float VyxHelper::Pow(float a, float p) { return p >= 0 ? std::pow(a, p) : 1 - std::pow(1 - a, -p); }

// Runs from b at t = 0 to c at t = 1; a and d only set the end slopes, (c - a) / 2 and (d - b) /
// 2, so neighbouring segments join without a kink.
float VyxHelper::HermiteInterpolate(float a, float b, float c, float d, float t) {
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
    return h00 * b + h10 * (c - a) / 2 + h01 * c + h11 * (d - b) / 2;
}

// The share of the remaining distance to cover. Two steps of half the time leave the same
// remainder as one full step, because the exponentials multiply.
float VyxHelper::DampenFactor(float dampening, float elapsed) { return 1 - std::exp(-dampening * elapsed); }

float VyxHelper::Dampen(float current, float target, float dampening, float elapsed) {
    return current + (target - current) * DampenFactor(dampening, elapsed);
}

float VyxHelper::Dampen(float current, float target, float dampening, float elapsed, float minStep) {
    // minStep is in units per second. The exponential part alone only approaches the target; this
    // linear step lets it arrive.
    current = Mathf::MoveTowards(current, target, minStep * elapsed);
    return Dampen(current, target, dampening, elapsed);
}

Vector3 VyxHelper::Dampen3(Vector3 current, Vector3 target, float dampening, float elapsed, float minStep) {
    current = Vector3::MoveTowards(current, target, minStep * elapsed);
    return current + (target - current) * DampenFactor(dampening, elapsed);
}

std::vector<RandomState>& VyxHelper::seedStates() {
    static std::vector<RandomState> states;
    return states;
}

void VyxHelper::BeginRandomSeed(int newSeed) {
    // Saved before the reseed, or the state to return to would be lost.
    seedStates().push_back(Random::GetState());
    Random::InitState(newSeed);
}

int VyxHelper::CombineSeed(int newSeed, int64_t x, int64_t y, int64_t z) {
    // Shifts of negative values in two's complement, done on unsigned to stay defined.
    auto shl = [](int64_t v, int n) { return int64_t(uint64_t(v) << n); };
    int64_t s = int64_t(newSeed) ^ shl(x, 8) ^ shl(y, 16) ^ shl(z, 24);
    // The remainder fits an int and keeps the sign of s, so seeds can be negative. Seed 5 at cell
    // (1, 0, 0) gives 5 ^ 256 = 261.
    return int(s % 2147483647);
}

void VyxHelper::BeginRandomSeed(int newSeed, int64_t x, int64_t y, int64_t z) {
    BeginRandomSeed(CombineSeed(newSeed, x, y, z));
}

void VyxHelper::EndRandomSeed() {
    auto& states = seedStates();
    if (states.empty()) {
        Log::Error("VyxHelper.EndRandomSeed: no seeded state was begun; the generator is left as it is");
        return;
    }
    Random::SetState(states.back());
    states.pop_back();
}

// The low 23 bits over 2^23: the largest result, 8388607 / 8388608, is exact in a float and so
// never rounds up to 1.
float VyxHelper::Value01() { return float(Random::Global().NextUInt() & 0x7FFFFFu) / 8388608.0f; }

bool VyxHelper::Enabled(const Behaviour* b) {
    return b && !b->IsDestroying() && b->Enabled() && b->entity().ActiveInHierarchy();
}

std::shared_ptr<Texture2D> VyxHelper::CreateTempTexture2D(const std::string& name, int width, int height,
                                                          TextureFormat format, bool mips, bool linear) {
    auto t = std::make_shared<Texture2D>(width, height, format, mips);
    t->name = name;
    t->linear = linear;
    return t;
}

Entity* VyxHelper::CreateGameObject(const std::string& name, int layer, Transform* parent, Vector3 localPosition,
                                    Quaternion localRotation, Vector3 localScale, bool) {
    World& w = World::Current();
    Scene* scene = parent ? parent->entity().GetScene() : nullptr;
    Entity* e = w.CreateEntity(name, scene);
    e->SetLayer(layer);
    if (parent) e->transform().SetParent(parent, false);
    e->transform().SetLocalPosition(localPosition);
    e->transform().SetLocalRotation(localRotation);
    e->transform().SetLocalScale(localScale);
    return e;
}

void VyxHelper::ReuseGameObject(Entity& e, const std::string& name, int layer, Transform* parent) {
    e.name = name;
    e.SetLayer(layer);
    e.transform().SetParent(parent, false);
    e.transform().SetLocalPosition(Vector3::Zero());
    e.transform().SetLocalRotation(Quaternion::Identity());
    e.transform().SetLocalScale(Vector3::One());
    // Activated last, so that whatever runs on waking finds the new name, parent and pose.
    e.SetActive(true);
}

}  // namespace park
