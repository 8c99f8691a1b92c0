#pragma once
// The space-scene package's shared utilities: ease curves, a signed power, Catmull-Rom
// interpolation, frame-rate independent damping, a stack of saved generator states for
// reproducible seeded draws, and creation shortcuts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Texture.h"

namespace park {
using namespace engine;

struct VyxEase {
    // An int, so that values outside the table are kept (and evaluate to t).
    enum Type : int {
        Linear = 0,
        Smoothstep = 1,
        Sinusoidial = 2,
        Quadratic = 3,
        Circular = 4,
        Cubic = 5,
        Quartic = 6,
        Quintic = 7,
        Exponential = 8,
    };
    static float Evaluate(Type type, float t);
};
const std::vector<std::pair<std::string, VyxEase::Type>>& EnumNames(VyxEase::Type);

class VyxHelper {
public:
    static constexpr int QuadsPerMesh = 16250;

    static float Pow(float a, float p);
    static float HermiteInterpolate(float a, float b, float c, float d, float t);
    static float DampenFactor(float dampening, float elapsed);
    static float Dampen(float current, float target, float dampening, float elapsed);
    static float Dampen(float current, float target, float dampening, float elapsed, float minStep);
    static Vector3 Dampen3(Vector3 current, Vector3 target, float dampening, float elapsed, float minStep);

    static void BeginRandomSeed(int newSeed);
    static void BeginRandomSeed(int newSeed, int64_t x, int64_t y, int64_t z);
    // Restores the state saved last; with nothing saved, one line and the generator is untouched.
    static void EndRandomSeed();
    static int SavedSeedCount() { return int(seedStates().size()); }
    // The seed BeginRandomSeed(newSeed, x, y, z) reseeds with.
    static int CombineSeed(int newSeed, int64_t x, int64_t y, int64_t z);

    // Uniform in [0, 1) from the process-wide generator, one draw (Random::Value can return 1).
    static float Value01();
    static bool Enabled(const Behaviour* b);
    static std::shared_ptr<Texture2D> CreateTempTexture2D(const std::string& name, int width, int height,
                                                          TextureFormat format, bool mips, bool linear);
    // A new object parented without keeping its world pose; `flag` has no effect.
    static Entity* CreateGameObject(const std::string& name, int layer, Transform* parent, Vector3 localPosition,
                                    Quaternion localRotation, Vector3 localScale, bool flag = false);
    // A pooled object taken back into use: renamed, placed at the parent's origin and woken.
    static void ReuseGameObject(Entity& e, const std::string& name, int layer, Transform* parent);
    // A sleeper from `pool` taken back into use, or else a new object with the `With` components
    // and a T.
    template <class T, class... With>
    static T* TakeOrCreate(ComponentPool<T>& pool, const std::string& name, int layer, Transform* parent) {
        if (T* t = pool.Take()) {
            ReuseGameObject(t->entity(), name, layer, parent);
            return t;
        }
        Entity* e = CreateGameObject(name, layer, parent, Vector3::Zero(), Quaternion::Identity(), Vector3::One());
        (e->AddComponent<With>(), ...);
        return e->AddComponent<T>();
    }

private:
    static std::vector<RandomState>& seedStates();
};

// Begins a seeded run of draws and ends it on every way out of the scope, errors included, so
// the process-wide generator is never left on a seed of ours.
class VyxSeedScope {
public:
    explicit VyxSeedScope(int seed) { VyxHelper::BeginRandomSeed(seed); }
    VyxSeedScope(int seed, int64_t x, int64_t y, int64_t z) { VyxHelper::BeginRandomSeed(seed, x, y, z); }
    ~VyxSeedScope() { VyxHelper::EndRandomSeed(); }
    VyxSeedScope(const VyxSeedScope&) = delete;
    VyxSeedScope& operator=(const VyxSeedScope&) = delete;
};

}  // namespace park
