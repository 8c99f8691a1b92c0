/*
 * Sets the scene's fog, changes the view and sound when the diver crosses the water level, and
 * drives a particle cloud, a grid mesh and fish animation. SubmergedEffect compares its own height
 * with a level read at start and switches looks once per crossing. It shares the global
 * RenderSettings with the fog switches: the fog found there at start is what it puts back on
 * surfacing. It reaches the cloud only through the particle system, stopping and clearing it above
 * water and playing it below, and WaterParticles refills it while it plays.
 */
#include "world/water/Water.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(FogControl);
REGISTER(FogControlDay);
REGISTER(FogControlNight);
REGISTER(SubmergedEffect);
REGISTER(WaterParticles);
REGISTER(FennickGenerator);
REGISTER(Fish);
REGISTER(HeadAnchor);

void FogControl::Start() {
    RenderSettings::fogColor = Color(0, 1, 0, 1);
    RenderSettings::fog = true;
    RenderSettings::fogEndDistance = 30;
}
// Changes the end distance alone. SubmergedEffect neither saves nor restores that value, so a
// switch between day and night survives a dive.
void FogControlDay::OnEnable() { RenderSettings::fogEndDistance = 80; }
void FogControlNight::OnEnable() { RenderSettings::fogEndDistance = 30; }

namespace {
AudioSource* SourceOfTagged(const char* tag) {
    Entity* e = FindWithTag(tag);
    return e ? e->GetComponent<AudioSource>() : nullptr;
}
void SetFlares(bool on) {
    for (LensFlare* f : FindObjectsOfType<LensFlare>(true)) f->SetEnabled(on);
}
}  // namespace

// Looked up afresh on each call and null when the entity or its component is absent, so callers
// test the result.
ParticleSystem* SubmergedEffect::Particles() const {
    return WaterParticles ? WaterParticles->GetComponent<ParticleSystem>() : nullptr;
}

void SubmergedEffect::Start() {
    if (ParticleSystem* ps = Particles()) ps->emission.enabled = true;
    underWaterColor = Color(0.1254902f, 0.45490196f, 0.6509804f, 1);
    Player = FindWithTag("Player");
    if (Caustics) Caustics->SetEnabled(false);
    // False lets the first Update at or above the level run AboveWater and set the surface look.
    checkedIfAboveWater = false;
    underWaterVisiblity = 0.04f;
    m_AudioSource = waterBodyUnder ? waterBodyUnder->GetComponent<AudioSource>() : nullptr;
    m_JumpInWaterAudioSource = SourceOfTagged("JumpInWater");
    m_JumpOutOfWaterAudioSource = SourceOfTagged("JumpOutOfWater");
    if (Camera* cam = Camera::Main()) cam->nearClipPlane = 0.1f;
    waterHeight = waterBody ? waterBody->transform().Position().y : 0;
    if (!waterBody) Log::Errorf("SubmergedEffect on '{}' has no waterBody: the water level is 0", entity().Path());
    // These three must be read before the first AboveWater, which writes them back to
    // RenderSettings.
    aboveWaterFogMode = RenderSettings::fog;
    aboveWaterColor = RenderSettings::fogColor;
    aboveWaterVisiblity = RenderSettings::fogDensity;
}

void SubmergedEffect::Update() {
    const float y = transform().Position().y;
    // The two tests are exact opposites and the flag remembers the side, so each crossing acts
    // once. At a level of 10, a height of 10 counts as above and 9.9 as under.
    if (waterHeight <= y && !checkedIfAboveWater) {
        checkedIfAboveWater = true;
        AboveWater();
        SetFlares(true);
    }
    if (waterHeight > y && checkedIfAboveWater) {
        checkedIfAboveWater = false;
        UnderWater();
        SetFlares(false);
    }
}

