/*
 * Animates lights, light cookies and projector textures, each behaviour working on its own. Frames
 * advance in three ways: LightAnimator derives the index from accumulated time,
 * AnimateCookieTexture waits in a coroutine, and AnimatedProjector uses a repeating call.
 * LightTilt instead adds offsets to values captured at Start, so its wobble does not build up.
 */
#include "world/decoration/LightAnimators.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(LightAnimator);
REGISTER(LightTilt);
REGISTER(AnimateCookieTexture);
REGISTER(AnimatedProjector);
REGISTER(AnimatedProjector_Movement);

// The unnamed argument only selects the overload for this enum. The table is static, so the
// returned reference stays valid.
const std::vector<std::pair<std::string, AnimMode>>& EnumNames(AnimMode) {
    static const std::vector<std::pair<std::string, AnimMode>> names{
        {"forwards", AnimMode::forwards}, {"backwards", AnimMode::backwards}, {"random", AnimMode::random}};
    return names;
}

void LightAnimator::Update() {
    if (textures.empty()) return;
    if (!material) {
        if (!warned_) Log::Errorf("LightAnimator on '{}' has no material to animate", entity().Path());
        warned_ = true;
        return;
    }
    frameTime += Time::DeltaTime() * speed;
    // fmod keeps a long-running frame position from overflowing the integer index.
    const float n = float(textures.size());
    // With 4 textures a position of 9.6 wraps to 1.6 and shows frame 1. The absolute value keeps
    // the index valid for a negative speed, which still steps through the frames in rising order.
    size_t i = size_t(std::floor(std::fmod(std::fabs(frameTime), n)));
    if (i >= textures.size()) i = 0;
    material->SetMainTexture(textures[i]);
    material->SetTexture("_Illum", textures[i]);
}

void LightTilt::Start() {
    // Each light seeds its own generator from its instance id, so lights started together do not
    // flicker alike.
    random_.InitState(int(InstanceId() * 2654435761u));
    light_ = GetComponent<Light>();
    if (!light_) {
        Log::Errorf("LightTilt on '{}' has no light to tilt", entity().Path());
        return;
    }
    // Update works from these values, not the current ones, so while an effect is on, outside
    // changes to what it drives are overwritten.
    OriginalInt = light_->intensity;
    OriginalPos = transform().Position();
    OriginalColor = light_->color;
    OriginalRan = light_->range;
}

void LightTilt::Update() {
    Light* light = light_.Get();
    if (!light) return;
    Tmp += Time::DeltaTime() * Tempo;
    if (EnableIntensity) {
        // The random part only adds: a base of 2 with Fluctuation 0.5 and RandomIntensity 0.1
        // stays between 1.5 and 2.6.
        TiltInt = OriginalInt + std::sin(Tmp) * Fluctuation + random_.Range(0.0f, RandomIntensity);
        light->intensity = TiltInt;
    }
    if (EnableMovement) {
        // The cosine of a sine lies between about 0.54 and 1, so without the random part x keeps
        // to one side of its start, while y and z swing both ways by up to about 0.84 of MovFluct.
        TiltMovx = std::cos(std::sin(Tmp)) * MovFluct + random_.Range(-PositionRandom, PositionRandom);
        TiltMovy = std::sin(std::cos(Tmp)) * MovFluct + random_.Range(-PositionRandom, PositionRandom);
        TiltMovz = std::sin(std::sin(Tmp)) * MovFluct + random_.Range(-PositionRandom, PositionRandom);
        transform().SetPosition(OriginalPos + Vector3(TiltMovx, TiltMovy, TiltMovz));
        light->range = OriginalRan + std::sin(Tmp) * RangeFluct;
    }
    if (EnableColorChange) {
        // A period of 0 or less would divide by zero: the colour stays where it started.
        float t = Tempo > 0 ? Mathf::PingPong(Time::SinceStart(), Tempo) / Tempo : 0.0f;
        // The colour goes to TiltColor and back in twice Tempo seconds: with Tempo 2, second 3
        // gives 1 / 2 = 0.5. A larger Tempo thus slows the colour while it speeds up the wobble.
        light->color = Color::Lerp(OriginalColor, TiltColor, t);
    }
}

