#pragma once
// Large areas cut into scenes loaded next to each other: a process-wide streamer keeps the
// current scene and its near neighbours loaded, edges in each scene make their scene current.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EventHook.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// A trigger volume of a streamed scene: the player entering it makes that scene current.
class SceneEdge : public Behaviour {
public:
    Ref<Entity> currentSceneRoot;  // the root of the scene this edge belongs to
    std::string nextSceneName;     // the scene on the other side, a neighbour for the streamer
    List<std::string> acceptedTags{"Player"};  // empty: every tag

    void OnTriggerEnter(Collider& other);
    // The entry itself, for any collider's object.
    void Enter(const Entity& other);
    REFLECT(SceneEdge) { c.FIELD(currentSceneRoot).FIELD(nextSceneName).FIELD(acceptedTags); }
};

// Names the first current scene, then removes itself.
class SetStartScene : public Behaviour {
public:
    std::string startSceneName = "Scene 1";
    void Start();
    REFLECT(SetStartScene) { c.FIELD(startSceneName); }
};

// The neighbour list of one streamed scene, kept on its root by the streamer.
class NeighboringScenes : public Behaviour {
public:
    std::vector<std::string> sceneNames;
    REFLECT(NeighboringScenes) { c.FIELD(sceneNames); }
};

// onLoading: the scene name and the background load under way.
class SceneLoadingEvent : public EventHookBase {
public:
    using Fn = std::function<void(const std::string&, const std::shared_ptr<AsyncOperation>&)>;
    void AddListener(Fn fn, Object* owner = nullptr) {
        listeners_.push_back({std::move(fn), owner ? owner->Handle() : ObjectHandle{}});
    }
    // Persistent calls of the scene data receive the name.
    void Invoke(const std::string& name, const std::shared_ptr<AsyncOperation>& op);

private:
    struct Listener {
        Fn fn;
        ObjectHandle owner;
    };
    std::vector<Listener> listeners_;
};

// One for the whole run. Crossings are handled one at a time: a make-current that arrives while
// another is loading or unloading waits for it, and only the latest waiting one is kept.
class SceneStreamer : public Behaviour {
public:
    int maxNeighborDistance = 1;
    float maxLoadWaitTime = 10;  // real seconds
    SceneLoadingEvent onLoading;
    EventHookT<std::string> onLoaded;

    // Finds the streamer (or makes an object "Scene Loader" with one) and makes `sceneName`
    // current. Returns at once; the loading goes on over the following frames.
    static void MakeCurrent(const std::string& sceneName);
    // The streamer of the current world, or null.
    static SceneStreamer* Instance();

    void RequestCurrent(const std::string& sceneName);
    const std::string& CurrentScene() const { return current_; }
    const std::set<std::string>& LoadedScenes() const { return loaded_; }
    std::set<std::string> LoadingScenes() const;
    std::set<std::string> NearScenes() const;
    // A crossing is being handled or waits.
    bool IsBusy() const { return running_; }

    void Awake();
    void Update();
    void OnDisable();
    void OnDestroy();
    REFLECT(SceneStreamer) {
        c.FIELD(maxNeighborDistance).FIELD(maxLoadWaitTime).FIELD(onLoading).FIELD(onLoaded);
    }

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        int pass = -1;      // the crossing that asked for it
        int distance = -1;  // where its neighbour gathering goes on; -1: none
    };
    Routine Run();
    Routine WaitForLoads();
    Routine WaitForUnloads();
    bool IsLoaded(const std::string& name);
    void StartLoad(const std::string& name, int distance);
    void Gather(const std::string& name, int distance);
    void UnloadFar();
    void Unload(const std::string& name);
    void OnSceneUnloaded(const std::string& name);
    static Entity* FindRoot(const std::string& name);

    std::string current_;
    std::string waiting_;  // the latest crossing not yet handled
    std::set<std::string> loaded_;
    std::map<std::string, Pending> loading_;
    std::map<std::string, int> near_;  // name -> edge steps from the current scene
    std::map<std::string, std::shared_ptr<AsyncOperation>> unloading_;
    int pass_ = 0;
    bool gathering_ = false;
    bool running_ = false;
    bool primary_ = false;
};

}  // namespace park
