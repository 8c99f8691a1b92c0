/*
 * Keeps the current scene and its near neighbours loaded while the player crosses between scenes.
 * An edge or start marker calls MakeCurrent, which finds or creates the primary streamer, and
 * RequestCurrent records the name and starts Run unless it is already going. Run loads the target,
 * lets Gather walk the neighbour lists from it, then has UnloadFar drop what the walk did not
 * reach. Run only waits for loads: Update takes finished ones out of loading_ and continues the
 * walk from them, so both must keep running for a crossing to finish.
 */
#include "player/scenes/SceneStreaming.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"

namespace park {

REGISTER(SceneEdge);
REGISTER(SetStartScene);
REGISTER(NeighboringScenes);
REGISTER(SceneStreamer);

// --- edges and the start marker ------------------------------------------------------------

void SceneEdge::Enter(const Entity& other) {
    if (!acceptedTags.empty() && std::find(acceptedTags.begin(), acceptedTags.end(), other.tag) == acceptedTags.end())
        return;
    if (!currentSceneRoot) return;
    // The root's name is passed on as the scene name, so a root has to be named exactly like its
    // scene.
    SceneStreamer::MakeCurrent(currentSceneRoot->name);
}

void SetStartScene::Start() {
    SceneStreamer::MakeCurrent(startSceneName);
    Destroy(this);
}

// --- the loading event ---------------------------------------------------------------------

void SceneLoadingEvent::Invoke(const std::string& name, const std::shared_ptr<AsyncOperation>& op) {
    InvokeCalls(Value{name});
    auto listeners = listeners_;  // a listener may add another
    for (auto& l : listeners) {
        // A listener added without an owner is always called; one whose owner has gone is skipped
        // here and removed after the loop.
        if (!l.owner.IsNull() && !l.owner.Get()) continue;
        // One throwing listener is reported and the rest still get their call.
        try {
            l.fn(name, op);
        } catch (const std::exception& e) {
            ReportListenerError(e.what());
        }
    }
    std::erase_if(listeners_, [](const Listener& l) { return !l.owner.IsNull() && !l.owner.Get(); });
}

// --- the streamer --------------------------------------------------------------------------

SceneStreamer* SceneStreamer::Instance() {
    // Only Awake sets primary_, so a duplicate, or a streamer already being destroyed, is never
    // returned.
    for (SceneStreamer* s : FindObjectsOfType<SceneStreamer>(true))
        if (s->primary_ && !s->IsDestroying()) return s;
    return nullptr;
}

void SceneStreamer::MakeCurrent(const std::string& sceneName) {
    if (sceneName.empty()) return;
    SceneStreamer* s = Instance();
    if (!s) s = CreateEntity("Scene Loader")->AddComponent<SceneStreamer>();
    if (s) s->RequestCurrent(sceneName);
}

void SceneStreamer::Awake() {
    for (SceneStreamer* other : FindObjectsOfType<SceneStreamer>(true)) {
        if (other != this && other->primary_ && !other->IsDestroying()) {
            Destroy(this);  // the first one stays
            return;
        }
    }
    primary_ = true;
    DontDestroyOnLoad(&entity());
    entity().world().Scenes().sceneUnloaded.Add([this](Scene& s) { OnSceneUnloaded(s.Name()); }, this);
}

// Without clearing the flag, RequestCurrent would go on leaving names to a routine that has
// stopped.
void SceneStreamer::OnDisable() { running_ = false; }  // its routines stop with it

void SceneStreamer::OnDestroy() { primary_ = false; }

void SceneStreamer::RequestCurrent(const std::string& sceneName) {
    if (!primary_) {
        // A duplicate hands the request to the primary streamer; the test against this keeps it
        // from calling itself.
        if (SceneStreamer* s = Instance(); s && s != this) s->RequestCurrent(sceneName);
        return;
    }
    if (sceneName.empty() || sceneName == current_) return;
    // current_ changes before anything is loaded. If "B" and then "C" arrive while "A" is being
    // handled, waiting_ ends as "C" and "B" is never a target.
    current_ = sceneName;
    waiting_ = sceneName;
    if (running_) return;  // the crossing under way takes it up when it is done
    running_ = true;
    StartRoutine(Run(), "Stream");
}

std::set<std::string> SceneStreamer::LoadingScenes() const {
    std::set<std::string> out;
    for (auto& [name, p] : loading_) out.insert(name);
    return out;
}

std::set<std::string> SceneStreamer::NearScenes() const {
    std::set<std::string> out;
    for (auto& [name, d] : near_) out.insert(name);
    return out;
}

// Prefers an active root inside the scene of that name and falls back to a search by name alone.
Entity* SceneStreamer::FindRoot(const std::string& name) {
    if (Scene* s = World::Current().Scenes().GetSceneByName(name))
        for (Entity* r : s->Roots())
            if (r->name == name && !r->IsDestroying() && r->ActiveInHierarchy()) return r;
    return Find(name);
}

bool SceneStreamer::IsLoaded(const std::string& name) {
    if (loaded_.count(name)) return true;
    // Checked before the scene manager is asked, so a scene still on its way in or out is not
    // adopted as loaded.
    if (loading_.count(name) || unloading_.count(name)) return false;
    // Loaded by other means (a single load into the first streamed scene): adopt it.
    if (World::Current().Scenes().GetSceneByName(name)) {
        loaded_.insert(name);
        return true;
    }
    return false;
}

void SceneStreamer::StartLoad(const std::string& name, int distance) {
    if (auto it = loading_.find(name); it != loading_.end()) {
        // Already under way: the load is stamped with the present crossing instead of being
        // started twice, so Update will continue the walk from it.
        it->second.pass = pass_;
        it->second.distance = distance;
        return;
    }
    auto op = World::Current().Scenes().LoadSceneAsync(name, LoadMode::Additive);
    if (!op) return;  // logged by the scene manager
    Log::Infof("Scene streamer: loading '{}'", name);
    // Recorded before the event, so a listener calling LoadingScenes already sees this name.
    loading_[name] = Pending{op, pass_, distance};
    onLoading.Invoke(name, op);
}

void SceneStreamer::Update() {
    // Finished loads, in name order so runs repeat exactly.
    std::vector<std::string> done;
    // Names are collected first because the loop below erases entries and Gather may add new ones.
    for (auto& [name, p] : loading_)
        if (!p.op || p.op->IsDone()) done.push_back(name);
    for (const std::string& name : done) {
        Pending p = loading_[name];
        loading_.erase(name);
        if (!World::Current().Scenes().GetSceneByName(name)) continue;  // the load failed, logged
        loaded_.insert(name);
        Log::Infof("Scene streamer: loaded '{}'", name);
        onLoaded.Invoke(name);
        // Goes on with the walk only for loads of the present crossing. With maxNeighborDistance
        // 2, a neighbour loaded at distance 1 starts its own neighbours at 2 here, in the same
        // Update that removed it from loading_, so WaitForLoads does not see an empty map in
        // between.
        if (gathering_ && p.pass == pass_ && p.distance >= 0) Gather(name, p.distance);
        // A load that outlived its crossing and is no longer near goes again.
        else if (!running_ && !near_.count(name)) Unload(name);
    }
}

// Reaching the limit cancels nothing: the loads stay in loading_ and Update still finishes them.
Routine SceneStreamer::WaitForLoads() {
    double start = Time::Realtime();
    float limit = maxLoadWaitTime;
    while (!loading_.empty() && Time::Realtime() - start < limit) co_await NextFrame{};
    if (!loading_.empty()) {
        std::string names;
        for (auto& [name, p] : loading_) names += (names.empty() ? "'" : ", '") + name + "'";
        Log::Warningf("Scene streamer: still loading {} after {} s, going on", names, limit);
    }
}

Routine SceneStreamer::WaitForUnloads() {
    auto pending = [this] {
        // An entry without an operation counts as done. Unlike the loads, this wait has no time
        // limit.
        return std::any_of(unloading_.begin(), unloading_.end(), [](auto& u) { return u.second && !u.second->IsDone(); });
    };
    while (pending()) co_await NextFrame{};
    unloading_.clear();
}

Routine SceneStreamer::Run() {
    while (!waiting_.empty()) {
        // Scenes still going from an earlier crossing must be gone before this one counts them.
        co_await WaitForUnloads();
        std::string target = waiting_;
        // Emptied before the waits below, so a name found here later can only be a newer crossing.
        waiting_.clear();
        // Loads left from earlier crossings keep the old number, and Update does not gather from
        // them unless StartLoad stamps them anew.
        ++pass_;
        // Distance -1 keeps Update from gathering from the target; the walk starts below, once
        // near_ has been cleared.
        if (!IsLoaded(target)) StartLoad(target, -1);
        co_await WaitForLoads();

        near_.clear();
        gathering_ = true;
        Gather(target, 0);
        co_await WaitForLoads();
        gathering_ = false;

        // A newer crossing decides what goes, so nothing is unloaded only to come back.
        if (!waiting_.empty()) continue;
        UnloadFar();
        co_await WaitForUnloads();
    }
    // Nothing is awaited between the last test of waiting_ and this line, so no request can slip
    // in between and be left unhandled.
    running_ = false;
}

void SceneStreamer::Gather(const std::string& name, int distance) {
    // Stops cycles and allows shorter ways: back at the start from a neighbour, 0 <= 2 returns,
    // while a scene first reached at 2 and then at 1 is lowered to 1 and walked again.
    if (auto it = near_.find(name); it != near_.end() && it->second <= distance) return;
    near_[name] = distance;
    // A scene at the limit is kept, but its neighbours are not looked at. With a limit of 1 that
    // means the current scene and its direct neighbours.
    if (distance >= maxNeighborDistance) return;
    Entity* root = FindRoot(name);
    if (!root) return;  // counted as loaded, but without neighbours
    auto* list = root->GetComponent<NeighboringScenes>();
    // The list is built from the edges once and then reused from the root, so edges changed later
    // do not alter it.
    if (!list) {
        list = root->AddComponent<NeighboringScenes>();
        if (!list) return;
        for (SceneEdge* edge : root->GetComponentsInChildren<SceneEdge>(false)) {
            const std::string& next = edge->nextSceneName;
            if (next.empty() || std::find(list->sceneNames.begin(), list->sceneNames.end(), next) !=
                                    list->sceneNames.end())
                continue;
            list->sceneNames.push_back(next);
        }
    }
    std::vector<std::string> names = list->sceneNames;  // gathering may add components
    for (const std::string& next : names) {
        if (IsLoaded(next)) Gather(next, distance + 1);
        else StartLoad(next, distance + 1);
    }
}

void SceneStreamer::UnloadFar() {
    // Copied out first, since Unload erases from loaded_.
    std::vector<std::string> far;
    for (const std::string& name : loaded_)
        if (!near_.count(name)) far.push_back(name);
    for (const std::string& name : far) Unload(name);
}

void SceneStreamer::Unload(const std::string& name) {
    if (Entity* root = FindRoot(name)) Destroy(root);
    loaded_.erase(name);
    SceneManager& scenes = World::Current().Scenes();
    if (!scenes.GetSceneByName(name)) return;
    Log::Infof("Scene streamer: unloading '{}'", name);
    // Kept so that WaitForUnloads can wait for it and IsLoaded answers false until then.
    if (auto op = scenes.UnloadSceneAsync(name)) unloading_[name] = op;
}

void SceneStreamer::OnSceneUnloaded(const std::string& name) {
    // A single load elsewhere took the streamed scenes with it.
    loaded_.erase(name);
    // Once cleared, a request for this same scene is no longer dropped as already current.
    if (current_ == name && !running_) current_.clear();
}

}  // namespace park
