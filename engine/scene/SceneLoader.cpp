/*
 * Turns scene and template JSON into entities, and copies entity trees. Loading walks the objects
 * depth first, creating each entity with its components and fields, then passes the other
 * top-level blocks to registered section readers; ctx_ carries the current object, component and
 * field for error lines. Ids are collected on the way, so the caller must call Finish once
 * everything is made, and only then wake the objects. Copying also takes two steps: CloneNode
 * builds the tree and records which copy stands for which original, then CloneTree copies the
 * fields.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"

namespace engine {

using nlohmann::json;

SceneLoader::SceneLoader(World& world, std::string file) : world_(world) {
    ctx_.file = std::move(file);
    ctx_.world = &world;
}

namespace {
// The reader names the token of a number it cannot hold but not where it is: find it.
std::string PlaceOf(std::string_view text, std::string_view what) {
    size_t q = what.find("parsing '");
    if (q == std::string_view::npos) return {};
    std::string_view token = what.substr(q + 9);
    token = token.substr(0, token.find('\''));
    // An empty token would match at offset 0 and report a false place.
    size_t at = token.empty() ? std::string_view::npos : text.find(token);
    if (at == std::string_view::npos) return {};
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format(" at line {}, column {}", line, column);
}

// Counts the transform itself: null gives 0, a root 1, its child 2. LoadObject and CloneTree rely
// on this to measure against kMaxTreeDepth.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->Parent()) ++d;
    return d;
}
}  // namespace

bool SceneLoader::Parse(std::string_view text, const std::string& file, json& out) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // A syntax error's message already holds its line and column, so PlaceOf is used only for
        // the other kinds below. This catch must come first, since parse_error derives from
        // json::exception.
        Log::Errorf("{}: the file is not valid JSON ({})", file, e.what());
    } catch (const json::exception& e) {
        Log::Errorf("{}: the file is not valid JSON ({}{})", file, e.what(), PlaceOf(text, e.what()));
    }
    // On failure the caller gets a null document, not what `out` held before.
    out = json();
    return false;
}

namespace {
// Both lists are made on first use, so a section can be registered during static initialisation,
// whichever source file is initialised first.
std::vector<std::pair<std::string, SceneLoader::SectionReader>>& Sections() {
    static std::vector<std::pair<std::string, SceneLoader::SectionReader>> s;
    return s;
}
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> r;
    return r;
}
}  // namespace

void SceneLoader::RegisterSection(const char* key, SectionReader reader, void (*reset)()) {
    // Keys are not checked for duplicates: two readers under one key both run, in the order they
    // were registered.
    Sections().emplace_back(key, reader);
    if (reset) Resets().push_back(reset);
}

void SceneLoader::ResetSections() {
    for (auto reset : Resets()) reset();
}

std::vector<Entity*> SceneLoader::LoadScene(const json& doc, Scene& scene) {
    std::vector<Entity*> roots;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx_.Error("a scene file holds {\"objects\": [...]}");
        return roots;
    }
    // Objects come before the other blocks, so a section reader can already find the scene's
    // entities. References by id are still unresolved at that point.
    for (const json& obj : doc["objects"])
        if (Entity* e = Object(obj, scene, nullptr, 1)) roots.push_back(e);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "objects" || it.key() == "comment") continue;
        bool known = false;
        for (auto& [key, reader] : Sections())
            if (key == it.key()) {
                known = true;
                ctx_.object.clear();
                ctx_.field = key;
                // A JSON error in one block is reported and the remaining blocks are still read.
                try {
                    reader(*it, scene, ctx_);
                } catch (const json::exception& e) {
                    ctx_.Error(e.what());
                }
                ctx_.field.clear();
            }
        if (!known) ctx_.Error("unknown top-level key '" + it.key() + "'");
    }
    return roots;
}

Entity* SceneLoader::LoadObject(const json& obj, Scene& scene, Transform* parent) {
    // The depth counts from the real root, so a tree loaded under an existing parent obeys the
    // same limit. Without a parent it starts at 1, as in LoadScene.
    return Object(obj, scene, parent, Depth(parent) + 1);
}

// Makes one object and, by recursion, its children. It returns nullptr when the object is left
// out, and its children are then left out too. Nothing is activated here.
Entity* SceneLoader::Object(const json& obj, Scene& scene, Transform* parent, int depth) {
    if (!obj.is_object()) {
        ctx_.Error("an object must be a JSON object");
        return nullptr;
    }
    // The context is shared by the whole recursion, so the parent's values are kept here and put
    // back before returning. Otherwise later errors in the parent would name this child.
    std::string outerObject = ctx_.object;
    const Entity* outerEntity = ctx_.objectEntity;
    auto nameIt = obj.find("name");
    auto templateIt = obj.find("template");
    std::string name = nameIt != obj.end() && nameIt->is_string() ? nameIt->get<std::string>() : "";
    // A root has depth 1, so level 256 is still made and level 257 is refused.
    if (depth > kMaxTreeDepth) {
        ctx_.Error(fmt::format("objects are nested deeper than {} levels; '{}' and its children are left out",
                               kMaxTreeDepth, name));
        return nullptr;
    }
    Entity* e = nullptr;
    if (templateIt != obj.end()) {
        // No entity exists yet, so until the copy is made the context holds a name in place of the
        // parent's entity.
        ctx_.objectEntity = nullptr;
        ctx_.object = name.empty() ? "<template instance>" : name;
        std::string tname = templateIt->is_string() ? templateIt->get<std::string>() : "";
        Entity* source = tname.empty() ? nullptr : world_.Get<TemplateStore>().Find(tname);
        if (!source) {
            ctx_.Error("no template named '" + tname + "'; the object is left out");
            ctx_.object = outerObject;
            ctx_.objectEntity = outerEntity;
            return nullptr;
        }
        // The instance starts as a full copy of the template's tree, and the keys read below
        // override it. Without a name of its own it keeps the template's.
        e = CloneTree(*source, scene, parent);
        if (!e) {
            ctx_.Error("the template instance would be nested too deep; the object is left out");
            ctx_.object = outerObject;
            ctx_.objectEntity = outerEntity;
            return nullptr;
        }
        if (!name.empty()) e->name = std::move(name);
    } else {
        e = world_.NewEntity(name.empty() ? std::string("GameObject") : std::move(name), &scene, parent);
    }
    ctx_.objectEntity = e;
    ctx_.component.clear();
    ctx_.field.clear();
    // Checked only now because the error should be tied to the entity, which did not exist
    // earlier.
    if (nameIt != obj.end() && !nameIt->is_string()) {
        ctx_.field = "name";
        ctx_.Error("a name is a string; the object keeps its default name");
        ctx_.field.clear();
    }

    // One pass over the keys; the transform is set once at the end.
    Transform& t = e->transform();
    // Start from the entity's present values, so an instance that gives only a position keeps the
    // template's rotation and scale.
    Vector3 p = t.localPosition_, s = t.localScale_;
    Quaternion r = t.localRotation_;
    const json* components = nullptr;
    const json* children = nullptr;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        const json& v = *it;
        // The first letter picks the few names worth comparing. In the cases, `continue` means the
        // key was handled and goes to the next one, while `break` leads to the unknown-key error
        // after the switch. An empty key reads as '\0' and ends up there too.
        switch (key[0]) {
        case 'i':
            if (key == "id") {
                ctx_.field = key;
                // The id is noted together with its entity so that references can be resolved
                // later, even from objects read before this one.
                if (int id = 0; ReadId(v, id)) ctx_.AddId(id, e);
                ctx_.field.clear();
                continue;
            }
            break;
        case 'n':
            if (key == "name") continue;
            break;
        case 't':
            if (key == "template") continue;
            if (key == "tag") {
                if (v.is_string()) {
                    e->tag = v.get<std::string>();
                    // An undefined tag only warns; the entity keeps it.
                    if (!Content::IsTag(e->tag))
                        Log::Warningf("{}: the tag '{}' is not defined in project.json", ctx_.Where(), e->tag);
                } else {
                    ctx_.Error("a tag is a string");
                }
                continue;
            }
            break;
        case 'l':
            if (key == "layer") {
                // Starts outside 0-31, so a value that is neither a whole number nor a string,
                // such as true, ends in the range error and the layer stays as it was.
                long long layer = -1;
                if (v.is_number_integer()) fields::ReadWhole(v, 0, 31, layer);
                else if (v.is_string()) layer = Content::NameToLayer(v.get<std::string>());
                ctx_.field = key;
                if (layer < 0 || layer > 31) ctx_.Error("the layer must be 0-31 or a layer name");
                else e->layer_ = int(layer);
                ctx_.field.clear();
                continue;
            }
            break;
        case 'a':
            if (key == "active") {
                // The flag is written directly, so no hooks run while the tree is still
                // incomplete.
                if (v.is_boolean()) e->activeSelf_ = v.get<bool>();
                else ctx_.Error("active is true or false");
                continue;
            }
            break;
        case 's':
            if (key == "static") {
                if (v.is_boolean()) {
                    e->isStatic = v.get<bool>();
                } else {
                    ctx_.field = key;
                    ctx_.Error("static is true or false");
                    ctx_.field.clear();
                }
                continue;
            }
            if (key == "scale") {
                ctx_.field = key;
                FieldTraits<Vector3>::Load(s, v, ctx_);
                ctx_.field.clear();
                continue;
            }
            break;
        case 'p':
            if (key == "position") {
                ctx_.field = key;
                FieldTraits<Vector3>::Load(p, v, ctx_);
                ctx_.field.clear();
                continue;
            }
            break;
        case 'r':
            if (key == "rotation") {
                ctx_.field = key;
                FieldTraits<Quaternion>::Load(r, v, ctx_);
                ctx_.field.clear();
                continue;
            }
            break;
        case 'c':
            if (key == "components") {
                // Components and children are only remembered here. They are read after the loop,
                // components first, whatever the order of the keys.
                components = &v;
                continue;
            }
            if (key == "children") {
                children = &v;
                continue;
            }
            if (key == "comment") continue;
            break;
        default: break;
        }
        ctx_.Error("unknown object key '" + key + "'");
    }
    // The fields are written past the setters, so the change must be marked by hand, once for all
    // three.
    t.localPosition_ = p;
    t.localRotation_ = r;
    t.localScale_ = s;
    t.dirty_ = false;
    t.MarkDirty();
    if (components) {
        // The last argument is true for template instances, where entries can change copied
        // components instead of adding new ones.
        if (components->is_array()) Components(*e, *components, templateIt != obj.end());
        else ctx_.Error("components is a list");
    }
    if (children) {
        if (children->is_array()) {
            // Children listed on a template instance are added beside those copied from the
            // template; they do not override them.
            for (const json& c : *children) Object(c, scene, &e->transform(), depth + 1);
        } else {
            ctx_.objectEntity = e;
            ctx_.Error("children is a list");
        }
    }
    ctx_.object = outerObject;
    ctx_.objectEntity = outerEntity;
    ctx_.component.clear();
    return e;
}

bool SceneLoader::ReadId(const json& v, int& id) {
    // Read into a wider type first, so that 3000000000 is refused as out of range and not cut down
    // to an int. A value such as 1.5 gets the other message.
    if (long long wide = 0; fields::ReadWhole(v, INT32_MIN, INT32_MAX, wide)) {
        id = int(wide);
        return true;
    }
    ctx_.Error(v.is_number_integer() ? "the id is out of range" : "an id is a whole number");
    return false;
}

// Adds the listed components to the entity, or changes existing ones on a template instance. A
// faulty entry is reported and skipped, and the rest of the list still loads.
void SceneLoader::Components(Entity& e, const json& list, bool overrideExisting) {
    // Counts, per exact type, the entries already matched in this list; used only for template
    // instances.
    std::unordered_map<const TypeInfo*, int> seen;
    for (const json& c : list) {
        ctx_.objectEntity = &e;
        ctx_.field.clear();
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx_.component.clear();
            ctx_.Error("a component is {\"type\": \"ClassName\", ...fields}");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        ctx_.component = type;
        const TypeInfo* ti = Registry::Find(type);
        if (!ti) {
            ctx_.Error("unknown class; the component is left out");
            continue;
        }
        if (ti == &Transform::StaticType()) {
            ctx_.Error("the transform is given by position, rotation and scale on the object");
            continue;
        }
        Component* comp = nullptr;
        if (overrideExisting) {
            // A template instance: the n-th component of a type overrides the template's n-th.
            int want = seen[ti]++;
            // If the template has one component of a type and the list has two entries for it, the
            // first has want 0 and changes the copied one. The second has want 1, finds no match,
            // and a new component is made below.
            int n = 0;
            for (Component* x : e.components_)
                if (x->type_ == ti && n++ == want) {
                    comp = x;
                    break;
                }
        }
        if (!comp) {
            // Only creation needs this function, so an entry that matched an existing component
            // never gets here.
            if (!ti->create) {
                ctx_.Error("the class is abstract; the component is left out");
                continue;
            }
            comp = ti->create();
            e.AttachComponent(*comp, *ti);
        }
        if (c.contains("id")) {
            ctx_.field = "id";
            if (int id = 0; ReadId(c["id"], id)) ctx_.AddId(id, comp);
            ctx_.field.clear();
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "id" || key == "comment") continue;
            ctx_.field = key;
            if (key == "enabled") {
                // The type is checked first because the cast below is valid only for behaviours.
                // The flag is set without running any hook.
                if (!ti->isBehaviour) ctx_.Error("only behaviours have an enabled flag");
                else if (!it->is_boolean()) ctx_.Error("enabled is true or false");
                else static_cast<Behaviour*>(comp)->enabled_ = it->get<bool>();
                continue;
            }
            const FieldInfo* f = ti->FindField(key);
            if (!f) {
                ctx_.Error("unknown field");
                continue;
            }
            // A value that throws spoils only its own field; the following fields are still
            // loaded.
            try {
                f->access->Load(comp, *it, ctx_);
            } catch (const json::exception& ex) {
                ctx_.Error(ex.what());
            }
        }
        ctx_.field.clear();
    }
    ctx_.component.clear();
}

// --- cloning ---------------------------------------------------------------------------------

namespace {
// A component and its copy, remembered until every object of the tree exists and the fields can be
// copied.
struct Pair {
    const Component* from;
    Component* to;
};

// Copies a node and its descendants without component field values, adding to `ctx` and `pairs` on
// the way. It recurses once per level, so CloneTree checks the depth before calling it.
Entity* CloneNode(World& w, const Entity& src, Scene& scene, Transform* parent, CloneContext& ctx,
                  std::vector<Pair>& pairs) {
    Entity* e = w.NewEntity(src.name, &scene, parent);
    e->tag = src.tag;
    e->SetLayer(src.Layer());
    e->isStatic = src.isStatic;
    CloneContext::SetActiveFlag(*e, src.ActiveSelf());  // hooks run when the caller activates
    const Transform& st = src.transform();
    Transform& dt = e->transform();
    dt.SetLocalPosition(st.LocalPosition());
    dt.SetLocalRotation(st.LocalRotation());
    dt.SetLocalScale(st.LocalScale());
    // The entity and its transform are mapped separately, since a field may refer to either.
    ctx.Map(&src, e);
    ctx.Map(&st, &dt);
    for (Component* c : src.Components()) {
        // NewEntity has already made the copy's transform, and components being destroyed are not
        // carried over.
        if (c == &st || c->IsDestroying()) continue;
        const TypeInfo& ti = c->Type();
        if (!ti.create) continue;
        Component* copy = ti.create();
        CloneContext::Attach(*copy, *e, ti);
        if (ti.isBehaviour)
            CloneContext::SetEnabledFlag(*static_cast<Behaviour*>(copy), static_cast<const Behaviour*>(c)->Enabled());
        ctx.Map(c, copy);
        pairs.push_back({c, copy});
    }
    for (Transform* child : st.Children())
        if (!child->entity().IsDestroying()) CloneNode(w, child->entity(), scene, &dt, ctx, pairs);
    return e;
}
}  // namespace

void CloneContext::Attach(Component& c, Entity& e, const TypeInfo& ti) { e.AttachComponent(c, ti); }

// These write the flags and nothing more, so no enable or activation hook can run before CloneTree
// has copied the fields.
void CloneContext::SetEnabledFlag(Behaviour& b, bool on) { b.enabled_ = on; }
void CloneContext::SetActiveFlag(Entity& e, bool on) { e.activeSelf_ = on; }

// Returns the copy not yet activated, or nullptr when it would be too deep. The depth is checked
// before anything is made, so a refusal leaves nothing behind.
Entity* CloneTree(const Entity& original, Scene& scene, Transform* parent) {
    World& w = scene.world();
    int below = 0;
    const int above = Depth(parent);
    {
        // the copy's own depth, walked without recursion
        std::vector<std::pair<const Transform*, int>> stack{{&original.transform(), 1}};
        // Each entry holds a transform and its depth, with the root at 1. Under a parent at depth
        // 250 a tree of 6 levels reaches 256 and is allowed; one of 7 reaches 257 and is refused.
        while (!stack.empty()) {
            auto [t, d] = stack.back();
            stack.pop_back();
            below = std::max(below, d);
            // One branch that is too deep settles the matter, so the rest need not be walked.
            if (below + above > kMaxTreeDepth) break;
            for (const Transform* c : t->Children()) stack.push_back({c, d + 1});
        }
    }
    if (below + above > kMaxTreeDepth) {
        Log::Errorf("A copy of '{}' would be nested deeper than {} levels; it is not made", original.name,
                    kMaxTreeDepth);
        return nullptr;
    }
    CloneContext ctx;
    ctx.Reserve(64);
    std::vector<Pair> pairs;
    pairs.reserve(32);
    Entity* root = CloneNode(w, original, scene, parent, ctx, pairs);
    // Fields wait until the whole tree is mapped. A root component that refers to a child could
    // not find the child's copy any earlier.
    for (const Pair& p : pairs)
        for (const FieldInfo& f : p.from->Type().fields) f.access->Clone(p.to, p.from, ctx);
    return root;
}

}  // namespace engine
