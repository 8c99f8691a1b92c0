#pragma once
#include <string>
#include <vector>

namespace engine {

class Entity;
class World;

// A loaded scene: its name, build index and root objects in order. The scene module
// (engine/scene) loads and unloads them; the world's objects live in them.
class Scene {
public:
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    const std::vector<Entity*>& Roots() const { return roots_; }
    int RootCount() const { return int(roots_.size()); }
    World& world() const { return *world_; }
    // Objects of live scenes run; the template store's holding scene does not.
    bool IsLive() const { return live_; }

private:
    friend class SceneManager;
    friend class SceneLoader;
    friend class World;
    friend class Entity;
    friend class Transform;
    friend class TemplateStore;
    World* world_ = nullptr;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    std::vector<Entity*> roots_;
    bool loaded_ = false;
    bool live_ = true;
};

}  // namespace engine
