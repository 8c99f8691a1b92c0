/*
 * Walks dialogues from fixture files through the static Dialogue runtime and checks each node
 * shown, each end and each complaint. A dialogue starts by name or from a DialogueHolder in a
 * scene, Next moves through lines and choices, and the end is announced through the Ended event.
 * The runtime holds a single current dialogue shared by all callers, so the fixture resets it
 * before and after a test. Callbacks must be removed by id before the objects they capture go
 * away.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/services/Dialogue.h"

using namespace engine;

namespace {
const std::string kFixtures = std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/dialogue";

// Records what the screens would see: one entry per callback.
struct Screen {
    std::vector<std::string> seen;
    int ends = 0;
    uint64_t onNode = 0, onEnd = 0;
    // Both callbacks capture this object's address, so a Screen must not be copied or moved, and
    // its destructor has to unregister them. An entry reads as node id, "P" for a player node,
    // then the comment: "1P:A friend." is node 1, spoken by the player.
    Screen() {
        onNode = Dialogue::NodeChanged().Add([this](DialogueNodeData& d) {
            seen.push_back(std::to_string(d.nodeId) + (d.isPlayer ? "P" : "") + ":" + d.Comment());
        });
        onEnd = Dialogue::Ended().Add([this](DialogueNodeData& d) {
            ++ends;
            seen.push_back("end@" + std::to_string(d.nodeId));
        });
    }
    ~Screen() {
        Dialogue::NodeChanged().Remove(onNode);
        Dialogue::Ended().Remove(onEnd);
    }
};

class DialogueTest : public ::testing::Test {
protected:
    // Content has to be open before LoadAll can find the files. A failed open is fatal here, so
    // the test body doesn't run. The capture is in place because the fixtures include a broken
    // file that logs an error.
    void SetUp() override {
        Dialogue::Reset();
        LogCapture quiet;
        ASSERT_TRUE(Content::Open(kFixtures));
        Dialogue::LoadAll();
    }
    void TearDown() override {
        Dialogue::Reset();
        Content::Close();
    }
    // The holder belongs to the fixture's world, so the returned pointer is good only while that
    // scene is loaded.
    DialogueHolder* Holder(std::string_view json) {
        w.Scenes().LoadJsonNow(json, "Talk");
        return FindObjectOfType<DialogueHolder>();
    }
    World w;
};

TEST_F(DialogueTest, LoadAll_IndexesDialogueAssetsByNameAndSkipsBrokenOnes) {
    // SetUp has already loaded the files; starting over makes the returned count and the logged
    // error belong to this call.
    Dialogue::Reset();
    LogCapture log;
    EXPECT_EQ(Dialogue::LoadAll(), 2);
    EXPECT_EQ(Dialogue::Names(), (std::vector<std::string>{"Guard", "Shop"}));  // Shop: named by its file
    EXPECT_EQ(log.Count("Broken.dialogue.json: not valid JSON"), 1);
    const DialogueNode* n = Dialogue::Find("Guard")->FindNode(0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->extraData, (std::vector<std::string>{"stern", ""}));  // padded to one per comment
    EXPECT_EQ(ValueAsString(n->variables.at("mood")), "wary");
    EXPECT_EQ(ValueAsInt(n->variables.at("step")), 1);
}

TEST_F(DialogueTest, WalkThroughLinesAndAChoiceToTheEnd) {
    DialogueHolder* h = Holder(R"({"objects":[{"name":"Guard","components":[
        {"type":"DialogueHolder","dialogue":"Guard","alias":"Bob","defaultNpcSprite":"bob"}]}]})");
    ASSERT_NE(h, nullptr);
    Screen screen;
    ASSERT_TRUE(Dialogue::Begin(*h));
    EXPECT_TRUE(Dialogue::IsActive());
    EXPECT_EQ(Dialogue::CurrentHolder(), h);
    EXPECT_EQ(Dialogue::Current().speaker, "Bob");   // no speaker of its own: the alias
    EXPECT_EQ(Dialogue::Current().sprite, "bob");
    EXPECT_EQ(Dialogue::Current().tag, "greeting");
    // Node 0 has two comments, so the first call shows its second line and the next one moves on
    // to node 1. On a player node the comments are choices instead, and commentIndex picks which
    // link to follow.
    Dialogue::Next();
    Dialogue::Next();
    EXPECT_TRUE(Dialogue::Current().isPlayer);
    EXPECT_EQ(Dialogue::Current().comments.size(), 2u);
    Dialogue::Current().commentIndex = 0;  // as a choice button does before Next
    Dialogue::Next();
    // This node names its own speaker and sprite, which win over the holder's alias and default
    // sprite.
    EXPECT_EQ(Dialogue::Current().speaker, "Captain");
    EXPECT_EQ(Dialogue::Current().sprite, "captain");
    Dialogue::Next();
    EXPECT_FALSE(Dialogue::IsActive());
    EXPECT_EQ(Dialogue::CurrentHolder(), nullptr);
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"0:Halt!", "0:Who goes there?", "1P:A friend.", "2:Pass, friend.",
                                                     "end@2"}));
    Dialogue::Next();  // nothing to advance
    Dialogue::End();   // and nothing to end
    EXPECT_EQ(screen.ends, 1);
}

TEST_F(DialogueTest, DanglingLinkLogsAndEndsCleanly) {
    Screen screen;
    LogCapture log;
    ASSERT_TRUE(Dialogue::Begin("Guard", 1));
    // The argument is the index of the choice, not a node id: 1 takes the second choice of node 1.
    Dialogue::Next(1);  // "Nobody." -> node 3
    EXPECT_EQ(Dialogue::Current().nodeId, 3);
    Dialogue::Next();   // node 3 goes on to 99, which is not there
    EXPECT_FALSE(Dialogue::IsActive());
    EXPECT_EQ(screen.ends, 1);
    EXPECT_EQ(log.Count("node 3 goes on to the missing node 99"), 1);
    // the runtime works on afterwards
    EXPECT_TRUE(Dialogue::Begin("Guard"));
    // A broken link must end the dialogue fully, leaving nothing that blocks the next start.
    EXPECT_EQ(Dialogue::Current().nodeId, 0);
}

TEST_F(DialogueTest, ChoiceOutOfRangeLogsAndEnds) {
    LogCapture log;
    ASSERT_TRUE(Dialogue::Begin("Guard", 1));
    // Node 1 offers two choices, so 0 and 1 are the valid indexes. Anything else ends the dialogue
    // instead of leaving it waiting on a choice that can't be followed.
    Dialogue::Next(5);
    EXPECT_FALSE(Dialogue::IsActive());
    EXPECT_EQ(log.Count("node 1 has no choice 5"), 1);
}

TEST_F(DialogueTest, EndInsideTheEndCallbackIsSafeAndRunsOnce) {
    int ends = 0;
    // Ending again from inside the callback must do nothing. If the dialogue still counted as
    // active while its callbacks run, each nested call would announce another end and recurse.
    uint64_t id = Dialogue::Ended().Add([&](DialogueNodeData&) {
        ++ends;
        Dialogue::End();
        Dialogue::End();
    });
    ASSERT_TRUE(Dialogue::Begin("Shop"));
    Dialogue::End();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Dialogue::IsActive());
    Dialogue::Ended().Remove(id);
}

TEST_F(DialogueTest, BeginInsideTheEndCallbackStartsTheNextDialogue) {
    uint64_t id = Dialogue::Ended().Add([](DialogueNodeData& last) {
        // The dialogue begun here must survive the return to Next, so the runtime can't clear its
        // state after the callbacks. The name check keeps the end of "Guard" from starting it
        // over.
        if (last.dialogue == "Shop") Dialogue::Begin("Guard");
    });
    ASSERT_TRUE(Dialogue::Begin("Shop"));
    Dialogue::Next();  // the shop's only line, no next node: ends
    EXPECT_TRUE(Dialogue::IsActive());
    EXPECT_EQ(Dialogue::Current().dialogue, "Guard");
    Dialogue::Ended().Remove(id);
}

TEST_F(DialogueTest, BeginEndsTheCurrentDialogueFirst) {
    Screen screen;
    ASSERT_TRUE(Dialogue::Begin("Guard"));
    ASSERT_TRUE(Dialogue::Begin("Shop"));
    EXPECT_EQ(screen.ends, 1);
    EXPECT_EQ(Dialogue::Current().dialogue, "Shop");
}

TEST_F(DialogueTest, HolderOptionsAndBadStartsAreReported) {
    struct Case {
        const char* holder;
        bool starts;
        const char* log;
        int node;
    } cases[] = {
        {R"({"type":"DialogueHolder","dialogue":"Guard","overrideStartNode":2})", true, "", 2},
        {R"({"type":"DialogueHolder","dialogue":"Guard","overrideStartNode":7})", false, "has no node 7 to start from", -1},
        {R"({"type":"DialogueHolder","dialogue":"Nope"})", false, "no dialogue named 'Nope'", -1},
        {R"({"type":"DialogueHolder"})", false, "names no dialogue", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        // A new world per row, so the holder found is this row's; the fixture's own world has no
        // scene in this test.
        World world;
        world.Scenes().LoadJsonNow(std::string(R"({"objects":[{"name":"NPC","components":[)") + c.holder + "]}]}", "T");
        auto* h = FindObjectOfType<DialogueHolder>();
        ASSERT_NE(h, nullptr);
        // Starts after the scene has loaded, so the counts cover Begin alone.
        LogCapture log;
        EXPECT_EQ(Dialogue::Begin(*h), c.starts);
        EXPECT_EQ(Dialogue::IsActive(), c.starts);
        // With no dialogue running the current node id is -1, which is how a refused start shows.
        EXPECT_EQ(Dialogue::Current().nodeId, c.node);
        if (*c.log) {
            EXPECT_EQ(log.Count(c.log), 1);
        } else {
            EXPECT_EQ(log.Errors(), 0);
        }
        // Ends the dialogue while its holder still exists; the world and the holder are destroyed
        // when this iteration finishes.
        Dialogue::End();
    }
}

TEST_F(DialogueTest, HolderOperationsByName) {
    DialogueHolder* h = Holder(R"({"objects":[{"name":"NPC","components":[{"type":"DialogueHolder","dialogue":"Guard"}]}]})");
    ASSERT_NE(h, nullptr);
    // Order matters: the dialogue is chosen first and then started. Node 5 shows that a dialogue
    // need not start at node 0.
    h->entity().SendMessage("SetDialogue", Value{std::string("Shop")});
    h->entity().SendMessage("BeginDialogue");
    EXPECT_EQ(Dialogue::Current().dialogue, "Shop");
    EXPECT_EQ(Dialogue::Current().nodeId, 5);
}

// Of five entries two survive. The first node with id 1 wins over its duplicate, and the bare
// string and the node with a text id are dropped. Node 2 stays although parts of it are bad: the
// comment 3 becomes an empty string, which keeps the later positions, and "later" becomes -1, no
// next node.
TEST(DialogueAsset, BadNodesAreLeftOutWithALineAndTheRestLoads) {
    LogCapture log;
    auto a = DialogueAsset::Parse(R"({"name":"X","nodes":[
        {"id":1,"comments":["a"]}, {"id":1,"comments":["dup"]}, "oops", {"id":"two"},
        {"id":2,"comments":["b", 3],"next":"later","mood":1}]})", "x.dialogue.json");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->nodes.size(), 2u);
    EXPECT_EQ(a->FindNode(1)->comments, (std::vector<std::string>{"a"}));
    EXPECT_EQ(a->FindNode(2)->comments, (std::vector<std::string>{"b", ""}));
    EXPECT_EQ(a->FindNode(2)->next, -1);
    EXPECT_EQ(log.Count("two nodes have the id 1"), 1);
    EXPECT_EQ(log.Count("a node is an object"), 1);
    EXPECT_EQ(log.Count("the id is a whole number"), 1);
    EXPECT_EQ(log.Count("'next' must be a node id or null"), 1);
    EXPECT_EQ(log.Count("unknown key 'mood'"), 1);
    // When "nodes" itself isn't a list there is nothing to keep, so the whole asset is refused.
    EXPECT_EQ(DialogueAsset::Parse(R"({"nodes": 3})", "y"), nullptr);
}

}  // namespace
