#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneHost.h"

namespace engine {

class Entity;
class Transform;
class World;

enum class LoadMode { Single, Additive };

class SceneOperation;

// Loads and unloads scenes by name or build index. Loads take effect at the end of the frame.
class SceneManager : public SceneHost {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    void LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    // The active scene read again from the content, on its own; nothing without an active scene.
    void ReloadActiveScene();
    // Progress rises to 0.9 when the scene is read; it activates when allowed, at the end of a frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    // At once, outside the frame loop: the runner's first scene, tests.
    Scene* LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);
    Scene* LoadFileNow(const std::string& path, LoadMode mode = LoadMode::Single);
    Scene* LoadJsonNow(std::string_view text, std::string_view name, LoadMode mode = LoadMode::Single);
    bool UnloadNow(Scene* scene);

    Scene* ActiveScene() const override { return active_; }
    // Empty without an active scene.
    std::string ActiveSceneName() const;
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByBuildIndex(int index) const;
    int SceneCount() const { return int(scenes_.size()); }
    Scene* GetSceneAt(int i) const;
    const std::vector<std::unique_ptr<Scene>>& Loaded() const override { return scenes_; }
    // Holds the objects marked to survive scene loads.
    Scene& Persistent() override;
    // Loads requested or under way.
    bool Busy() const;

    // A loaded scene whose objects are about to wake (scene-wide settings go first).
    Event<Scene&, LoadMode> sceneActivating;
    Event<Scene&, LoadMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    void EndOfFrame() override;
    void UnloadAll() override;
    // A new empty scene (for objects made from code).
    Scene* CreateScene(std::string_view name) override;
    Entity* Clone(const Entity& original, Scene& scene, Transform* parent) override;
    Entity* FindTemplate(std::string_view name) override;

private:
    struct Request;
    Scene* Finish(std::unique_ptr<Scene> scene, LoadMode mode);
    // Error lines name `file`.
    Scene* LoadTextNow(std::string_view text, std::string_view name, const std::string& file, LoadMode mode);
    void Unload(Scene* scene);
    bool ResolveName(std::string_view name, std::string& path, int& index) const;

    World& world_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<SceneOperation>> queue_;
};

}  // namespace engine