void AnimateCookieTexture::Start() {
    cLight = GetComponent<Light>();
    if (!cLight) {
        Log::Warning("AnimateCookieTexture: No light found on this gameObject");
        // Disabling the behaviour also stops the drift in Update, not just the cookies.
        SetEnabled(false);
        return;
    }
    StartRoutine("switchCookie");
}

Routine AnimateCookieTexture::switchCookie() {
    if (textures.empty()) {
        Log::Errorf("AnimateCookieTexture on '{}' has no cookie textures; nothing to animate", entity().Path());
        co_return;
    }
    while (true) {
        if (!cLight) {
            Log::Errorf("AnimateCookieTexture on '{}' lost its light; the cookie stops", entity().Path());
            co_return;
        }
        const int n = int(textures.size());
        // An index outside the list, such as 5 with 4 textures, starts again at 0.
        if (frameNr < 0 || frameNr >= n) frameNr = 0;
        cLight->cookie = textures[size_t(frameNr)];
        // Without a positive rate the frame holds until one is set.
        if (fps <= 0) {
            co_await NextFrame();
            continue;
        }
        // The rate is read anew on every pass, so a changed fps takes effect from the next wait.
        co_await Wait{1.0f / fps};
        switch (animMode) {
        case AnimMode::forwards: frameNr = frameNr + 1 >= n ? 0 : frameNr + 1; break;
        case AnimMode::backwards: frameNr = frameNr - 1 < 0 ? n - 1 : frameNr - 1; break;
        // Draws are independent, so the same cookie may come twice running.
        case AnimMode::random: frameNr = Random::Range(0, n); break;
        }
    }
}

void AnimateCookieTexture::Update() { transform().SetPosition(transform().Position() + moveDelta * Time::DeltaTime()); }

void AnimatedProjector::Start() {
    projector = GetComponent<Projector>();
    // The first frame shows at once and the repeats begin one interval later. The rate is read
    // only here: a later change to fps has no effect, and at 0 or less the first frame stays.
    NextFrame();
    if (fps > 0) InvokeRepeating("NextFrame", 1.0f / fps, 1.0f / fps);
}

void AnimatedProjector::NextFrame() {
    // With no frames there is nothing to show, and no count to wrap the index by.
    if (frames.empty()) return;
    if (!projector || !projector->material) {
        if (!warned_) Log::Errorf("AnimatedProjector on '{}' has no projector with a material", entity().Path());
        warned_ = true;
        return;
    }
    const int n = int(frames.size());
    if (frameIndex < 0 || frameIndex >= n) frameIndex = 0;
    projector->material->SetTexture("_ShadowTex", frames[size_t(frameIndex)]);
    // The index moves on after the texture is set, so between calls it names the next frame, not
    // the one on show.
    frameIndex = (frameIndex + 1) % n;
}

void AnimatedProjector_Movement::Update() {
    Entity* p = player.Get();
    if (!p) {
        if (!warned_) Log::Errorf("AnimatedProjector_Movement on '{}' has no player to follow", entity().Path());
        warned_ = true;
        return;
    }
    Vector3 at = p->transform().Position();
    Vector3 self = transform().Position();
    float dx = at.x - self.x, dz = at.z - self.z;
    // Follows in jumps: it stays put until the player is kStep away on the ground plane, then
    // lands right above or below them at kHeight. Height is left out of the distance, so a player
    // moving straight up or down does not trigger a jump.
    if (std::sqrt(dx * dx + dz * dz) >= kStep) transform().SetPosition({at.x, kHeight, at.z});
}

}  // namespace park
