/*
 * Captures a material into a new cubemap by putting it on a rig's renderer and letting the rig's
 * camera render its surroundings. The client reseeds a procedural material and asks the helper for
 * a capture; the helper creates the rig on first use, sets it up and returns its result, which
 * becomes the skybox texture. Failures come back as null, and the client then leaves the skybox
 * alone.
 */
#include "world/sky/CubemapGenerator.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(CubemapGenerator);
REGISTER(CubemapGeneratorHelper);
REGISTER(ExmpleCubemapGeneratorClient);

const std::vector<std::pair<std::string, Sizes>>& EnumNames(Sizes) {
    static const std::vector<std::pair<std::string, Sizes>> names{
        {"_32", Sizes::_32},     {"_64", Sizes::_64},     {"_128", Sizes::_128},
        {"_256", Sizes::_256},   {"_512", Sizes::_512},   {"_1024", Sizes::_1024},
        {"_2048", Sizes::_2048}, {"_4096", Sizes::_4096}, {"_8192", Sizes::_8192}};
    return names;
}

std::shared_ptr<Cubemap> CubemapGenerator::generate() {
    if (!inputMaterial) {
        Log::Errorf("CubemapGenerator on '{}' has no input material; no cubemap is made", entity().Path());
        return nullptr;
    }
    if (!thisCamera || !thisMeshRenderer) {
        Log::Errorf("CubemapGenerator on '{}' needs its camera and its mesh renderer; no cubemap is made", entity().Path());
        return nullptr;
    }
    auto cube = std::make_shared<Cubemap>(int(size), TextureFormat::RGB24, false);
    // Over the pixel budget the texture said so itself.
    if (!cube->IsValid()) return nullptr;
    cube->name = inputMaterial->name + "_cubemap";
    // Replaces the renderer's whole material list, and it stays replaced after the capture.
    thisMeshRenderer->materials = {inputMaterial};
    if (!thisCamera->RenderToCubemap(*cube)) return nullptr;
    // Recorded only once the capture succeeded, so a failed one leaves the previous cubemap here.
    lastGeneratedCubemap = cube;
    return cube;
}

void CubemapGeneratorHelper::Start() {
    // The newest helper wins: an older one is destroyed, as a component only.
    if (CubemapGeneratorHelper* older = _instance.Get(); older && older != this) Destroy(older);
    _instance = this;
}

void CubemapGeneratorHelper::OnDestroy() {
    // An older helper may be destroyed after its successor took over, and must not clear the
    // successor's entry.
    if (_instance.Get() == this) _instance = nullptr;
}

std::shared_ptr<Cubemap> CubemapGeneratorHelper::generateCubemap(std::shared_ptr<ProceduralMaterial> material, Sizes size) {
    // The rig belongs to the scene that made it; once that scene is gone a new one is made.
    if (!spawnedInstance) {
        CubemapGenerator* prefab = cubmapGeneratorPrefab.Get();
        if (!prefab) {
            Log::Errorf("CubemapGeneratorHelper on '{}' has no capture rig template; no cubemap is made", entity().Path());
            return nullptr;
        }
        const Transform& t = prefab->transform();
        spawnedInstance = Instantiate(*prefab, t.Position(), t.Rotation());
        if (!spawnedInstance) {
            Log::Errorf("CubemapGeneratorHelper on '{}' could not make its capture rig", entity().Path());
            return nullptr;
        }
    }
    CubemapGenerator* rig = spawnedInstance.Get();
    // The rig is reused between calls, so size and material are set afresh each time.
    rig->size = size;
    rig->inputMaterial = std::move(material);
    return rig->generate();
}

void ExmpleCubemapGeneratorClient::generateNewCubemap() {
    if (!inputMaterial || !skyboxMaterial) {
        Log::Errorf("ExmpleCubemapGeneratorClient on '{}' needs its input and skybox materials", entity().Path());
        return;
    }
    CubemapGeneratorHelper* helper = CubemapGeneratorHelper::instance();
    if (!helper) {
        Log::Errorf("ExmpleCubemapGeneratorClient on '{}': no CubemapGeneratorHelper in the scene", entity().Path());
        return;
    }
    inputMaterial->SetProceduralFloat("$randomseed", Random::Range(0.0f, 10000.0f));
    // Has to finish before the capture, which would otherwise show the textures of the previous
    // seed.
    inputMaterial->RebuildTexturesImmediately();
    auto cube = helper->generateCubemap(inputMaterial, Sizes::_512);
    if (!cube) return;
    skyboxMaterial->SetTexture("_Tex", cube);
}

}  // namespace park
