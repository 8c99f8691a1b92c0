/*
 * Animates textures, particles, a blob shadow and a few showcase effects. The texture animators
 * and the shadow reach their material through OwnMaterial, which throws when the renderer has
 * none. The scrollers and the flip-book work from the time since start alone, while the turbulence
 * adds to its offset every frame. The flip-book and the shadow switch themselves off when Start
 * finds their set-up unusable, and the shadow's LateUpdate depends on the casting point that Start
 * stored.
 */
#include "world/decoration/SurfaceEffects.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"

namespace park {

REGISTER(TexOffset);
REGISTER(BackgroundScroll);
REGISTER(Animated_Texure_birds);
REGISTER(StonePortal_Turbulence);
REGISTER(Shadow);
REGISTER(OnCollisionDust);
REGISTER(SimpleAnimate);
REGISTER(HotelController);
REGISTER(Demo);

namespace {
// The renderer's own copy of its material: what these animators change.
Material& OwnMaterial(const Component& c) {
    std::shared_ptr<Material> m = Ref<Renderer>(c.GetComponent<Renderer>())->GetMaterial();
    // The function returns a reference, which cannot be null, so a missing material has to leave
    // as an exception.
    if (!m) throw MissingReferenceError("the renderer has no material");
    return *m;
}
}  // namespace

void TexOffset::Update() { OwnMaterial(*this).SetTextureOffset("_MainTex", Vector2(0, Time::SinceStart() * scrollSpeed)); }

void BackgroundScroll::Update() {
    const float t = Time::SinceStart();
    // The x offset runs on steadily, while the cosine swings y between -1 and 1, one full swing in
    // about 63 seconds.
    OwnMaterial(*this).SetTextureOffset("_MainTex", Vector2(t * -0.1f, std::cos(t * 0.1f)));
}

void Animated_Texure_birds::Start() {
    if (uvAnimationTileX >= 1 && uvAnimationTileY >= 1) return;
    Log::Errorf("Animated_Texure_birds on {}: the sheet needs at least 1 tile each way (it has {} x {}); the "
                "animation is off",
                entity().Path(), uvAnimationTileX, uvAnimationTileY);
    SetEnabled(false);
}

void Animated_Texure_birds::Update() {
    // The counts are public and may change after Start, and a zero would divide by zero below.
    if (uvAnimationTileX < 1 || uvAnimationTileY < 1) return;
    const int tiles = uvAnimationTileX * uvAnimationTileY;
    // With 6 x 1 tiles at 1 frame per second, 8.5 seconds gives 8 % 6 = 2: column 2, row 0.
    const int index = int(Time::SinceStart() * framesPerSecond) % tiles;
    const int column = index % uvAnimationTileX;
    const int row = index / uvAnimationTileX;
    const Vector2 scale(1.0f / float(uvAnimationTileX), 1.0f / float(uvAnimationTileY));
    Material& m = OwnMaterial(*this);
    m.SetTextureScale("_MainTex", scale);
    // The v coordinate runs upwards but rows count from the top, so the row is subtracted: with 4
    // rows, row 0 starts at 0.75 and row 3 at 0.
    m.SetTextureOffset("_MainTex", Vector2(float(column) * scale.x, 1.0f - scale.y - float(row) * scale.y));
}

void StonePortal_Turbulence::Start() {
    particleSys = GetComponent<ParticleSystem>();
    // A negative limit is raised to 0 before the cast, which would otherwise make it a huge size.
    const size_t most = size_t(std::max(0, particleSys->main.maxParticles));
    if (particleArray.size() < most) particleArray.resize(most);
}

void StonePortal_Turbulence::Update() {
    ParticleSystem& system = *particleSys;
    const int n = particleArray.empty() ? 0 : system.GetParticles(particleArray);
    deltaTime = Time::DeltaTime();
    currentOffset += OffsetSpeed * deltaTime;
    const Vector3 f = Frequency, o = currentOffset;
    // Maps noise between 0 and 1 onto -1 to 1, so the field pushes both ways along an axis.
    auto N = [](float a, float b) { return 2 * Mathf::PerlinNoise(a, b) - 1; };
    for (int i = 0; i < n; ++i) {
        Vector3& p = particleArray[i].position;
        // Each axis is pushed by noise sampled at the other two coordinates, and `p` changes only
        // once all three pushes are known. Frequency divides the position, so larger values give a
        // broader field and no component may be zero.
        const float fx = deltaTime * (GlobalForce.x + Amplitude.x * N(p.z / f.z - o.z, p.y / f.y - o.y));
        const float fy = deltaTime * (GlobalForce.y + Amplitude.y * N(p.x / f.x - o.x, p.z / f.z - o.z));
        const float fz = deltaTime * (GlobalForce.z + Amplitude.z * N(p.y / f.y - o.y, p.x / f.x - o.x));
        p += Vector3(fx, fy, fz) * TurbulenceStrenght;
    }
    // The loop edited the particles in the array, so they take effect only when handed back here.
    system.SetParticles(particleArray, n);
}

void Shadow::Start() {
    if (auto* r = GetComponent<Renderer>()) r->SetEnabled(true);
    Transform* point = transform().Find("Casting Point");
    if (!point) {
        Log::Errorf("Shadow on {}: no child \"Casting Point\"; the shadow stays where it is", entity().Path());
        SetEnabled(false);
        return;
    }
    castingPoint = point;
    // The casting point moves up to the shadow's parent so that it goes on following the caster.
    // This must come before the shadow itself is moved to the root, while Parent() still names the
    // old parent.
    point->SetParent(transform().Parent(), true);
    // The shadow no longer turns with its caster.
    Transform& root = transform().Root();
    // A shadow that is already the root is left where it is, since it cannot be its own parent.
    if (&root != &transform()) transform().SetParent(&root, true);
}

void Shadow::LateUpdate() {
    Transform& point = *castingPoint;
    Transform& self = transform();
    self.SetPosition(point.Position());
    // The ray starts half a unit above the casting point, so ground slightly higher than the point
    // is still found.
    const std::vector<RaycastHit> hits = Physics::RaycastAll(self.Position() + Vector3::Up() * 0.5f, Vector3::Down());
    const std::string& ownRoot = self.Root().entity().name;
    float best = -999999;
    bool landed = false;
    for (const RaycastHit& hit : hits) {
        // Hits under a root with the shadow's own root name are left out, which covers the
        // caster's colliders.
        if (!hit.transform || hit.transform->Root().entity().name == ownRoot) continue;
        const float height = hit.point.y + buffer;
        // The hits are compared by height, so the result does not depend on their order in the
        // list.
        if (height <= best) continue;
        best = height;
        landed = true;
        self.SetPosition(Vector3(self.Position().x, height, self.Position().z));
        // Points the shadow's forward axis along the surface normal, so it lies flat on slopes.
        self.LookAt(self.Position() + hit.normal);
    }
    // Only ground counts: the caster's own colliders under the casting point do not make a
    // shadow hanging in the air show.
    const float height = Vector3::Distance(self.Position(), point.Position());
    // With a tolerance of 0.4 and a maxOpacity of 1, a gap of 0.1 gives a fade of 0.25 and an
    // opacity of 0.75, which the multiplier of 1.2 raises to 0.9. A tolerance of zero or less
    // avoids the division and fades fully at any gap.
    const float fade = distanceTolerance > 0 ? height / distanceTolerance : (height > 0 ? 1.0f : 0.0f);
    opacity = landed ? Mathf::Lerp(maxOpacity, 0, fade) : 0.0f;
    opacity *= multiplier;
    Material& m = OwnMaterial(*this);
    Color c = m.color();
    c.a = opacity;
    m.SetColorMain(c);
}

void OnCollisionDust::OnCollisionEnter(Collision& collision) {
    Entity* dust = onCollisionCreateObject.Get();
    if (!dust) return;
    // Both sides are squared speeds, so a threshold of 4 needs an impact faster than 2 units per
    // second.
    if (collision.relativeVelocity.SqrMagnitude() <= forceThreshold) return;
    const Quaternion turn = collision.transform().Rotation();
    for (const ContactPoint& contact : collision.contacts) {
        Entity* puff = Instantiate(*dust, contact.point, turn);
        if (puff) Destroy(puff, onCollisionTimeExistion);
    }
}

void SimpleAnimate::Start() {
    ChangeAnimationButton = Find("ChangeAnimationButton");
    if (!ChangeAnimationButton)
        Log::Errorf("SimpleAnimate on {}: no object \"ChangeAnimationButton\" in the scene", entity().Path());
    anim = GetComponent<Animator>();
    AnimatorName = entity().name;
    Log::Info("name " + AnimatorName);
}

void SimpleAnimate::ChangeAnimationButtonClicked() {
    // Start said so already; without the button there is no label to name the state.
    if (!ChangeAnimationButton) return;
    Text* label = ChangeAnimationButton->GetComponentInChildren<Text>();
    // The two names are joined without a separator: an object "Fox" with the label "Run" asks for
    // the state "FoxRun".
    const std::string state = AnimatorName + (label ? label->text : std::string());
    anim->CrossFade(state, CrossfadeVal);
    Log::Info("chaning Animation");
}

void HotelController::SwitchBloom() { myBloomScript->SetEnabled(!myBloomScript->Enabled()); }

void Demo::Start() {
    QualitySettings::antiAliasing = 8;
    // Emptied first, so an effect is not listed twice if the list already holds entries.
    m_Cartoons.clear();
    for (CartoonEffect* effect : FindObjectsOfType<CartoonEffect>()) {
        m_Cartoons.push_back(effect);
        effect->Initialise();
    }
}

void Demo::Update() {
    // The list dates from Start: effects created later are not in it, and a reference that has
    // become empty is skipped.
    for (auto& effect : m_Cartoons)
        if (effect) effect->UpdateParameters();
}

void Demo::OnGUI() { GUI::Box(Rect(10, 10, 240, 26), "NPR Cartoon Effect Demo"); }

}  // namespace park
