/*
 * Feeds damaged scene data to the loader and checks what is reported and what survives. A bad
 * field costs one error line and keeps its default, a file that cannot be parsed leaves the
 * current scene alone, and nesting past the limit is cut at that depth while the rest loads. The
 * first group runs once per row of kGarbage, pairing a fixture file with the text to expect and a
 * check on the entity. Each test also validates the World afterwards, since a bad load must not
 * upset its records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/core/EventHook.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

using namespace engine;

namespace loadertest {

enum class ProbeMode { Still = 0, Moving = 1 };
// The unnamed parameter only selects the overload, which argument-dependent lookup can find
// through the enum's namespace. The list is static, so the returned reference stays valid.
const std::vector<std::pair<std::string, ProbeMode>>& EnumNames(ProbeMode) {
    static const std::vector<std::pair<std::string, ProbeMode>> n{{"Still", ProbeMode::Still}, {"Moving", ProbeMode::Moving}};
    return n;
}

// One field of each kind that scene data can spoil.
struct LoaderProbe : Behaviour {
    // The plain fields have defaults other than zero, so a field that was zeroed or overwritten
    // can be told from one left alone.
    ProbeMode mode = ProbeMode::Moving;
    float speed = 1.5f;
    int count = 4;
    // Holds 0 to 255, so the 300 in the fixture would turn into 44 if it were simply narrowed.
    uint8_t small = 9;
    AnimationCurve curve;
    Gradient gradient;
    EventHook hit;
    REFLECT(LoaderProbe) {
        c.FIELD(mode).FIELD(speed).FIELD(count).FIELD(small).FIELD(curve).FIELD(gradient).FIELD(hit);
    }
};
REGISTER(LoaderProbe);

}  // namespace loadertest

using loadertest::LoaderProbe;

namespace {
const std::string kDir = std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/loader/";

// A file that cannot be opened gives an empty string, not an error, so callers have to check for
// that themselves.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Garbage {
    // Fixture name without its extension. It also becomes the test's name, so it must be unique
    // and made of letters, digits and underscores.
    const char* file;
    const char* where;    // the object and field the line names
    const char* message;
    // Called with the scene's first root after the load; true if the spoiled value left no trace.
    std::function<bool(const Entity&)> keptDefault;
};

const LoaderProbe* Probe(const Entity& e) { return e.GetComponent<LoaderProbe>(); }

// The values sit just past a type's limit: 1e39 fits a double but not a float, and 4294967299 is
// 2^32 + 3, which would pass for id 3 if cut to 32 bits. That row expects the call to stay in the
// hook with an empty target.
const Garbage kGarbage[] = {
    {"enum_out_of_range", "object 'Thing', component 'LoaderProbe', field 'mode'", "7 is not a value of this enum",
     [](const Entity& e) { return Probe(e)->mode == loadertest::ProbeMode::Moving; }},
    {"enum_unknown_name", "field 'mode'", "unknown value 'Sideways'",
     [](const Entity& e) { return Probe(e)->mode == loadertest::ProbeMode::Moving; }},
    {"float_1e39", "object 'Thing', component 'LoaderProbe', field 'speed'", "out of range for a float field",
     [](const Entity& e) { return Probe(e)->speed == 1.5f; }},
    {"int_1e300", "object 'Thing', component 'LoaderProbe', field 'count'", "out of range for an int field",
     [](const Entity& e) { return Probe(e)->count == 4; }},
    {"int_past_its_type", "field 'small'", "300 is out of range for an int field",
     [](const Entity& e) { return Probe(e)->small == 9; }},
    {"static_not_bool", "object 'Thing', field 'static'", "static is true or false",
     [](const Entity& e) { return !e.isStatic; }},
    {"layer_2_32", "object 'Thing', field 'layer'", "the layer must be 0-31", [](const Entity& e) { return e.Layer() == 0; }},
    {"id_2_32", "component 'LoaderProbe', field 'id'", "the id is out of range", [](const Entity& e) { return Probe(e) != nullptr; }},
    {"call_target_2_32", "component 'LoaderProbe', field 'hit'", "no object with id 4294967299",
     [](const Entity& e) { return Probe(e)->hit.Calls().size() == 1 && !Probe(e)->hit.Calls()[0].target.Get(); }},
    {"name_not_string", "field 'name'", "a name is a string", [](const Entity& e) { return e.name == "GameObject"; }},
    {"wrong_shape_inside_field", "field 'gradient'", "type must be number",
     [](const Entity& e) { return Probe(e)->gradient.colorKeys.size() == Gradient{}.colorKeys.size(); }},
};

class LoaderGarbage : public ::testing::TestWithParam<Garbage> {};
}  // namespace

TEST_P(LoaderGarbage, IsOneLineNamingFileObjectAndFieldAndTheFieldKeepsItsDefault) {
    const Garbage& g = GetParam();
    World w;
    LogCapture log;
    std::string path = kDir + g.file + ".json";
    Scene* s = w.Scenes().LoadFileNow(path);
    // A bad field does not fail the load; the scene and its object must still be there.
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->RootCount(), 1);
    int lines = 0;
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Error) {
            ++lines;
            EXPECT_NE(l.text.find(path), std::string::npos) << l.text;
            EXPECT_NE(l.text.find(g.where), std::string::npos) << l.text;
            EXPECT_NE(l.text.find(g.message), std::string::npos) << l.text;
        }
    // Counted over all errors, so a second line about the same fault fails the row too.
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(g.keptDefault(*s->Roots()[0]));
    EXPECT_TRUE(w.Validate());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoaderGarbage, ::testing::ValuesIn(kGarbage),
                         [](const auto& row) { return std::string(row.param.file); });

TEST(LoaderHardening, ANumberPastTheDoubleRangeIsABadFileWithItsPlaceAndTheSceneStays) {
    World w;
    ASSERT_NE(w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Here"}]})", "Current"), nullptr);
    LogCapture log;
    std::string path = kDir + "number_overflow.json";
    // Unlike a bad field, a number that the parser itself rejects loses the whole file, so the
    // result is null.
    EXPECT_EQ(w.Scenes().LoadFileNow(path), nullptr);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains(path + ": the file is not valid JSON"));
    EXPECT_TRUE(log.Contains("at line 2, column 31"));
    // Asked for mid-run, the load fails the same way and the current scene stays.
    w.Scenes().LoadJsonNow(ReadText(path), "Overflow", LoadMode::Single);
    // A Single load replaces what is loaded, so finding the old scene here shows that a failed
    // parse unloads nothing.
    ASSERT_NE(w.Scenes().ActiveScene(), nullptr);
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Current");
    EXPECT_NE(Find("Here"), nullptr);
    EXPECT_TRUE(w.Validate());
}

TEST(LoaderHardening, NestingPastTheLimitIsRefusedOnceAndTheRestLoads) {
    World w;
    // kMaxTreeDepth + 40 levels under one root, and a sibling after it
    std::string deep;
    // Names start at 1, so a name's number is its depth: L256 is the last level allowed and L257
    // the first one dropped.
    for (int i = 0; i < kMaxTreeDepth + 40; ++i) deep += R"({"name":"L)" + std::to_string(i + 1) + R"(","children":[)";
    for (int i = 0; i < kMaxTreeDepth + 40; ++i) deep += "]}";
    std::string text = R"({"objects":[)" + deep + R"(,{"name":"After"}]})";
    LogCapture log;
    Scene* s = w.Scenes().LoadJsonNow(text, "Deep");
    ASSERT_NE(s, nullptr);
    // One line for the whole cut-off branch, not one for each of its 40 levels.
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("nested deeper than 256 levels; 'L257' and its children are left out"));
    EXPECT_NE(Find("After"), nullptr);
    Entity* last = Find("L256");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->transform().ChildCount(), 0);
    // A copy that would reach past the limit is not made; one that fits is.
    log.Clear();
    // L1 heads 256 levels, so a copy below L256 would reach level 512. After is a single object,
    // and under L200 it sits at level 201.
    EXPECT_EQ(Instantiate(*Find("L1"), &last->transform()), nullptr);
    EXPECT_TRUE(log.Contains("would be nested deeper than 256 levels"));
    EXPECT_NE(Instantiate(*Find("After"), &Find("L200")->transform()), nullptr);
    // Deactivating and destroying the whole chain walks it without recursion.
    Find("L1")->SetActive(false);
    // L256 still exists, but Find passes over it now that its topmost ancestor is inactive.
    EXPECT_EQ(Find("L256"), nullptr);
    Destroy(s->Roots()[0]);
    // Destroy only takes effect in the step; afterwards After is the one root left.
    w.Step();
    EXPECT_EQ(s->RootCount(), 1);
    EXPECT_TRUE(w.Validate());
}

// Seeded mutations of a real scene file: each case changes a few bytes or values; the loader must
// never crash, throw or break the world's bookkeeping, whatever it reports.
TEST(LoaderHardening, SeededMutationsOfASceneNeverCrashOrBreakTheWorld) {
    const std::string base = ReadText(kDir + "mutation_base.json");
    ASSERT_FALSE(base.empty());
    const char* const spoilers[] = {"1e999", "1e39", "1e300", "-1", "4294967299", "null", "true", "\"x\"",
                                    "[]", "{}", "[[[[", "}", "0.5", "\"#zz\"", "{\"ref\": 99}"};
    // The standard fixes this generator's sequence for a given seed. Taking remainders instead of
    // using a distribution, whose results vary between libraries, keeps each case number
    // repeatable.
    std::mt19937 rng(20261230);
    // One World serves all cases, so damage left by one load has a chance to show in a later one.
    World w;
    auto start = std::chrono::steady_clock::now();
    int cases = 0;
    for (; cases < 400; ++cases) {
        std::string text = base;
        int edits = 1 + int(rng() % 3);
        for (int k = 0; k < edits; ++k) {
            size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text.insert(at, spoilers[rng() % std::size(spoilers)]); break;
            // Erasing past the end is fine: std::string removes only what is there.
            case 1: text.erase(at, 1 + rng() % 4); break;
            default: {
                // replace a number or word that starts here
                size_t end = text.find_first_of(",]}", at);
                // With no delimiter ahead the edit is skipped. If the position is itself a
                // delimiter, nothing is removed and the spoiler is just inserted.
                if (end != std::string::npos) text.replace(at, end - at, spoilers[rng() % std::size(spoilers)]);
            }
            }
        }
        LogCapture log;
        // The returned scene is ignored, because many mutations are no longer valid JSON and
        // refusing them is a correct outcome.
        EXPECT_NO_THROW(w.Scenes().LoadJsonNow(text, "Mutated")) << "case " << cases;
        w.Step();
        // Stops at the first broken case and prints its full text, so the input can be replayed
        // alone.
        ASSERT_TRUE(w.Validate()) << "case " << cases << ":\n" << text;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) break;
    }
    // The time limit can end the loop early on a slow machine; this makes sure that enough cases
    // ran for the test to mean something.
    EXPECT_GE(cases, 100);
}