void SubmergedEffect::AboveWater() {
    if (waterBody) waterBody->SetActive(true);
    if (waterBodyUnder) waterBodyUnder->SetActive(false);
    if (m_AudioSource) m_AudioSource->Stop();
    if (m_JumpOutOfWaterAudioSource) m_JumpOutOfWaterAudioSource->Play();
    if (Player) Player->SendMessage("outOfWater", {}, SendOptions::DontRequireReceiver);
    // Also the cloud WaterParticles put round the diver at start, which is not playing yet.
    if (ParticleSystem* ps = Particles()) ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    RenderSettings::fog = aboveWaterFogMode;
    RenderSettings::fogColor = aboveWaterColor;
    RenderSettings::fogDensity = aboveWaterVisiblity;
    if (Caustics) Caustics->SetEnabled(false);
    // Null when no dive has changed a camera, as on the first call after start; the default
    // clearing values are then not forced on it.
    if (clearedCamera_) {
        clearedCamera_->clearFlags = aboveWaterClearFlags_;
        clearedCamera_->backgroundColor = aboveWaterBackground_;
    }
    clearedCamera_ = nullptr;
}

void SubmergedEffect::UnderWater() {
    if (waterBody) waterBody->SetActive(false);
    if (waterBodyUnder) waterBodyUnder->SetActive(true);
    if (m_JumpInWaterAudioSource) m_JumpInWaterAudioSource->Play();
    if (m_AudioSource) m_AudioSource->Play();
    // The underwater colour and density show only where the scene's fog is on.
    RenderSettings::fog = aboveWaterFogMode;
    RenderSettings::fogColor = underWaterColor;
    RenderSettings::fogDensity = underWaterVisiblity;
    // The camera itself is remembered along with its clearing, so surfacing restores this one even
    // if another has become the main camera meanwhile.
    if (Camera* cam = Camera::Main(); cam && aboveWaterFogMode) {
        clearedCamera_ = cam;
        aboveWaterClearFlags_ = cam->clearFlags;
        aboveWaterBackground_ = cam->backgroundColor;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = underWaterColor;
    }
    if (Caustics) Caustics->SetEnabled(true);
    if (Player) Player->SendMessage("inWater", {}, SendOptions::DontRequireReceiver);
    if (ParticleSystem* ps = Particles(); ps && !ps->isPlaying()) ps->Play();
}

Vector3 WaterParticles::RandomVelocity() const {
    float x = Random::Range(minParticleSpeed, maxParticleSpeed) * speedMultiplier;
    float y = Random::Range(minParticleSpeed, maxParticleSpeed) * speedMultiplier;
    float z = Random::Range(minParticleSpeed, maxParticleSpeed) * speedMultiplier;
    return {x, y, z};
}

float WaterParticles::RandomSize() const { return Random::Range(minParticleSize, maxParticleSize) * sizeMultiplier; }

void WaterParticles::Start() {
    _Transform = &transform();
    _ParticleSystem = GetComponent<ParticleSystem>();
    // Worked out once: the defaults give 40 * 0.5 = 20 for both distances. Changing range later
    // moves the recycling limit in Update but not these.
    _distanceToMove = range * distanceMove;
    _distanceToFade = range * distanceFade;
    if (!_ParticleSystem) {
        Log::Errorf("WaterParticles on '{}' has no particle system", entity().Path());
        return;
    }
    EmitAround(_Transform->Position(), maxParticles);
}

void WaterParticles::EmitAround(const Vector3& origin, int count) {
    for (int i = 0; i < count; ++i) {
        EmitParams p;
        p.position = origin + Random::InsideUnitSphere() * _distanceToMove;
        // Particles never die of age, so Update recycles distant ones by moving them instead of
        // emitting more.
        p.startLifetime = std::numeric_limits<float>::infinity();
        p.velocity = RandomVelocity();
        p.startSize = RandomSize();
        _ParticleSystem->Emit(p, 1);
    }
}

