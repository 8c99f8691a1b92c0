#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/reflect/LoadContext.h"

namespace engine {

class Entity;
class Scene;
class World;
class Transform;

// Objects nested deeper than this in a file are refused (with one line) and so are copies that
// would reach deeper: far above any real scene, far below what the stack holds.
constexpr int kMaxTreeDepth = 256;

// Builds objects from scene data in two passes: create everything, set fields and resolve
// references; the caller then runs creation hooks.
class SceneLoader {
public:
    SceneLoader(World& world, std::string file);
    // Reads {"objects": [...]} into `scene`, appending its roots. Returns the roots made.
    std::vector<Entity*> LoadScene(const nlohmann::json& doc, Scene& scene);
    // Reads one object tree (a template file), not yet under any scene's roots list.
    Entity* LoadObject(const nlohmann::json& obj, Scene& scene, Transform* parent);
    void Finish() { ctx_.ResolveRefs(); }
    int Errors() const { return ctx_.errors; }
    LoadContext& Context() { return ctx_; }

    // Modules read their own top-level blocks of a scene file ("render": {...}) at load time.
    using SectionReader = void (*)(const nlohmann::json& block, Scene& scene, LoadContext& ctx);
    // `reset`, when given, brings the section's state back to a new scene's before a single
    // load, so a scene without the block does not inherit the last scene's.
    static void RegisterSection(const char* key, SectionReader reader, void (*reset)() = nullptr);
    static void ResetSections();

    // Parses JSON text; any error of the reader (syntax, a number out of range) is one log line
    // with the file and position.
    static bool Parse(std::string_view text, const std::string& file, nlohmann::json& out);

private:
    Entity* Object(const nlohmann::json& obj, Scene& scene, Transform* parent, int depth);
    void Components(Entity& e, const nlohmann::json& list, bool overrideExisting);
    bool ReadId(const nlohmann::json& v, int& id);

    World& world_;
    LoadContext ctx_;
};

// Copies an object tree with every field; references into the tree point to the copies.
Entity* CloneTree(const Entity& original, Scene& scene, Transform* parent);

}  // namespace engine
