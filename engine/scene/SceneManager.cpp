/*
 * Keeps the list of loaded scenes and the active one, and carries out requests to load and unload
 * them. Requests by name or index become operations in a queue, which EndOfFrame works through in
 * order; the Now methods skip the queue and act at once. Both ways build the objects with a
 * SceneLoader, resolve their references, and then pass the scene to Finish, which registers it,
 * raises the events and wakes its objects. A single load first destroys the loaded scenes, while
 * objects in the persistent scene stay.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Templates.h"

namespace engine {

using nlohmann::json;

// One queued request. It keeps the parsed document between frames, so reading and activation can
// happen at different times.
class SceneOperation : public AsyncOperation {
public:
    enum class Kind { Load, Unload } kind = Kind::Load;
    LoadMode mode = LoadMode::Single;
    std::string name;
    std::string path;
    int buildIndex = -1;
    // Set before the file is read, so a request reads its file once, even if that fails.
    bool parsed = false;
    bool failed = false;
    // The frame of the request, or -1 for a plain load, which need not wait a frame after reading.
    int64_t requestFrame = 0;
    json doc;
    // Compared with the loaded scenes before use, since the scene may be gone when the request's
    // turn comes.
    Scene* target = nullptr;  // unload
    void SetProgress(float p) { progress_ = p; }
    // Marks the request as finished, which includes loads that failed.
    void SetDone() {
        done_ = true;
        progress_ = 1;
    }
};

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

namespace {
// Linked in whole with the scene module: every world made from then on gets a manager.
[[maybe_unused]] const bool g_hostMaker = [] {
    SceneHost::SetMaker([](World& w) -> std::unique_ptr<SceneHost> { return std::make_unique<SceneManager>(w); });
    return true;
}();
}  // namespace

// The cast relies on the host having been made by the maker above.
SceneManager& World::Scenes() { return static_cast<SceneManager&>(Host()); }

Entity* SceneManager::Clone(const Entity& original, Scene& scene, Transform* parent) {
    return CloneTree(original, scene, parent);
}

Entity* SceneManager::FindTemplate(std::string_view name) { return world_.Get<TemplateStore>().Find(name); }

// Made on first use and kept out of scenes_, so single loads do not destroy its objects and it
// does not count as a loaded scene.
Scene& SceneManager::Persistent() {
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>();
        persistent_->world_ = &world_;
        persistent_->name_ = "DontDestroyOnLoad";
        persistent_->loaded_ = true;
    }
    return *persistent_;
}

Scene* SceneManager::CreateScene(std::string_view name) {
    auto s = std::make_unique<Scene>();
    s->world_ = &world_;
    s->name_ = std::string(name);
    s->loaded_ = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    // The new scene becomes active only when there is none. No events are raised here.
    if (!active_) active_ = raw;
    return raw;
}

bool SceneManager::ResolveName(std::string_view name, std::string& path, int& index) const {
    auto p = Content::ScenePath(name);
    if (!p) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not in the build list or the content's scenes", name);
        return false;
    }
    path = *p;
    index = Content::BuildIndexOf(name);
    return true;
}

namespace {
// Reads the bytes unchanged. If the file can't be opened, `out` is left as it was.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

void SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    auto op = std::static_pointer_cast<SceneOperation>(LoadSceneAsync(name, mode));
    // A plain load is read and activated at the end of this frame.
    if (op && !op->IsDone()) op->requestFrame = -1;
}

void SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    auto& b = Content::BuildList();
    if (buildIndex < 0 || buildIndex >= int(b.size())) {
        Log::Errorf("Scene with build index {} couldn't be loaded: the build list has {} scenes", buildIndex,
                    b.size());
        return;
    }
    LoadScene(b[buildIndex].name, mode);
}

void SceneManager::ReloadActiveScene() {
    // Goes by name through the usual queue, so the reload happens at the end of the frame, and a
    // name the content does not know is refused with a log line.
    if (active_) LoadScene(active_->Name());
}

std::string SceneManager::ActiveSceneName() const { return active_ ? active_->Name() : std::string(); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<SceneOperation>();
    op->name = std::string(name);
    op->mode = mode;
    op->requestFrame = world_.time.frameCount;
    // An unknown name is refused here, before anything is queued, and the caller gets nullptr.
    if (!ResolveName(name, op->path, op->buildIndex)) return nullptr;
    queue_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    auto& b = Content::BuildList();
    if (buildIndex < 0 || buildIndex >= int(b.size())) {
        Log::Errorf("Scene with build index {} couldn't be loaded: the build list has {} scenes", buildIndex,
                    b.size());
        return nullptr;
    }
    return LoadSceneAsync(b[buildIndex].name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        Log::Errorf("Scene '{}' can't be unloaded: it is not loaded", name);
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->kind = SceneOperation::Kind::Unload;
    op->name = std::string(name);
    op->target = s;
    op->requestFrame = world_.time.frameCount;
    queue_.push_back(op);
    return op;
}

bool SceneManager::Busy() const { return !queue_.empty(); }

// Drains the queue from the front. A load that has to wait stops the loop, so everything queued
// behind it waits as well.
void SceneManager::EndOfFrame() {
    // Operations complete in the order they were asked for.
    while (!queue_.empty()) {
        // A copy of the pointer, which keeps the operation alive after it is erased from the
        // queue.
        auto op = queue_.front();
        if (op->kind == SceneOperation::Kind::Unload) {
            // An earlier request may have removed the scene already; the operation then just
            // completes.
            bool loaded = std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == op->target; });
            if (loaded) Unload(op->target);
            op->SetDone();
            queue_.erase(queue_.begin());
            continue;
        }
        if (!op->parsed) {
            std::string text;
            op->parsed = true;
            if (!ReadFile(op->path, text) || !SceneLoader::Parse(text, op->path, op->doc)) {
                if (text.empty()) Log::Errorf("Scene '{}' couldn't be read from {}", op->name, op->path);
                op->failed = true;
            }
            op->SetProgress(0.9f);
            // An asynchronous load shows its progress for at least one frame.
            if (!op->failed && op->requestFrame >= 0) break;
        }
        // The old scenes are unloaded only further down, so a failed single load leaves them in
        // place.
        if (op->failed) {
            op->SetDone();
            queue_.erase(queue_.begin());
            continue;
        }
        // The request stays at the front with its document and is tried again at the next end of
        // frame.
        if (!op->allowSceneActivation) break;
        auto scene = std::make_unique<Scene>();
        scene->world_ = &world_;
        scene->name_ = op->name;
        scene->path_ = op->path;
        scene->buildIndex_ = op->buildIndex;
        // Taken off before any hook runs. A plain load requested by a waking object joins the
        // queue and is handled later in this same loop.
        queue_.erase(queue_.begin());
        if (op->mode == LoadMode::Single) {
            // The old scenes move to a local list, so hooks run during their destruction see no
            // loaded or active scene, yet the Scene objects live until their listeners have been
            // called.
            auto old = std::move(scenes_);
            scenes_.clear();
            active_ = nullptr;
            for (auto& s : old) {
                // Iterates over a copy, because destroying a root can change roots_.
                for (Entity* r : std::vector<Entity*>(s->roots_)) world_.DestroyEntityNow(*r);
                s->loaded_ = false;
                sceneUnloaded.Raise(*s);
            }
            world_.FlushDestroys();
            // Must come before the loader reads the new scene's blocks, or it would wipe what they
            // set.
            SceneLoader::ResetSections();
        }
        SceneLoader loader(world_, op->path);
        Scene* raw = scene.get();
        loader.LoadScene(op->doc, *raw);
        // References have to be resolved before Finish below wakes the objects that use them.
        loader.Finish();
        // The caller may hold the operation for long, so the document is released now.
        op->doc = json();
        Finish(std::move(scene), op->mode);
        op->SetDone();
    }
}

// Takes ownership of a built scene and brings it to life. The scene is listed, and active if it is
// to be, before the first event, so listeners and waking objects can already find it.
Scene* SceneManager::Finish(std::unique_ptr<Scene> scene, LoadMode mode) {
    Scene* raw = scene.get();
    raw->loaded_ = true;
    scenes_.push_back(std::move(scene));
    Scene* before = active_;
    // An additive scene becomes active only if no other scene is.
    if (mode == LoadMode::Single || !active_) {
        active_ = raw;
        world_.time.sceneLoadTime = world_.time.time;
    }
    // Comes before the objects wake, so KeepAcrossScenes can remove leftovers of the former scenes
    // first.
    sceneActivating.Raise(*raw, mode);
    for (Entity* r : std::vector<Entity*>(raw->roots_))
        if (r->Handle().Get() == r) world_.Activate(*r);
    if (before != active_) activeSceneChanged.Raise(before, active_);
    sceneLoaded.Raise(*raw, mode);
    return raw;
}

// Destroys the scene's objects and then the scene, after which the caller's pointer is no longer
// valid.
void SceneManager::Unload(Scene* scene) {
    for (Entity* r : std::vector<Entity*>(scene->roots_)) world_.DestroyEntityNow(*r);
    scene->loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    // Keeps the scene alive outside the list until the listeners below have received it.
    std::unique_ptr<Scene> keep = std::move(*it);
    scenes_.erase(it);
    if (active_ == scene) {
        // The scene loaded longest ago among those left takes over.
        active_ = scenes_.empty() ? nullptr : scenes_.front().get();
        activeSceneChanged.Raise(scene, active_);
    }
    sceneUnloaded.Raise(*keep);
}

bool SceneManager::UnloadNow(Scene* scene) {
    if (!scene) return false;
    Unload(scene);
    world_.FlushDestroys();
    return true;
}

void SceneManager::UnloadAll() {
    while (!scenes_.empty()) Unload(scenes_.back().get());
    // The persistent scene is emptied but kept, and requests still in the queue are dropped
    // without being run.
    if (persistent_)
        for (Entity* r : std::vector<Entity*>(persistent_->roots_)) world_.DestroyEntityNow(*r);
    queue_.clear();
}

Scene* SceneManager::LoadJsonNow(std::string_view text, std::string_view name, LoadMode mode) {
    return LoadTextNow(text, name, std::string(name), mode);
}

Scene* SceneManager::LoadTextNow(std::string_view text, std::string_view name, const std::string& file, LoadMode mode) {
    json doc;
    // Parsed before anything is unloaded, so faulty text leaves the present scenes untouched.
    if (!SceneLoader::Parse(text, file, doc)) return nullptr;
    if (mode == LoadMode::Single) {
        while (!scenes_.empty()) Unload(scenes_.back().get());
        world_.FlushDestroys();
        SceneLoader::ResetSections();
    }
    auto scene = std::make_unique<Scene>();
    scene->world_ = &world_;
    scene->name_ = std::string(name);
    scene->buildIndex_ = Content::BuildIndexOf(name);
    SceneLoader loader(world_, file);
    loader.LoadScene(doc, *scene);
    loader.Finish();
    return Finish(std::move(scene), mode);
}

Scene* SceneManager::LoadFileNow(const std::string& path, LoadMode mode) {
    std::string text;
    if (!ReadFile(path, text)) {
        Log::Errorf("Scene file '{}' couldn't be read", path);
        return nullptr;
    }
    // The scene is named after the file without folder and last extension: levels/Cave.json gives
    // Cave.
    std::string name = std::filesystem::path(path).stem().string();
    Scene* s = LoadTextNow(text, name, path, mode);
    if (s) s->path_ = path;
    return s;
}

Scene* SceneManager::LoadNow(std::string_view name, LoadMode mode) {
    std::string path;
    int index = -1;
    if (!ResolveName(name, path, index)) return nullptr;
    return LoadFileNow(path, mode);
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // Only a loaded scene can become active; null or the persistent scene gives false. Choosing
    // the scene that is already active succeeds without an event.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return false;
    Scene* before = active_;
    active_ = scene;
    if (before != active_) activeSceneChanged.Raise(before, active_);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // When several loaded scenes share a name, the one loaded first is returned.
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) const {
    for (auto& s : scenes_)
        if (s->buildIndex_ == index) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int i) const {
    if (i < 0 || i >= int(scenes_.size())) return nullptr;
    return scenes_[i].get();
}

}  // namespace engine
