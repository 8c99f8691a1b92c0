#pragma once
// One scene-surviving manager that cross-fades the skybox material between two textures; requests
// made during a fade wait and are faded in one per finished fade, oldest first.
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace park {
using namespace engine;

class SkyboxManager : public Behaviour {
public:
    std::shared_ptr<Material> skybox;  // "_SkyBlend" 0 shows "_Tex", 1 shows "_Tex1"
    bool firstTextureActive = true;    // true: the next texture goes into "_Tex1"
    bool isTransitioning = false;
    float transitionDuration = 2;
    std::vector<std::shared_ptr<Texture>> textureQueue;

    // The registered instance; without one, the first in the loaded scenes, kept from then on.
    static SkyboxManager* instance();

    void Awake();
    void Start();
    void OnDestroy();

    void ChangeSkyBoxTexture(std::shared_ptr<Texture> texture);
    void ChangeSkyBoxTexture(std::shared_ptr<Texture> texture, float duration);
    Routine LerpSkyboxBlend(bool toFirst);

    REFLECT(SkyboxManager) {
        c.FIELD(skybox)
            .FIELD(firstTextureActive)
            .FIELD(isTransitioning)
            .FIELD(transitionDuration)
            .Op("ChangeSkyBoxTexture", static_cast<void (SkyboxManager::*)(std::shared_ptr<Texture>)>(
                                           &SkyboxManager::ChangeSkyBoxTexture));
    }

private:
    static void Register(SkyboxManager* m);
    static inline Ref<SkyboxManager> _instance;
};

}  // namespace park
