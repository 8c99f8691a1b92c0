/*
 * Fades the sky by writing the new texture into the slot the material is not showing, then moving
 * "_SkyBlend" to that side. The slots alternate, and firstTextureActive tells which comes next. A
 * request during a fade goes to textureQueue, from which the fade's routine takes one texture when
 * it ends. The static _instance, set from Awake or instance(), holds the single registered
 * manager.
 */
#include "world/sky/SkyboxManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

namespace park {

REGISTER(SkyboxManager);

void SkyboxManager::Register(SkyboxManager* m) {
    _instance = m;
    DontDestroyOnLoad(&m->entity());
    // The manager is the sky scene's own: back in the park it goes, so nothing of it stays there.
    World::Current().Scenes().sceneLoaded.Add(
        [h = Ref<SkyboxManager>(m)](Scene& s, LoadMode) {
            if (s.Name() == "ParcPrincipal" && h) Destroy(&h->entity());
        },
        m);
}

SkyboxManager* SkyboxManager::instance() {
    if (!_instance) {
        if (auto* found = FindObjectOfType<SkyboxManager>()) Register(found);
    }
    return _instance.Get();
}

void SkyboxManager::Awake() {
    // instance() may have registered this object before its Awake, so only a different registered
    // manager makes this one a duplicate.
    if (!_instance) Register(this);
    else if (_instance.Get() != this) Destroy(&entity());
}

void SkyboxManager::OnDestroy() {
    // A destroyed duplicate must not clear the registration of the manager that stays.
    if (_instance.Get() == this) _instance = nullptr;
}

void SkyboxManager::Start() {
    if (skybox) skybox->SetFloat("_SkyBlend", 0);
}

void SkyboxManager::ChangeSkyBoxTexture(std::shared_ptr<Texture> texture, float duration) {
    // The fade reads this field each frame, so a new duration also applies to a running fade and
    // to queued ones.
    transitionDuration = duration;
    ChangeSkyBoxTexture(std::move(texture));
}

void SkyboxManager::ChangeSkyBoxTexture(std::shared_ptr<Texture> texture) {
    if (!skybox) {
        Log::Errorf("SkyboxManager on '{}' has no skybox material", entity().Path());
        return;
    }
    if (isTransitioning) {
        textureQueue.push_back(std::move(texture));
        return;
    }
    if (firstTextureActive) {
        firstTextureActive = false;
        skybox->SetTexture("_Tex1", std::move(texture));
        StartRoutine(LerpSkyboxBlend(false), "LerpSkyboxBlend");
    } else {
        firstTextureActive = true;
        skybox->SetTexture("_Tex", std::move(texture));
        StartRoutine(LerpSkyboxBlend(true), "LerpSkyboxBlend");
    }
}

Routine SkyboxManager::LerpSkyboxBlend(bool toFirst) {
    isTransitioning = true;
    const float target = toFirst ? 0.f : 1.f;
    float t = 0;
    std::shared_ptr<Material> mat = skybox;
    // From a start of 0 towards 1 with a duration of 2, t = 0.5 gives a blend of 0.25.
    const float start = mat->GetFloat("_SkyBlend");
    bool running = true;
    while (running) {
        t += Time::DeltaTime();
        // A duration of 0 or less ends the fade at once (no division by it).
        float value = transitionDuration > 0 ? Mathf::Lerp(start, target, Mathf::Clamp01(t / transitionDuration))
                                             : target;
        if (transitionDuration <= t) {
            // The flag must be down before the queue is read below, or ChangeSkyBoxTexture would
            // put the texture back at the end of it.
            isTransitioning = false;
            value = target;
            running = false;
        }
        mat->SetFloat("_SkyBlend", value);
        co_await NextFrame();
    }
    if (!textureQueue.empty()) {
        std::shared_ptr<Texture> next = textureQueue.front();
        textureQueue.erase(textureQueue.begin());
        ChangeSkyBoxTexture(std::move(next));
    }
}

}  // namespace park
