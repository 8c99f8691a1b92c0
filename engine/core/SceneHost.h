#pragma once
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Entity;
class Scene;
class Transform;
class World;

// What the world needs from the scene module, which sits above the core and provides it
// (engine/scene's SceneManager): the scenes objects live in, copies of trees, templates.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    virtual Scene* ActiveScene() const = 0;
    virtual Scene* CreateScene(std::string_view name) = 0;
    virtual Scene& Persistent() = 0;
    virtual const std::vector<std::unique_ptr<Scene>>& Loaded() const = 0;
    virtual void EndOfFrame() = 0;
    virtual void UnloadAll() = 0;
    // A deep copy of the tree under `parent` (or a root of `scene`), not yet activated.
    virtual Entity* Clone(const Entity& original, Scene& scene, Transform* parent) = 0;
    // A template's root by name, or null with a log line.
    virtual Entity* FindTemplate(std::string_view name) = 0;

    // The scene module registers its maker when it is linked in; a world makes one host.
    using Maker = std::unique_ptr<SceneHost> (*)(World&);
    static void SetMaker(Maker m);
    static std::unique_ptr<SceneHost> Make(World& w);
};

}  // namespace engine
