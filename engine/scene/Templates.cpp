/*
 * Keeps named template entities in a private holding scene marked as not live, and builds each one
 * from JSON when it is first asked for. Find looks in the cache, then reads the content file and
 * passes its text to AddFromJson, which parses it, builds the object and stores it under its name.
 * OnAttach has to run before anything is loaded, because the holding scene's world pointer is used
 * without a check. The free functions at the end go through the current world's store.
 */
#include "engine/scene/Templates.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

TemplateStore::TemplateStore() {
    holding_.name_ = "Templates";
    holding_.live_ = false;
    holding_.loaded_ = true;
}

TemplateStore::~TemplateStore() = default;

void TemplateStore::OnAttach(World& w) { holding_.world_ = &w; }

void TemplateStore::Shutdown() {
    // Walks a copy of the root list, since destroying a root may change the list itself.
    for (Entity* r : std::vector<Entity*>(holding_.roots_)) holding_.world_->DestroyEntityNow(*r);
    loaded_.clear();
}

bool TemplateStore::Has(std::string_view name) {
    return loaded_.count(std::string(name)) || Content::TemplatePath(name).has_value();
}

Entity* TemplateStore::Find(std::string_view name) {
    std::string key(name);
    if (auto it = loaded_.find(key); it != loaded_.end()) {
        if (it->second && it->second->Handle().Get() == it->second) return it->second;
        loaded_.erase(it);
    }
    auto path = Content::TemplatePath(name);
    if (!path) {
        Log::Errorf("No template named '{}' in the resource store", name);
        return nullptr;
    }
    // The flag is set only while an outer Find is still loading this name, so a template that asks
    // for itself during its own load gets null here instead of recursing without end.
    if (loading_[key]) {
        Log::Errorf("The template '{}' contains itself", name);
        return nullptr;
    }
    std::ifstream in(*path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Cleared however the load ends, so that a failed load is not taken for a loop next time.
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } guard{loading_[key] = true};
    return AddFromJson(key, ss.str(), *path);
}

Entity* TemplateStore::AddFromJson(std::string_view name, std::string_view text, const std::string& file) {
    nlohmann::json doc;
    std::string f = file.empty() ? std::string(name) : file;
    if (!SceneLoader::Parse(text, f, doc)) return nullptr;
    // A template file is one object, or {"objects": [one object]}.
    const nlohmann::json* obj = &doc;
    if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1)
        obj = &doc["objects"][0];
    SceneLoader loader(*holding_.world_, f);
    Entity* e = loader.LoadObject(*obj, holding_, nullptr);
    loader.Finish();
    // Leaving before the cache is touched keeps an earlier template of this name when the new
    // object cannot be built.
    if (!e) return nullptr;
    if (auto it = loaded_.find(std::string(name)); it != loaded_.end() && it->second)
        holding_.world_->DestroyEntityNow(*it->second);
    loaded_[std::string(name)] = e;
    return e;
}

namespace Templates {
Entity* Find(std::string_view name) { return World::Current().Get<TemplateStore>().Find(name); }
Entity* Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation) {
    Entity* t = Find(name);
    if (!t) return nullptr;
    return engine::Instantiate(*t, position, rotation);
}
}  // namespace Templates

}  // namespace engine
