#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Entity;
class World;

// A loaded scene: its name, build index and root objects in order.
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

enum class LoadMode { Single, Additive };

class SceneOperation;

// Loads and unloads scenes by name or build index. Loads take effect at the end of the frame.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    void LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    // Progress rises to 0.9 when the scene is read; it activates when allowed, at the end of a frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    // At once, outside the frame loop: the runner's first scene, tests.
    Scene* LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);
    Scene* LoadFileNow(const std::string& path, LoadMode mode = LoadMode::Single);
    Scene* LoadJsonNow(std::string_view text, std::string_view name, LoadMode mode = LoadMode::Single);
    bool UnloadNow(Scene* scene);

    Scene* ActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByBuildIndex(int index) const;
    int SceneCount() const { return int(scenes_.size()); }
    Scene* GetSceneAt(int i) const;
    const std::vector<std::unique_ptr<Scene>>& Loaded() const { return scenes_; }
    // Holds the objects marked to survive scene loads.
    Scene& Persistent();
    // Loads requested or under way.
    bool Busy() const;

    // A loaded scene whose objects are about to wake (scene-wide settings go first).
    Event<Scene&, LoadMode> sceneActivating;
    Event<Scene&, LoadMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    void EndOfFrame();
    void UnloadAll();
    // A new empty scene (for objects made from code).
    Scene* CreateScene(std::string_view name);

private:
    struct Request;
    Scene* Finish(std::unique_ptr<Scene> scene, LoadMode mode);
    void Unload(Scene* scene);
    bool ResolveName(std::string_view name, std::string& path, int& index) const;

    World& world_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<SceneOperation>> queue_;
};

}  // namespace engine
