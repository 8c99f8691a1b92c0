#pragma once
// The dialogue-graph runtime: dialogue assets made of nodes, one process-wide current
// dialogue that moves from node to node, and the callbacks the dialogue screens listen to.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"

namespace engine {

// One node of a dialogue asset. A non-player node holds lines shown one after the other and
// then goes on to `next`; a player node holds the choices, each leading to its node.
struct DialogueNode {
    int id = -1;
    bool isPlayer = false;
    bool pausedAction = false;
    std::string speaker;
    std::vector<std::string> comments;
    std::vector<std::string> extraData;  // one per comment
    std::vector<int> choices;            // player nodes: the node each comment leads to
    int next = -1;                       // the node after the last line; -1 ends the dialogue
    std::string sprite;
    std::string tag;
    std::map<std::string, Value> variables;
};

// content/assets/dialogues/<Name>.dialogue.json:
//   {"name": "Guard", "start": 0, "nodes": [
//     {"id": 0, "speaker": "Guard", "comments": ["Halt!", "Who goes there?"], "next": 1},
//     {"id": 1, "player": true, "comments": ["A friend.", "Nobody."], "choices": [2, 3]}, ...]}
// Node keys: id, player, speaker, comments (or lines), extraData, choices, next, sprite, tag,
// variables (an object of plain values), pausedAction.
class DialogueAsset : public Asset {
public:
    std::string dialogueName;
    int startNode = -1;  // -1: the first node
    std::vector<DialogueNode> nodes;

    const DialogueNode* FindNode(int id) const;
    // Null with a log line when the text is not a dialogue; bad nodes are left out with a line.
    static std::shared_ptr<DialogueAsset> Parse(std::string_view json, const std::string& file);
    static std::shared_ptr<DialogueAsset> LoadAsset(const std::string& path) { return Assets::Load<DialogueAsset>(path); }
};

// The current node as the screens see it: the node's data and where the talk is in it.
struct DialogueNodeData {
    std::string dialogue;  // the dialogue's name
    int nodeId = -1;
    bool isPlayer = false;
    bool pausedAction = false;
    std::string speaker;   // the node's, else the holder's alias for non-player nodes
    std::vector<std::string> comments;
    std::vector<std::string> extraData;
    std::string sprite;    // the node's, else the holder's default for its side
    std::map<std::string, Value> extraVars;
    int commentIndex = 0;  // the line shown, or the choice picked
    std::string tag;
    bool dirty = false;    // set on every change of node or line
    // The comment at commentIndex, or "" past the end.
    const std::string& Comment() const;
};

// On a character: the dialogue it plays and how it shows.
class DialogueHolder : public Behaviour {
public:
    std::string dialogue;          // the dialogue asset's name
    std::string alias;             // the character's display name
    int overrideStartNode = -1;    // -1: the dialogue's own start
    std::string defaultNpcSprite;
    std::string defaultPlayerSprite;

    void SetDialogue(std::string name) { dialogue = std::move(name); }
    void BeginDialogue();
    REFLECT(DialogueHolder) {
        c.FIELD(dialogue).FIELD(alias).FIELD(overrideStartNode).FIELD(defaultNpcSprite).FIELD(defaultPlayerSprite);
        c.OP(SetDialogue).OP(BeginDialogue);
    }
};

// The runtime's presence in a scene: its operations, callable by name from scene data.
class DialogueRuntime : public Behaviour {
public:
    void LoadAll();
    void Next();
    void SelectChoice(int choiceIndex);
    void End();
    REFLECT(DialogueRuntime) { c.OP(LoadAll).OP(Next).OP(SelectChoice).OP(End); }
};

namespace Dialogue {
// Indexes every dialogues/*.dialogue.json of the content by name; returns how many.
int LoadAll();
// Adds or replaces a dialogue by its name (code-made dialogues, tests).
void Add(std::shared_ptr<DialogueAsset> asset);
bool AddFromJson(std::string_view json, const std::string& file = "<dialogue>");
std::shared_ptr<DialogueAsset> Find(std::string_view name);
std::vector<std::string> Names();

// Ends any current dialogue first. False (with a line) when the dialogue or its start is missing.
bool Begin(DialogueHolder& holder);
bool Begin(std::string_view name, int startNode = -1);
// A non-player node shows its next line or goes to its next node; a player node follows the
// choice (choiceIndex, or the node's commentIndex when -1). A link to a missing node is a log
// line and ends the dialogue.
void Next(int choiceIndex = -1);
// Idempotent; safe from inside the end callback.
void End();
bool IsActive();
DialogueNodeData& Current();
DialogueHolder* CurrentHolder();
std::shared_ptr<DialogueAsset> CurrentDialogue();

Event<DialogueNodeData&>& NodeChanged();
Event<DialogueNodeData&>& Ended();
// Forgets the index, the current dialogue and the listeners.
void Reset();
}  // namespace Dialogue

}  // namespace engine
