/*
 * Moves scenery a little each frame. Banner waves, light levels and the flip-book's frame index
 * are computed from the clock, while rotation and forward motion add up frame time steps. The
 * camera runs as nested routines instead, one leg awaited after the other. Wisps depend on the
 * manager's Awake having set the singleton: its Start spawns them at portals, and a running wisp
 * then tests in Update whether its agent has arrived and, if so, asks the manager for portals
 * again.
 */
#include "world/decoration/Wqd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"
#include "engine/render/Material.h"

namespace Wrenhollow::Gravemoss {

REGISTER(Wqd_Banner_Movement);
REGISTER(Wqd_CameraMovement);
REGISTER(Wqd_FlickeringLight);
REGISTER(Wqd_LightBounce);
REGISTER(Wqd_RotateableObject);
REGISTER(Wqd_SimpleForwardMovement);

// The unnamed argument only selects the overload for this enum; its value is not read.
const std::vector<std::pair<std::string, ROTATION_AXIS>>& EnumNames(ROTATION_AXIS) {
    static const std::vector<std::pair<std::string, ROTATION_AXIS>> n = {
        {"X", ROTATION_AXIS::X}, {"Y", ROTATION_AXIS::Y}, {"Z", ROTATION_AXIS::Z}};
    return n;
}

void Wqd_Banner_Movement::Awake() {
    MeshFilter& filter = *Ref<MeshFilter>(GetComponent<MeshFilter>());
    if (!filter.mesh) throw MissingReferenceError("the mesh filter has no mesh");
    // Our own copy, so that banners sharing a mesh wave apart.
    mesh = std::make_shared<Mesh>(*filter.mesh);
    filter.mesh = mesh;
    // Rest positions already filled in by the scene data are kept; the mesh supplies them only
    // when the list is empty.
    if (baseHeight.empty()) baseHeight.assign(mesh->vertices().begin(), mesh->vertices().end());
}

void Wqd_Banner_Movement::Update() {
    if (!mesh) return;  // Start found no mesh to move, and said so
    // The draws depend on the rest positions and the offset only: made again when those change.
    if (noiseOffset != drawnOffset_ || drawnBase_.size() != baseHeight.size() ||
        !std::equal(baseHeight.begin(), baseHeight.end(), drawnBase_.begin())) {
        drawnOffset_ = noiseOffset;
        drawnBase_.assign(baseHeight.begin(), baseHeight.end());
        draws_.resize(baseHeight.size());
        for (size_t i = 0; i < baseHeight.size(); ++i) {
            const Vector3 b = baseHeight[i];
            // Fixed per vertex, from a generator of our own: the process-wide one is left as it was.
            const float sx = b.x + noiseOffset, sz = b.z + noiseOffset;
            // The seed depends on x and z alone, so vertices differing only in y move together.
            // With offset 20, a vertex at x 1, z 2 gives 21 * 21 + 22 * 22 = 925.
            RandomGenerator vertexRandom(int(sx * sx + sz * sz));
            const float r1 = vertexRandom.Value();
            const float r2 = vertexRandom.Value();
            draws_[i] = Vector2(std::cos(r1), std::sin(r2));
        }
    }
    const float time = Time::SinceStart();
    vertices.resize(baseHeight.size());
    for (size_t i = 0; i < baseHeight.size(); ++i) {
        const Vector3 b = baseHeight[i];
        // waveLength multiplies the position, so a larger value packs the crests closer: at 1 they
        // lie 2 pi, about 6.28 units, apart along x.
        const float f = std::sin(time * speed + b.x * waveLength + b.z * waveLength);
        // A sine of the whole product, not scaled by waveHeight: with randomHeight 0.2 it stays
        // within about 0.2 either way, and no setting takes it past 1.
        const float m = std::sin(draws_[i].x * randomHeight * std::cos(time * randomSpeed * draws_[i].y));
        // Built from the rest position each frame, so displacement never accumulates; only z
        // moves.
        vertices[i] = Vector3(b.x, b.y, b.z + f * waveHeight + m);
    }
    Mesh& own = *mesh;
    own.SetVertices(vertices);
    own.RecalculateNormals();
}

void Wqd_CameraMovement::Start() {
    // Replaces any startPostion from the scene data; the return leg ends here.
    startPostion = transform().Position();
    StartRoutine(Glide(), "Glide");
}

Routine Wqd_CameraMovement::Glide() {
    for (;;) {
        co_await MoveCamera(startPostion, targePosition);
        co_await MoveCamera(targePosition, startPostion);
    }
}

// Both ends are copied when the leg begins, so a change to targePosition during a leg counts from
// the next one.
Routine Wqd_CameraMovement::MoveCamera(Vector3 from, Vector3 to) {
    // No time for the leg: the camera is at its end at once.
    if (!(duration > 0)) {
        transform().SetPosition(to);
        // Glide loops without a pause of its own; without this wait a zero duration would spin for
        // ever inside one frame.
        co_await NextFrame{};
        co_return;
    }
    const float rate = 1.0f / duration;
    float i = 0;
    while (i < 1) {
        i += Time::DeltaTime() * rate;
        // The clamp makes the last step land exactly on the end. With duration 25 the rate is
        // 0.04, so a 0.02 s frame advances i by 0.0008 and a leg takes about 1250 frames.
        transform().SetPosition(Vector3::Lerp(from, to, std::min(i, 1.0f)));
        co_await NextFrame{};
    }
}

void Wqd_FlickeringLight::Awake() { light = GetComponent<Light>(); }
void Wqd_FlickeringLight::OnEnable() { activatedTime = Time::SinceStart(); }

void Wqd_FlickeringLight::Update() {
    // Counted from the last enabling, so the curve restarts at 0 each time. Speed 2 runs through
    // the default curve in half a second.
    const float along = speed * (Time::SinceStart() - activatedTime);
    light->intensity = lightIntenstityCurve.Evaluate(along) * intensityToReach;
}

void Wqd_LightBounce::Awake() {
    light = GetComponent<Light>();
    // Has to be read before the first Update, which overwrites the intensity with a dimmed value.
    if (light) maxLightIntenstity = light->intensity;
}
void Wqd_LightBounce::OnEnable() { activatedTime = Time::SinceStart(); }

void Wqd_LightBounce::Update() {
    // A pulse of no length stays full.
    if (!(duration > 0)) {
        light->intensity = maxLightIntenstity;
        return;
    }
    // One full cosine turn per duration: with duration 2 the light is full at 0 s, half at 0.5 s,
    // dark at 1 s and full again at 2 s.
    const float phase = (Time::SinceStart() - activatedTime) / duration * 2 * Mathf::PI;
    light->intensity = (std::cos(phase) * 0.5f + 0.5f) * maxLightIntenstity;
}

void Wqd_RotateableObject::Start() {
    if (randomSpeed) {
        const float s = rotationSpeed;
        // A speed of 60 becomes one between 40 and 80. The result replaces the field, so Update
        // needs just one signed speed.
        rotationSpeed = Random::Range(s - s / 3, s + s / 3);
    }
    if (randomDirection && Random::Range(0, 2) == 1) rotationSpeed = -rotationSpeed;
}

void Wqd_RotateableObject::Update() {
    // Indexed by the enum's value, so the order must stay that of ROTATION_AXIS: X, Y, Z.
    static const Vector3 axes[] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    transform().Rotate(axes[int(rotationAxis)], rotationSpeed * Time::DeltaTime(), Space::Self);
}

void Wqd_SimpleForwardMovement::Update() {
    transform().Translate(Vector3::Forward() * speed_ * Time::DeltaTime(), Space::Self);
}

}  // namespace Wrenhollow::Gravemoss

