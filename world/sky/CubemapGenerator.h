#pragma once
// Renders a procedural material into a cubemap for a skybox: a capture rig (a camera inside a
// dome that shows the material), the scene's owner of the rig, and a client bound to a button.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ProceduralMaterial.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace park {
using namespace engine;

enum class Sizes { _32 = 32, _64 = 64, _128 = 128, _256 = 256, _512 = 512, _1024 = 1024, _2048 = 2048, _4096 = 4096, _8192 = 8192 };
const std::vector<std::pair<std::string, Sizes>>& EnumNames(Sizes);

class CubemapGenerator : public Behaviour {
public:
    std::shared_ptr<ProceduralMaterial> inputMaterial;
    Sizes size = Sizes::_256;
    std::shared_ptr<Cubemap> lastGeneratedCubemap;
    Ref<MeshRenderer> thisMeshRenderer;  // the dome around the camera
    Ref<Camera> thisCamera;

    // Null, with one line, when a part of the rig is missing or the size is over the budget.
    std::shared_ptr<Cubemap> generate();

    REFLECT(CubemapGenerator) {
        c.FIELD(inputMaterial).FIELD(size).FIELD(lastGeneratedCubemap).FIELD(thisMeshRenderer).FIELD(thisCamera);
    }
};

// One per scene: the newest destroys the one before. The rig it makes is kept for later
// cubemaps while it lives; a rig gone with its scene is made again.
class CubemapGeneratorHelper : public Behaviour {
public:
    Ref<CubemapGenerator> cubmapGeneratorPrefab;

    static CubemapGeneratorHelper* instance() { return _instance.Get(); }
    static CubemapGeneratorHelper* singleton() { return _instance.Get(); }
    static CubemapGenerator* SpawnedInstance() { return spawnedInstance.Get(); }

    void Start();
    void OnDestroy();
    std::shared_ptr<Cubemap> generateCubemap(std::shared_ptr<ProceduralMaterial> material, Sizes size);

    REFLECT(CubemapGeneratorHelper) { c.FIELD(cubmapGeneratorPrefab); }

private:
    static inline Ref<CubemapGeneratorHelper> _instance;
    static inline Ref<CubemapGenerator> spawnedInstance;
};

class ExmpleCubemapGeneratorClient : public Behaviour {
public:
    std::shared_ptr<ProceduralMaterial> inputMaterial;  // has the float "$randomseed"
    std::shared_ptr<Material> skyboxMaterial;           // gets the cubemap as "_Tex"

    // A new seed, the textures rebuilt, a 512 cubemap through the registered helper.
    void generateNewCubemap();

    REFLECT(ExmpleCubemapGeneratorClient) { c.FIELD(inputMaterial).FIELD(skyboxMaterial).OP(generateNewCubemap); }
};

}  // namespace park