void WaterParticles::Update() {
    if (!_ParticleSystem) return;
    const Vector3 origin = _Transform->Position();
    // Surfacing clears the cloud; the next dive fills it again round the diver (no more than the
    // system holds, so no random numbers go on particles it would drop).
    const int wanted = std::min(maxParticles, _ParticleSystem->main.maxParticles);
    // Topping up comes before the copy below, so new particles are faded in the same frame. With
    // 4000 wanted, a system limit of 1000 and a cleared cloud, 1000 are emitted. The playing test
    // keeps the cloud empty above water.
    if (_ParticleSystem->isPlaying() && _ParticleSystem->particleCount() < wanted)
        EmitAround(origin, wanted - _ParticleSystem->particleCount());
    scratch_.resize(size_t(_ParticleSystem->particleCount()));
    int n = _ParticleSystem->GetParticles(scratch_);
    for (int i = 0; i < n; ++i) {
        Particle& p = scratch_[size_t(i)];
        float d = Vector3::Distance(p.position, origin);
        // With the defaults, a particle 41 away returns to a random point on the sphere of radius
        // 20. The distance is measured again because the fade below uses it.
        if (d > range) {
            p.position = origin + Random::OnUnitSphere() * _distanceToMove;
            d = Vector3::Distance(p.position, origin);
            p.velocity = RandomVelocity();
            p.startSize = RandomSize();
        }
        if (fadeParticles) {
            // Equal distances (the defaults) make every particle beyond them clear, not NaN.
            float span = _distanceToMove - _distanceToFade;
            float alpha = 1;
            // With fading from 10 and a move distance of 20, a particle at 15 gets 1 - 5 / 10 =
            // 0.5.
            if (d > _distanceToFade) alpha = span != 0 ? Mathf::Clamp01(1 - (d - _distanceToFade) / span) : 0;
            p.startColor.a = alpha;
        }
    }
    // The loop edits a copy, which takes effect only when written back here.
    _ParticleSystem->SetParticles(scratch_, n);
}

void FennickGenerator::Awake() {
    mesh = std::make_shared<Mesh>();
    mesh->name = "FennickInstance";
    auto* filter = GetComponent<MeshFilter>();
    if (filter) filter->mesh = mesh;
    else Log::Errorf("FennickGenerator on '{}' has no mesh filter", entity().Path());
    if (xSize < 1 || ySize < 1) {
        Log::Errorf("FennickGenerator on '{}': the grid is {} by {} cells, at least 1 by 1 is needed; no mesh is made",
                    entity().Path(), xSize, ySize);
        vertices.clear();
        return;
    }
    // A row has one more vertex than cells: 2 by 1 cells give w = 3 and 6 vertices.
    const int w = xSize + 1;
    vertices.resize(size_t(w) * size_t(ySize + 1));
    std::vector<Vector2> uv(vertices.size());
    std::vector<Vector4> tangents(vertices.size(), Vector4(1, 0, 0, -1));
    for (int i = 0; i <= ySize; ++i)
        for (int j = 0; j <= xSize; ++j) {
            // Rows run along x, so adding w gives the same x one row further in z; the triangle
            // loop relies on this.
            size_t v = size_t(i) * size_t(w) + size_t(j);
            vertices[v] = Vector3(float(j), 0, float(i));
            uv[v] = Vector2(float(j) / float(xSize), float(i) / float(ySize));
        }
    std::vector<int> triangles;
    triangles.reserve(size_t(xSize) * size_t(ySize) * 6);
    for (int i = 0; i < ySize; ++i)
        for (int j = 0; j < xSize; ++j) {
            int v = i * w + j;
            // Two triangles per cell, wound the same way so the sheet faces one side. With w = 3
            // the first cell gives 0, 3, 1 and 1, 3, 4.
            triangles.insert(triangles.end(), {v, v + w, v + 1, v + 1, v + w, v + w + 1});
        }
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, uv);
    mesh->SetTangents(tangents);
    mesh->SetTriangles(triangles);
    // Normals derive from the positions and triangles, so both must be set first.
    mesh->RecalculateNormals();
    transform().SetLocalScale(Vector3(Scale, Scale, Scale));
}

void Fish::Start() {
    // Separate random rates give each fish its own course through the noise, so they don't change
    // speed in step.
    _rand1 = Random::Range(0.5f, 1.5f);
    _rand2 = Random::Range(0.5f, 1.5f);
}

void Fish::Update() {
    const float t = Time::SinceStart();
    const float n = Mathf::PerlinNoise(t * _rand1, t * _rand2);
    if (reverse && pathAnimator) pathAnimator->SetBool("Reversed", true);
    // One noise value drives both speeds, keeping the body's animation six times as fast as the
    // path's: 0.5 gives 0.375 and 2.25.
    if (pathAnimator) pathAnimator->speed = (n + 1) * 0.25f;
    if (fishAnimator) fishAnimator->speed = (n + 1) * 1.5f;
}

void HeadAnchor::Update() {
    // The camera is looked up every frame, so a change of main camera is followed. Rotation is
    // left alone, and without a camera the object stays put.
    if (Camera* cam = Camera::Main()) transform().SetPosition(cam->transform().Position());
}

}  // namespace park
