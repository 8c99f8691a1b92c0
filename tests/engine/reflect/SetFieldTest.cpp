// Setting fields by name from code: the loader's rules for plain values and references.
#include "engine/reflect/SetField.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace setfieldtest {
// The gap at 1 is deliberate input for the table below: an integer between two listed values that
// is itself not listed.
enum class Mood { Calm = 0, Angry = 2 };
// The argument is never read; its type picks the overload for this enum. The list is a
// function-local static, so the returned reference stays valid.
inline const std::vector<std::pair<std::string, Mood>>& EnumNames(Mood) {
    static const std::vector<std::pair<std::string, Mood>> n = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
    return n;
}

// Has no fields: it serves as a component class that one entity has and another lacks.
struct Target : Behaviour {
    REFLECT(Target) {}
};

// The initial values matter: a refused write must leave them, so the table expects 9, "a" and 0
// back from small, label and mood.
struct Holder : Behaviour {
    bool flag = false;
    int count = 7;
    // Holds 0 to 255, which makes 300 a value that does not fit.
    uint8_t small = 9;
    float speed = 1;
    std::string label = "a";
    Mood mood = Mood::Calm;
    Ref<Transform> end;
    Ref<Target> target;
    // The names listed here are the ones the tests look up; "nope" is not among them and so must
    // be refused.
    REFLECT(Holder) { c.FIELD(flag).FIELD(count).FIELD(small).FIELD(speed).FIELD(label).FIELD(mood).FIELD(end).FIELD(target); }
};
REGISTER(Target);
REGISTER(Holder);
}  // namespace setfieldtest

using namespace setfieldtest;

TEST(SetField, PlainValuesFollowTheLoadersRules) {
    struct Case {
        const char* what;
        const char* field;
        Value value;
        bool ok;
        // Everything is compared as text, so that one table can hold all the field types. A bool
        // reads as 0 or 1, an enum as its number.
        std::string after;  // the field as read back
    } cases[] = {
        {"a bool", "flag", true, true, "1"},
        {"a number into a bool", "flag", 2, true, "1"},
        {"an int", "count", 42, true, "42"},
        {"a fraction is cut as a cast does", "count", 3.9f, true, "3"},
        {"too big for the field: kept", "small", 300, false, "9"},
        {"a float", "speed", 0.25f, true, "0.25"},
        {"an int into a float", "speed", 3, true, "3"},
        {"a string", "label", std::string("Score"), true, "Score"},
        {"a number into a string: kept", "label", 5, false, "a"},
        {"an enum by value", "mood", 2, true, "2"},
        {"an enum by name", "mood", std::string("Angry"), true, "2"},
        {"an enum value outside its list: kept", "mood", 1, false, "0"},
        {"no such field", "nope", 1, false, ""},
    };
    for (const Case& c : cases) {
        // A new world and Holder for each case, so a value written by one case cannot pass for the
        // kept value of the next.
        World w;
        LogCapture log;
        Holder* h = CreateEntity("H")->AddComponent<Holder>();
        bool ok = SetField(*h, c.field, c.value);
        EXPECT_EQ(ok, c.ok) << c.what;
        // A refusal must log exactly one error, and a success none.
        EXPECT_EQ(log.Errors(), c.ok ? 0 : 1) << c.what;
        std::string f = c.field;
        // Reads the members directly, not by name, so a mistake in the lookup cannot hide itself.
        // A name without a branch gives "", which is what the "nope" case expects.
        std::string got = f == "flag" ? std::to_string(int(h->flag))
                          : f == "count" ? std::to_string(h->count)
                          : f == "small" ? std::to_string(int(h->small))
                          : f == "speed" ? fmt::format("{}", h->speed)
                          : f == "label" ? h->label
                          : f == "mood"  ? std::to_string(int(h->mood))
                                         : "";
        EXPECT_EQ(got, c.after) << c.what;
    }
}

TEST(SetField, ReferencesTakeTheKindTheFieldHolds) {
    World w;
    LogCapture log;
    Holder* h = CreateEntity("H")->AddComponent<Holder>();
    Entity* tail = CreateEntity("Tail");
    Entity* other = CreateEntity("Other");
    // Other gets a Target and Tail does not; the accepted and the refused assignment below rest on
    // that difference.
    Target* t = other->AddComponent<Target>();

    // An entity stands for its transform, and for its component of the field's class.
    EXPECT_TRUE(SetField(*h, "end", tail->Handle()));
    // The handle names the entity, yet the field ends up with the transform.
    EXPECT_EQ(h->end.Get(), &tail->transform());
    EXPECT_TRUE(SetField(*h, "target", other->Handle()));
    EXPECT_EQ(h->target.Get(), t);
    EXPECT_EQ(log.Errors(), 0);

    // An object without that component is refused and the field is emptied, as the loader does.
    EXPECT_FALSE(SetField(*h, "target", tail->Handle()));
    // The one message is matched in two parts: the reason here, then the object, component and
    // field it happened on.
    EXPECT_EQ(log.Count("is not of the field's type"), 1);
    EXPECT_EQ(log.Count("object 'H', component 'Holder', field 'target'"), 1);

    // No object clears a reference; so does a destroyed one.
    EXPECT_TRUE(SetField(*h, "end", Value{}));
    EXPECT_FALSE(h->end);
    // Taken while the entity still exists, since the pointer cannot be used after the destruction.
    // The handle then stands for an object that is gone, and setting it counts as a success.
    ObjectHandle gone = other->Handle();
    DestroyImmediate(other);
    EXPECT_TRUE(SetField(*h, "end", gone));
    EXPECT_FALSE(h->end);
}
