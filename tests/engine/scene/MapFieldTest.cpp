/*
 * Loads a component with two string-keyed maps from scene JSON, then follows the values through
 * the live object, back out to JSON and into a clone. Tally exposes both maps by reflection, and
 * Saved reads a field through the same reflected access, so the tests cover loading and saving
 * without naming a map type to the engine. Bad input must be reported and leave the map empty.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

using namespace engine;

namespace maptest {
struct Tally : Behaviour {
    std::map<std::string, int> counts;
    std::map<std::string, std::string> names;
    REFLECT(Tally) { c.FIELD(counts).FIELD(names); }
};
REGISTER(Tally);
}  // namespace maptest

namespace {
// The field is looked up by its reflected name and the result is used unchecked, so the name must
// be one that REFLECT lists.
nlohmann::json Saved(const Component& c, const char* field) {
    nlohmann::json j;
    c.Type().FindField(field)->access->Save(&c, j);
    return j;
}
}  // namespace

TEST(MapField, LoadsWritesBackAndClonesStringKeyedValues) {
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"T","components":[
        {"type":"Tally","counts":{"joy":2,"sad":5},"names":{"a":"x"}}]}]})",
                           "S");
    EXPECT_EQ(log.Errors(), 0);
    auto* t = Find("T")->GetComponent<maptest::Tally>();
    EXPECT_EQ(t->counts, (std::map<std::string, int>{{"joy", 2}, {"sad", 5}}));
    // Added after loading, so the save and the clone must use the live map: two loaded entries
    // plus this one give the three counted in the copy.
    t->counts["okay"] = 1;
    EXPECT_EQ(Saved(*t, "counts"), nlohmann::json::parse(R"({"joy":2,"okay":1,"sad":5})"));
    EXPECT_EQ(Saved(*t, "names"), nlohmann::json::parse(R"({"a":"x"})"));
    Entity* copy = Instantiate(*Find("T"));
    EXPECT_EQ(copy->GetComponent<maptest::Tally>()->counts.size(), 3u);
}

TEST(MapField, BadValuesAreReportedAndAnEmptyMapWritesAnEmptyObject) {
    struct Case {
        const char* value;
        const char* expected;
    };
    for (Case c : {Case{"[1,2]", "expected an object of keys and values"}, Case{R"({"joy":"two"})", "expected a number"},
                   Case{"7", "expected an object of keys and values"}}) {
        World w;
        LogCapture log;
        w.Scenes().LoadJsonNow(std::string(R"({"objects":[{"name":"T","components":[{"type":"Tally","counts":)") + c.value +
                                   "}]}]}",
                               "S");
        // One log line per bad value, even for the array with two elements.
        EXPECT_EQ(log.Count(c.expected), 1) << c.value;
        auto* t = Find("T")->GetComponent<maptest::Tally>();
        EXPECT_TRUE(t->counts.empty()) << c.value;
        EXPECT_EQ(Saved(*t, "counts"), nlohmann::json::object());
    }
}
