/*
 * Reads dialogue graphs from JSON and plays one of them at a time for the whole process. Parse
 * turns text into an asset, Add indexes it by name, and Begin looks it up and enters its start
 * node. Next then either moves through a node's lines or follows a link, until a negative id or a
 * bad link leads to End. Listeners are handed the current node's data by reference, as a copy
 * separate from the asset. They run synchronously inside these calls, so the shared state has to
 * be consistent before each event is raised.
 */
#include "engine/services/Dialogue.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Content.h"

namespace engine {

REGISTER(DialogueHolder);
REGISTER(DialogueRuntime);

// --- assets ----------------------------------------------------------------------------------

const DialogueNode* DialogueAsset::FindNode(int id) const {
    for (const DialogueNode& n : nodes)
        if (n.id == id) return &n;
    return nullptr;
}

namespace {
using nlohmann::json;

std::string NameFromFile(const std::string& file) {
    std::string n = file;
    if (auto slash = n.find_last_of("/\\"); slash != std::string::npos) n.erase(0, slash + 1);
    // The order of the endings matters: "dialogues/Guard.dialogue.json" loses its folder, then
    // ".json", then ".dialogue", leaving "Guard". A name that consists of nothing but an ending is
    // kept whole.
    for (const char* ext : {".json", ".dialogue"})
        if (n.size() > std::strlen(ext) && n.compare(n.size() - std::strlen(ext), std::string::npos, ext) == 0)
            n.erase(n.size() - std::strlen(ext));
    return n;
}

bool Strings(const json& j, std::vector<std::string>& out, const std::string& where, const char* key) {
    if (!j.is_array()) {
        Log::Errorf("{}: '{}' is a list of strings", where, key);
        return false;
    }
    out.clear();
    for (const json& s : j) {
        if (s.is_string()) out.push_back(s.get<std::string>());
        else {
            // A bad entry becomes an empty string instead of being dropped, so the entries after
            // it keep their index and still line up with the choices and extra data at the same
            // positions.
            Log::Errorf("{}: '{}' holds a {} where a string belongs; it reads as \"\"", where, key, s.type_name());
            out.emplace_back();
        }
    }
    return true;
}

// Fills the node from its JSON and returns false only when the node has to be left out: it is not
// an object, or its id is not an integer. Any other bad value is logged and the rest of the node
// is still read.
bool ReadNode(const json& j, size_t index, DialogueNode& n, const std::string& file) {
    std::string where = fmt::format("{}: node {}", file, index);
    if (!j.is_object()) {
        Log::Errorf("{}: a node is an object; it is left out", where);
        return false;
    }
    // Without an explicit id, a node is known by its position in the file's list, counted from 0.
    n.id = int(index);
    if (j.contains("id")) {
        if (!j["id"].is_number_integer()) {
            Log::Errorf("{}: the id is a whole number; the node is left out", where);
            return false;
        }
        n.id = j["id"].get<int>();
        where = fmt::format("{}: node {}", file, n.id);
    }
    // The JSON object iterates in sorted key order, not file order. When both spellings of a key
    // are present the later one in the alphabet wins: "player" over "isPlayer", and "lines" over
    // "comments" if it is a list.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = *it;
        auto wrong = [&](const char* want) { Log::Errorf("{}: '{}' must be {}; it is ignored", where, k, want); };
        if (k == "id" || k == "comment") continue;
        if (k == "player" || k == "isPlayer") {
            if (v.is_boolean()) n.isPlayer = v.get<bool>();
            else wrong("true or false");
        } else if (k == "pausedAction") {
            if (v.is_boolean()) n.pausedAction = v.get<bool>();
            else wrong("true or false");
        } else if (k == "speaker" || k == "sprite" || k == "tag") {
            if (!v.is_string()) {
                wrong("a string");
                continue;
            }
            (k == "speaker" ? n.speaker : k == "sprite" ? n.sprite : n.tag) = v.get<std::string>();
        } else if (k == "comments" || k == "lines") {
            Strings(v, n.comments, where, k.c_str());
        } else if (k == "extraData") {
            Strings(v, n.extraData, where, k.c_str());
        } else if (k == "choices") {
            if (!v.is_array()) {
                wrong("a list of node ids");
                continue;
            }
            for (const json& c : v) {
                if (c.is_number_integer()) n.choices.push_back(c.get<int>());
                else {
                    Log::Errorf("{}: a choice is a node id; this one ends the dialogue", where);
                    // The placeholder keeps later choices in step with their comments: [4, "x", 6]
                    // becomes 4, -1, 6, and picking the middle one ends the dialogue.
                    n.choices.push_back(-1);
                }
            }
        } else if (k == "next") {
            if (v.is_null()) n.next = -1;
            else if (v.is_number_integer()) n.next = v.get<int>();
            else wrong("a node id or null");
        } else if (k == "variables") {
            if (!v.is_object()) {
                wrong("an object of plain values");
                continue;
            }
            for (auto vi = v.begin(); vi != v.end(); ++vi) {
                const json& x = *vi;
                if (x.is_boolean()) n.variables[vi.key()] = x.get<bool>();
                else if (x.is_number_integer()) n.variables[vi.key()] = x.get<int>();
                else if (x.is_number()) n.variables[vi.key()] = x.get<float>();
                else if (x.is_string()) n.variables[vi.key()] = x.get<std::string>();
                else Log::Errorf("{}: the variable '{}' is not a plain value; it is left out", where, vi.key());
            }
        } else {
            Log::Warningf("{}: unknown key '{}'", where, k);
        }
    }
    // Pads so that every comment has an entry: three comments with one extra string gain two empty
    // ones. A longer list is not cut.
    if (n.extraData.size() < n.comments.size()) n.extraData.resize(n.comments.size());
    // Only a warning, and the node is kept. A pick without a matching choice is dealt with in
    // Next.
    if (n.isPlayer && !n.choices.empty() && n.choices.size() != n.comments.size())
        Log::Warningf("{}: {} choices for {} comments", where, n.choices.size(), n.comments.size());
    return true;
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // Tells whether the file could be opened, not whether it held anything. An empty file gives ""
    // with ok true, and Parse then rejects it as invalid JSON.
    ok = bool(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The initializer exists for its side effect: it registers the loader during static
// initialization, before anything asks for a dialogue asset by path. The constant itself is never
// read.
[[maybe_unused]] const bool loaderRegistered = [] {
    Assets::RegisterLoader(typeid(DialogueAsset), [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        bool ok = false;
        std::string text = ReadFile(full, ok);
        if (!ok) return nullptr;
        return DialogueAsset::Parse(text, rel);
    });
    return true;
}();
}  // namespace

std::shared_ptr<DialogueAsset> DialogueAsset::Parse(std::string_view text, const std::string& file) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
    // checked before anything else is read from it.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Errorf("{}: not valid JSON; the dialogue is not loaded", file);
        return nullptr;
    }
    if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array()) {
        Log::Errorf("{}: a dialogue is {{\"name\": ..., \"nodes\": [...]}}; it is not loaded", file);
        return nullptr;
    }
    auto a = std::make_shared<DialogueAsset>();
    a->dialogueName = NameFromFile(file);
    if (j.contains("name")) {
        if (j["name"].is_string() && !j["name"].get<std::string>().empty()) a->dialogueName = j["name"].get<std::string>();
        else Log::Errorf("{}: the name is a string; the file name is used", file);
    }
    if (j.contains("start")) {
        // Only the type is checked here. Whether a node with this id exists is found out when the
        // dialogue starts.
        if (j["start"].is_number_integer()) a->startNode = j["start"].get<int>();
        else Log::Errorf("{}: the start is a node id; the first node is used", file);
    }
    const json& nodes = j["nodes"];
    for (size_t i = 0; i < nodes.size(); ++i) {
        DialogueNode n;
        // A skipped node still uses up its position: if entry 1 is rejected, entry 2 without an id
        // is still node 2.
        if (!ReadNode(nodes[i], i, n, file)) continue;
        // The first node with an id wins. Implied ids count as well, so an entry at position 2
        // without an id clashes with an earlier one that states id 2.
        if (a->FindNode(n.id)) {
            Log::Errorf("{}: two nodes have the id {}; the second is left out", file, n.id);
            continue;
        }
        a->nodes.push_back(std::move(n));
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "start" && it.key() != "nodes" && it.key() != "comment")
            Log::Warningf("{}: unknown key '{}'", file, it.key());
    a->name = a->dialogueName;
    return a;
}