namespace Wrenhollow {

REGISTER(Wqd_TextureAnimator);
REGISTER(Wqd_WispsManager);
REGISTER(Wqd_WispBehaviour);

void Wqd_TextureAnimator::Start() {
    if (uvTileX < 1 || uvTileY < 1) {
        Log::Errorf("Wqd_TextureAnimator on {}: the sheet needs at least 1 tile each way (it has {} x {}); the "
                    "animation is off",
                    entity().Path(), uvTileX, uvTileY);
        SetEnabled(false);
        return;
    }
    // The share of the sheet one tile covers: 4 x 2 tiles give 0.25 x 0.5.
    size = Vector2(1.0f / float(uvTileX), 1.0f / float(uvTileY));
    myRenderer = GetComponent<Renderer>();
    if (!myRenderer) {
        SetEnabled(false);
        return;
    }
    std::shared_ptr<Material> m = myRenderer->GetMaterial();
    if (!m) return;
    m->SetTextureScale("_MainTex", size);
    if (isNormalMapAnimated) m->SetTextureScale("_BumpMap", size);
}

void Wqd_TextureAnimator::Update() {
    // Tested again because the counts may change, or the component be enabled again, after Start;
    // a zero count would divide by zero below.
    if (uvTileX < 1 || uvTileY < 1) return;
    // In 64 bits: a sheet of many tiles or a huge rate must not overflow the frame count.
    const double frame = double(Time::SinceSceneLoad()) * double(fpsNumber);
    // Keeps the cast below within the 64-bit range, and also turns away NaN, for which the
    // comparison is false.
    if (!(std::fabs(frame) < 9e18)) return;
    const int index = int(int64_t(frame) % (int64_t(uvTileX) * int64_t(uvTileY)));
    // The index only tells when to step; the tile comes from indexX and indexY. A frame that skips
    // several indices therefore still advances one tile.
    if (index == lastIndex) return;
    // Taken before the step below. On a 4 x 2 sheet, indexX 0 and indexY 1 give (0, 0.5), and the
    // next tile (0.25, 0.5). With a single row indexY stays 1, which keeps the vertical offset at
    // 0.
    const Vector2 offset(indexX * size.x, 1 - size.y * indexY);
    indexX += 1;
    if (indexX == float(uvTileX)) {
        indexX = 0;
        if (uvTileY != 1) {
            indexY += 1;
            if (indexY == float(uvTileY)) indexY = 0;
        }
    }
    std::shared_ptr<Material> m = myRenderer->GetMaterial();
    if (m) {
        m->SetTextureOffset("_MainTex", offset);
        m->SetTextureOffset("_BumpMap", offset);
    }
    lastIndex = index;
}

void Wqd_WispsManager::Awake() {
    if (singleton && singleton.Get() != this) {
        // The object is gone when this call returns, so no member may be touched afterwards.
        DestroyImmediate(&entity());
        return;
    }
    singleton = this;
}

// Rebuilt on each call, so edits to the portal list count at once. A list of A, A, an empty slot
// and B yields A, B, in list order.
std::vector<Transform*> Wqd_WispsManager::Distinct() const {
    std::vector<Transform*> out;
    for (const Ref<Transform>& p : portals)
        if (Transform* t = p.Get(); t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

int Wqd_WispsManager::DistinctPortalCount() const { return int(Distinct().size()); }

void Wqd_WispsManager::Start() {
    if (DistinctPortalCount() < 2) return;
    if (!wispPrefab) {
        Log::Error("Please set the wisp prefab.");
        return;
    }
    for (int i = 0; i < numberOfWispsToBeSpawned; ++i)
        Instantiate(wispPrefab->entity(), GetRandomPortalTransform()->Position(), Quaternion::Identity());
}

Transform* Wqd_WispsManager::GetRandomPortalTransform() {
    const std::vector<Transform*> all = Distinct();
    if (all.empty()) throw MissingReferenceError("Wqd_WispsManager has no portal");
    return all[size_t(Random::Range(0, int(all.size())))];
}

Transform* Wqd_WispsManager::RandomPortalOtherThan(const Transform* besides) {
    std::vector<Transform*> others = Distinct();
    // Null removes nothing, since Distinct holds no nulls; a wisp with no portal behind it can
    // draw any of them.
    std::erase(others, besides);
    if (others.empty()) return GetRandomPortalTransform();
    return others[size_t(Random::Range(0, int(others.size())))];
}

void Wqd_WispBehaviour::Awake() {
    // The agent of the wisp's own object, whether or not the scene data set one.
    if (auto* own = GetComponent<NavMeshAgent>()) navMeshAgent = own;
}

void Wqd_WispBehaviour::Start() {
    Wqd_WispsManager* manager = Wqd_WispsManager::singleton.Get();
    if (!manager || manager->DistinctPortalCount() < 2) {
        Log::Error("You can't play with a wisp if there is not a wisp manager and it has at least 2 portals.");
        return;
    }
    if (!navMeshAgent) {
        Log::Errorf("Wqd_WispBehaviour on {}: no navigation agent; the wisp stays where it is", entity().Path());
        return;
    }
    // Set only after both checks passed; Update relies on it before using the agent.
    running_ = true;
    SetNewTarget(false);
}

void Wqd_WispBehaviour::Update() {
    if (!running_) return;
    if (navMeshAgent->remainingDistance() <= minDistanceToTarget) SetNewTarget(true);
}

// Needs a live manager and an agent, which Start has checked before its own call.
// lastPortalVisited holds the portal being headed for, so on arrival it is the one just reached,
// and both draws leave it out.
void Wqd_WispBehaviour::SetNewTarget(bool teleport) {
    Wqd_WispsManager& manager = *Wqd_WispsManager::singleton;
    NavMeshAgent& agent = *navMeshAgent;
    if (manager.randomizeWispSpeed) agent.speed = Random::Range(manager.minWispSpeed, manager.maxWispSpeed);
    if (teleport) {
        Transform* at = manager.RandomPortalOtherThan(lastPortalVisited.Get());
        // Where the agent refuses the warp, the transform is set directly, so the wisp still
        // leaves the portal it reached.
        if (!agent.Warp(at->Position())) transform().SetPosition(at->Position());
        ++teleportCount;
    }
    Transform* next = manager.RandomPortalOtherThan(lastPortalVisited.Get());
    lastPortalVisited = next;
    agent.SetDestination(next->Position());
}

}  // namespace Wrenhollow
