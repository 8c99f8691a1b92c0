/*
 * Feeds JSON text and files to the input map parser and checks the entries that come out along
 * with the log lines written on the way. Later tests go a level up, where an InputSystem or a
 * World chooses the map and falls back to the built-in one. LogCapture is created before the call
 * under test, since the checks count the lines it caught. Content is opened outside any World, so
 * the test that opens it has to close it again.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The process id keeps parallel runs apart, and leftovers under the same name are wiped first, so
// the caller starts with an empty directory. Removing it at the end is the caller's job.
fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("vrpark-input-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
// The temporary stream closes at the end of the statement, so the text is on disk before the next
// statement reads the file.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
}  // namespace

TEST(InputMap, ReadsEveryFieldOfAnEntry) {
    LogCapture log;
    // The first entry gives keys in three forms: a key name, a mouse button and the bare code 97,
    // which is A.
    auto m = InputMap::FromText(R"({"axes": [
        {"name": "Steer", "type": "keys", "positive": "d", "negative": "left", "altPositive": "mouse 1",
         "altNegative": 97, "gravity": 2, "sensitivity": 4, "dead": 0.2, "snap": true, "invert": true},
        {"name": "Look", "type": "mouse", "axis": "y", "sensitivity": 0.5},
        {"name": "Wheel", "type": "mouse", "axis": 2},
        {"name": "Stick", "type": "joystick", "axis": 5, "dead": 0.19}
    ]})", "map.json");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->entries.size(), 4u);
    const AxisEntry& s = m->entries[0];
    EXPECT_EQ(s.name, "Steer");
    EXPECT_EQ(s.source, AxisSource::Keys);
    EXPECT_EQ(s.positive, KeyCode::D);
    EXPECT_EQ(s.negative, KeyCode::LeftArrow);
    EXPECT_EQ(s.altPositive, KeyCode::Mouse1);
    EXPECT_EQ(s.altNegative, KeyCode::A);
    EXPECT_FLOAT_EQ(s.gravity, 2);
    EXPECT_FLOAT_EQ(s.sensitivity, 4);
    EXPECT_FLOAT_EQ(s.dead, 0.2f);
    EXPECT_TRUE(s.snap);
    EXPECT_TRUE(s.invert);
    EXPECT_EQ(m->entries[1].source, AxisSource::Mouse);
    // An axis may be given as a letter or a number; both end up as the same int, so "y" and 2 are
    // compared with MouseAxis values.
    EXPECT_EQ(m->entries[1].axis, int(MouseAxis::Y));
    EXPECT_EQ(m->entries[2].axis, int(MouseAxis::Scroll));
    EXPECT_EQ(m->entries[3].source, AxisSource::Joystick);
    EXPECT_EQ(m->entries[3].axis, 5);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(InputMap, BadEntriesAreReportedByNameAndTheRestLoads) {
    struct Case {
        const char* entry;
        // Entries the bad text itself leaves: 0 when it is dropped whole, 1 when only a field is
        // reported and the entry stays. The good entry after it is not counted here, hence the + 1
        // below.
        int entriesKept;
        const char* logged;  // some line contains this
    } cases[] = {
        {R"({"type": "keys", "positive": "a"})", 0, "axis entry 0 has no name"},
        {R"({"name": "A", "type": "wheel"})", 0, "\"type\" must be"},
        {R"({"name": "A", "positive": "lft"})", 1, "axis entry 0 ('A'): \"positive\" names no key: 'lft'"},
        {R"({"name": "A", "positive": "a", "gravty": 3})", 1, "unknown field \"gravty\""},
        {R"({"name": "A", "positive": "a", "gravity": -1})", 1, "\"gravity\" must not be negative"},
        {R"({"name": "A", "positive": "a", "dead": "big"})", 1, "\"dead\" must be a number"},
        {R"({"name": "A", "type": "joystick", "axis": 40})", 1, "\"axis\" must be from 0 to 27"},
        {R"({"name": "A", "type": "mouse", "axis": "z"})", 1, "mouse \"axis\" must be"},
        {R"({"name": "A"})", 1, "no key is set"},
        {R"(42)", 0, "must be an object"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The bad entry comes first, so finding "Ok" at the back proves that parsing went on past
        // it.
        auto m = InputMap::FromText(std::string(R"({"axes": [)") + c.entry + R"(, {"name": "Ok", "positive": "b"}]})",
                                    "map.json");
        ASSERT_TRUE(m) << c.entry;
        EXPECT_EQ(int(m->entries.size()), c.entriesKept + 1) << c.entry;
        EXPECT_EQ(m->entries.back().name, "Ok");
        EXPECT_EQ(log.Count(c.logged), 1) << c.entry;
        EXPECT_EQ(log.Count("map.json"), int(log.Lines().size())) << "every line names the file";
    }
}

TEST(InputMap, ABrokenDocumentIsNothing) {
    // In turn: cut off in the middle, a list at the top, an object where the list belongs, and no
    // text.
    for (const char* text : {"{\"axes\": [", "[]", "{\"axes\": {}}", ""}) {
        LogCapture log;
        EXPECT_FALSE(InputMap::FromText(text, "input.json")) << text;
        EXPECT_EQ(log.Count("input.json"), 1) << text;
    }
}

TEST(InputMap, ABrokenOrMissingFileLeavesTheBuiltInMapWithALogLine) {
    fs::path dir = TempDir("broken");
    Write(dir / "broken.json", R"({"axes": [{"name": "Only", "positive": "a"})");
    World w;
    InputSystem& in = w.Get<InputSystem>();
    // Starting from an empty map means that finding Fire1 below proves LoadMap put the built-in
    // map in.
    in.SetMap(InputMap{});
    {
        LogCapture log;
        EXPECT_FALSE(in.LoadMap((dir / "broken.json").string()));
        EXPECT_GE(log.Count("broken.json"), 2);  // the syntax error and the fallback
        EXPECT_TRUE(in.HasName("Fire1"));
        EXPECT_FALSE(in.HasName("Only"));
    }
    in.SetMap(InputMap{});
    {
        LogCapture log;
        EXPECT_FALSE(in.LoadMap((dir / "nothing.json").string()));
        EXPECT_EQ(log.Count("nothing.json"), 2);
        EXPECT_TRUE(in.HasName("Horizontal"));
    }
    fs::remove_all(dir);
}

TEST(InputMap, TheContentsInputJsonIsTheBuiltInMap) {
    LogCapture log;
    auto m = InputMap::FromFile(VRPARK_SOURCE_DIR "/content/input.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(log.Lines().size(), 0u);
    for (const char* name : {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
                             "Mouse ScrollWheel", "Submit", "Cancel"})
        EXPECT_TRUE(m->Has(name)) << name;
    // Comparing the JSON covers the written fields as well as the names, so a change to the
    // defaults has to be made in content/input.json too.
    EXPECT_EQ(m->ToJson(), InputMap::Default().ToJson());
}

TEST(InputMap, TheWorldTakesTheContentsMapOrSaysWhyNot) {
    fs::path dir = TempDir("content");
    Write(dir / "input.json", R"({"axes": [{"name": "Throttle", "positive": "t"}]})");
    Content::Open(dir.string());
    {
        LogCapture log;
        World w;
        EXPECT_TRUE(w.Get<InputSystem>().HasName("Throttle"));
        EXPECT_FALSE(w.Get<InputSystem>().HasName("Fire1"));
    }
    fs::remove(dir / "input.json");
    // Opened again once the file is gone, so the second World meets a content folder without a
    // map.
    Content::Open(dir.string());
    {
        LogCapture log;
        World w;
        EXPECT_TRUE(w.Get<InputSystem>().HasName("Fire1"));
        EXPECT_EQ(log.Count("has no input.json"), 1);
    }
    // Closed before the folder goes, so later tests do not run with content that points to a
    // deleted directory.
    Content::Close();
    fs::remove_all(dir);
}