const std::string& DialogueNodeData::Comment() const {
    // The function returns a reference, so the fallback has to be a static string that outlives
    // the call.
    static const std::string empty;
    return commentIndex >= 0 && commentIndex < int(comments.size()) ? comments[commentIndex] : empty;
}

// --- the runtime -----------------------------------------------------------------------------

namespace {
struct State {
    // The transparent comparator lets Find look up a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<DialogueAsset>, std::less<>> index;
    bool active = false;
    DialogueNodeData current;
    std::shared_ptr<DialogueAsset> dialogue;
    Ref<DialogueHolder> holder;
    Event<DialogueNodeData&> nodeChanged;
    Event<DialogueNodeData&> ended;
};
State& S() {
    static State s;
    return s;
}

// Makes the node current and tells the listeners. The copy is finished before it replaces the
// current data, so a listener never sees a half-filled node, and whatever it changes there leaves
// the asset as it was.
void Enter(const DialogueNode& n) {
    State& s = S();
    DialogueNodeData d;
    d.dialogue = s.dialogue ? s.dialogue->dialogueName : std::string();
    d.nodeId = n.id;
    d.isPlayer = n.isPlayer;
    d.pausedAction = n.pausedAction;
    d.speaker = n.speaker;
    d.comments = n.comments;
    d.extraData = n.extraData;
    d.sprite = n.sprite;
    d.extraVars = n.variables;
    d.tag = n.tag;
    d.commentIndex = 0;
    d.dirty = true;
    if (DialogueHolder* h = s.holder.Get()) {
        // The alias stands in only for a non-player speaker. A player node without a speaker keeps
        // it empty, though it still gets the holder's default player sprite below.
        if (d.speaker.empty() && !d.isPlayer) d.speaker = h->alias;
        if (d.sprite.empty()) d.sprite = d.isPlayer ? h->defaultPlayerSprite : h->defaultNpcSprite;
    }
    s.current = std::move(d);
    s.nodeChanged.Raise(s.current);
}

// Goes to the node with this id, or ends the dialogue when the id is negative or names no node.
// The text in how is the verb phrase for the log line, such as "links to".
void Follow(int id, const char* how) {
    State& s = S();
    if (id < 0) {
        Dialogue::End();
        return;
    }
    const DialogueNode* n = s.dialogue ? s.dialogue->FindNode(id) : nullptr;
    if (!n) {
        // Logged before End, which clears the current dialogue name and node id that the message
        // prints.
        Log::Errorf("Dialogue '{}': node {} {} the missing node {}; the dialogue ends", s.current.dialogue,
                    s.current.nodeId, how, id);
        Dialogue::End();
        return;
    }
    Enter(*n);
}

bool Start(std::shared_ptr<DialogueAsset> a, int startNode, DialogueHolder* holder) {
    State& s = S();
    // The caller's start comes first, then the asset's own, then the first node in the list. With
    // startNode -1 and "start": 2 in the file, the dialogue begins at node 2.
    int id = startNode >= 0 ? startNode : a->startNode;
    if (id < 0) {
        if (a->nodes.empty()) {
            Log::Errorf("Dialogue '{}' has no nodes; it does not start", a->dialogueName);
            return false;
        }
        id = a->nodes.front().id;
    }
    const DialogueNode* n = a->FindNode(id);
    if (!n) {
        Log::Errorf("Dialogue '{}' has no node {} to start from; it does not start", a->dialogueName, id);
        return false;
    }
    // State is written only after the start node has been found, so a failed start leaves none of
    // it behind. It must all be set before Enter, which reads the dialogue and the holder and
    // whose listeners may already call Next or End. Moving the pointer does not move the asset, so
    // n stays valid.
    s.active = true;
    s.dialogue = std::move(a);
    s.holder = holder;
    Enter(*n);
    return true;
}
}  // namespace

namespace Dialogue {

void Add(std::shared_ptr<DialogueAsset> asset) {
    if (!asset) return;
    auto& index = S().index;
    auto it = index.find(asset->dialogueName);
    // Logs a clash only when the entry being replaced came from a different file. Loading the same
    // path again, or replacing an entry without a path, is silent. A dialogue already running
    // keeps its old asset through its own shared pointer.
    if (it != index.end() && it->second != asset && !it->second->path.empty() && it->second->path != asset->path)
        Log::Errorf("Two dialogues are named '{}' ({} and {}); the last one is used", asset->dialogueName,
                    it->second->path, asset->path);
    index[asset->dialogueName] = std::move(asset);
}

bool AddFromJson(std::string_view text, const std::string& file) {
    auto a = DialogueAsset::Parse(text, file);
    if (!a) return false;
    Add(std::move(a));
    return true;
}

int LoadAll() {
    if (!Content::IsOpen()) {
        Log::Warning("Dialogue.LoadAll: no content folder is open; no dialogue is loaded");
        return 0;
    }
    int n = 0;
    const std::string suffix = ".dialogue.json";
    for (const std::string& rel : Content::AssetPaths("dialogues/")) {
        if (rel.size() <= suffix.size() || rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        auto full = Content::AssetPath(rel);
        bool ok = false;
        std::string text = full ? ReadFile(*full, ok) : std::string();
        if (!ok) {
            Log::Errorf("Dialogue.LoadAll: cannot read '{}'", rel);
            continue;
        }
        auto a = DialogueAsset::Parse(text, rel);
        if (!a) continue;
        // Has to be set before Add, which compares paths to tell a reload from a clash of names.
        a->path = rel;
        Assets::Put(typeid(DialogueAsset), rel, a);
        Add(a);
        // Counts files parsed, not names indexed: two files that share a dialogue name add 2 here
        // but leave one entry.
        ++n;
    }
    return n;
}

std::shared_ptr<DialogueAsset> Find(std::string_view name) {
    auto& index = S().index;
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    // The index is an ordered map, so the names come out sorted.
    for (auto& [k, v] : S().index) out.push_back(k);
    return out;
}

bool Begin(std::string_view name, int startNode) {
    // Runs before the lookup, so the previous dialogue ends, and its listeners are told, even when
    // the new name turns out not to exist.
    End();
    auto a = Find(name);
    if (!a) {
        Log::Errorf("Dialogue.Begin: no dialogue named '{}' (is it loaded?)", name);
        return false;
    }
    return Start(std::move(a), startNode, nullptr);
}

bool Begin(DialogueHolder& holder) {
    End();
    if (holder.dialogue.empty()) {
        Log::Errorf("Dialogue.Begin: the DialogueHolder on '{}' names no dialogue", holder.entity().Path());
        return false;
    }
    auto a = Find(holder.dialogue);
    if (!a) {
        Log::Errorf("Dialogue.Begin: no dialogue named '{}' for '{}' (is it loaded?)", holder.dialogue,
                    holder.entity().Path());
        return false;
    }
    return Start(std::move(a), holder.overrideStartNode, &holder);
}

// Moves the dialogue on by one step, and does nothing when none is active. The links come from the
// asset's node, found again by id, while the position within the node comes from the current data.
void Next(int choiceIndex) {
    State& s = S();
    if (!s.active) return;
    const DialogueNode* n = s.dialogue ? s.dialogue->FindNode(s.current.nodeId) : nullptr;
    if (!n) {
        End();
        return;
    }
    if (!s.current.isPlayer) {
        // With two comments the first call moves the index from 0 to 1 and raises the event; the
        // second finds 1 + 1 < 2 false and follows the link. A node with no comments or just one
        // is left on the first call.
        if (s.current.commentIndex + 1 < int(s.current.comments.size())) {
            ++s.current.commentIndex;
            s.current.dirty = true;
            s.nodeChanged.Raise(s.current);
            return;
        }
        Follow(n->next, "goes on to");
        return;
    }
    // Without an explicit choice the current commentIndex is the pick, so a screen can move the
    // selection through Current() and then call Next().
    int pick = choiceIndex >= 0 ? choiceIndex : s.current.commentIndex;
    // Stored before moving on, so that if this step ends the dialogue, the end listeners can see
    // which choice was made.
    s.current.commentIndex = pick;
    if (n->choices.empty()) {
        Follow(n->next, "goes on to");
        return;
    }
    // With choices [2, 3], pick 1 leads to node 3, while pick 2 is out of range and ends the
    // dialogue.
    if (pick < 0 || pick >= int(n->choices.size())) {
        Log::Errorf("Dialogue '{}': node {} has no choice {}; the dialogue ends", s.current.dialogue, n->id, pick);
        End();
        return;
    }
    Follow(n->choices[pick], "links to");
}

void End() {
    State& s = S();
    if (!s.active) return;
    // Cleared first, so an End called from a listener returns at once instead of raising the event
    // again.
    s.active = false;
    // Listeners get this local copy, which stays intact even if one of them begins a new dialogue
    // and overwrites the current data. By then IsActive is false and CurrentHolder is null.
    DialogueNodeData last = std::move(s.current);
    s.current = DialogueNodeData{};
    s.dialogue.reset();
    s.holder.Reset();
    // A listener may begin another dialogue: nothing is touched after this.
    s.ended.Raise(last);
}

bool IsActive() { return S().active; }
// While no dialogue runs this is a default node, with nodeId -1 and no comments, and not the last
// one shown.
DialogueNodeData& Current() { return S().current; }
DialogueHolder* CurrentHolder() { return S().holder.Get(); }
std::shared_ptr<DialogueAsset> CurrentDialogue() { return S().dialogue; }
Event<DialogueNodeData&>& NodeChanged() { return S().nodeChanged; }
Event<DialogueNodeData&>& Ended() { return S().ended; }

// Unlike End, this raises no event: a running dialogue is dropped without its listeners being
// told.
void Reset() {
    State& s = S();
    s.index.clear();
    s.active = false;
    s.current = DialogueNodeData{};
    s.dialogue.reset();
    s.holder.Reset();
    s.nodeChanged.Clear();
    s.ended.Clear();
}

}  // namespace Dialogue

void DialogueHolder::BeginDialogue() { Dialogue::Begin(*this); }

void DialogueRuntime::LoadAll() { Dialogue::LoadAll(); }
// Passes no choice, so on a player node the current commentIndex decides.
void DialogueRuntime::Next() { Dialogue::Next(); }
void DialogueRuntime::SelectChoice(int choiceIndex) { Dialogue::Next(choiceIndex); }
void DialogueRuntime::End() { Dialogue::End(); }

}  // namespace engine
