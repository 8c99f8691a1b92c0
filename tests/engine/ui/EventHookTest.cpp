/*
 * Covers hooks that hold calls read from scene data or added in code, together with listeners
 * registered at run time. A typical test builds a World, loads objects from inline JSON or creates
 * them, invokes a hook and compares what the probe components recorded with what LogCapture
 * counted. A call that cannot be made is expected to cost one log line and to leave the calls
 * after it running. Targets may be entities, single components, parts of a template copy or paths,
 * and each kind has a test of when it is resolved. The World has to exist before entities are
 * created or a scene is loaded.
 */
#include <gtest/gtest.h>

#include "engine/core/EventHook.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Templates.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// Gives the JSON a component whose fields are hooks. The names passed to FIELD are the keys the
// scenes use, so renaming a member breaks the data in the tests.
struct HookHolder : Behaviour {
    EventHook onFire;
    EventHookT<float> onValue;
    EventHookT<std::string> onText;
    REFLECT(HookHolder) { c.FIELD(onFire).FIELD(onValue).FIELD(onText); }
};
REGISTER(HookHolder);

// A second class with an operation of the same name as UiProbe's.
struct OtherProbe : Behaviour {
    int started = 0;
    void Started() { ++started; }
    REFLECT(OtherProbe) { c.OP(Started); }
};
REGISTER(OtherProbe);

// Takes an asset argument, as a skybox manager takes the texture a button names.
struct TextureProbe : Behaviour {
    std::vector<std::string> got;
    // A null texture is recorded as the word "null", so a call that ran without an asset can be
    // told apart from a call that never ran.
    void Take(std::shared_ptr<Texture> t) { got.push_back(t ? t->name : std::string("null")); }
    REFLECT(TextureProbe) { c.OP(Take); }
};
REGISTER(TextureProbe);

// Null comes back both for a name that is not found and for an entity without a T, so a null
// result alone does not tell which lookup failed.
template <class T>
T* On(const char* name) {
    Entity* e = Find(name);
    return e ? e->GetComponent<T>() : nullptr;
}

TEST(EventHook, CallsRunInOrderAndBadOnesLogOneLineEach) {
    World w;
    LogCapture log;
    // The nine entries count from 0 to 8. Calls 0, 3, 4 and 5 reach the probe, call 6 acts on the
    // object Other itself, calls 1, 2 and 7 fail when invoked, and call 8 has no operation.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":30,"name":"Probe","components":[{"type":"UiProbe"}]},
        {"id":40,"name":"Other","components":[]},
        {"name":"Holder","components":[{"type":"HookHolder","onFire":[
            {"target":{"ref":30},"op":"Started"},
            {"target":{"ref":99},"op":"Quit"},
            {"target":{"ref":30},"op":"Missing"},
            {"target":{"ref":30},"op":"Say","arg":"hi"},
            {"target":{"ref":30},"op":"Count","arg":3},
            {"target":{"ref":30},"op":"Pick","arg":{"ref":40}},
            {"target":{"ref":40},"op":"SetActive","arg":false},
            {"op":"Started"},
            {"target":{"ref":30}}
        ]}]}]})",
                           "Hooks");
    EXPECT_EQ(log.Count("no object with id 99"), 1);  // the dangling target is reported at load
    EXPECT_EQ(log.Count("call 8 is left out"), 1);     // no operation: not a call at all
    auto* holder = On<HookHolder>("Holder");
    auto* probe = On<UiProbe>("Probe");
    ASSERT_TRUE(holder && probe);
    // Nine entries less the one without an operation leaves 8. Calls with a dangling or absent
    // target are kept and only fail when they run.
    EXPECT_EQ(holder->onFire.PersistentCallCount(), 8);
    // The lines logged during loading are dropped here, so Errors() below counts only what Invoke
    // reports.
    log.Clear();
    holder->onFire.Invoke();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started", "Say hi", "Count 3", "Pick Other"}));
    EXPECT_EQ(Find("Other"), nullptr);  // SetActive(false) reached the object itself
    EXPECT_EQ(log.Count("An event call to 'Quit' has no target"), 1);
    EXPECT_EQ(log.Count("An event call finds no operation 'Missing' on 'Probe'"), 1);
    EXPECT_EQ(log.Count("An event call to 'Started' has no target"), 1);
    // The three are Quit, Missing and the Started without a target. The total shows that the calls
    // that worked logged no error.
    EXPECT_EQ(log.Errors(), 3);
}

TEST(EventHook, DestroyedTargetIsALineAndTheRestGoOn) {
    World w;
    Entity* a = CreateEntity("A");
    Entity* b = CreateEntity("B");
    auto* pa = a->AddComponent<UiProbe>();
    auto* pb = b->AddComponent<UiProbe>();
    EventHook hook;
    hook.AddPersistentCall(a, "Started");
    hook.AddPersistentCall(b, "Started");
    hook.Invoke();
    EXPECT_EQ(pa->calls.size(), 1u);
    Destroy(a);
    // The step lets the destroy go through before the hook runs again. The probe behind pa goes
    // with its entity, so pa is not read after this.
    w.Step();
    LogCapture log;
    hook.Invoke();
    // B went from 1 call to 2, so the second invoke carried on past the failed call to A that
    // stands before it.
    EXPECT_EQ(pb->calls.size(), 2u);
    EXPECT_EQ(log.Count("has no target: the object is missing or destroyed"), 1);
}

// Both components on E have an operation called Started. With no component name the call reaches
// both of them, otherwise only the named class, and a name that is unknown or not present on E
// reaches neither.
TEST(EventHook, ComponentNameLimitsTheCallToThatClass) {
    World w;
    Entity* e = CreateEntity("E");
    auto* probe = e->AddComponent<UiProbe>();
    auto* other = e->AddComponent<OtherProbe>();
    struct Case {
        std::string component;
        size_t probeCalls;
        int otherCalls;
        // Null means the case must log no error; otherwise this text must appear in exactly one
        // line.
        const char* log;
    } cases[] = {
        {"", 1, 1, nullptr},
        {"OtherProbe", 0, 1, nullptr},
        {"UiProbe", 1, 0, nullptr},
        {"NoSuchClass", 0, 0, "names the unknown class 'NoSuchClass'"},
        {"HookHolder", 0, 0, "finds no HookHolder on 'E'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        probe->calls.clear();
        other->started = 0;
        // A new hook for each case keeps calls from piling up. The two probes are shared by all
        // cases, which is why they are reset just above.
        EventHook hook;
        hook.AddPersistentCall(e, "Started", {}, c.component);
        LogCapture log;
        hook.Invoke();
        EXPECT_EQ(probe->calls.size(), c.probeCalls);
        EXPECT_EQ(other->started, c.otherCalls);
        if (c.log) {
            EXPECT_EQ(log.Count(c.log), 1);
        } else {
            EXPECT_EQ(log.Errors(), 0);
        }
    }
}

TEST(EventHook, ATargetThatIsAComponentCallsOnlyItsClass) {
    World w;
    // Id 5 belongs to the OtherProbe component and not to the entity E, so the reference names one
    // component of an object that has two with the same operation.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"E","components":[{"type":"UiProbe"},{"type":"OtherProbe","id":5}]},
        {"name":"Holder","components":[{"type":"HookHolder","onFire":[{"target":{"ref":5},"op":"Started"}]}]}]})",
                           "T");
    auto* holder = On<HookHolder>("Holder");
    ASSERT_NE(holder, nullptr);
    // The JSON gives no component name. Loading fills it in from the class of the referenced
    // component, and that is what keeps UiProbe out of the call.
    EXPECT_EQ(holder->onFire.Calls()[0].component, "OtherProbe");
    holder->onFire.Invoke();
    EXPECT_TRUE(On<UiProbe>("E")->calls.empty());
    EXPECT_EQ(On<OtherProbe>("E")->started, 1);
}

TEST(EventHook, ValueEventsPassTheirValueUnlessTheCallFixesOne) {
    World w;
    // The calls of a hook may be written as a bare array, as for onValue, or as an object with a
    // "calls" key, as for onText.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"P","components":[{"type":"UiProbe"}]},
        {"name":"Holder","components":[{"type":"HookHolder",
            "onValue":[{"target":{"ref":1},"op":"Volume"},{"target":{"ref":1},"op":"Volume","arg":0.25},
                       {"target":{"ref":1},"op":"Count"}],
            "onText":{"calls":[{"target":{"ref":1},"op":"Say"}]}}]}]})",
                           "T");
    auto* holder = On<HookHolder>("Holder");
    auto* probe = On<UiProbe>("P");
    std::vector<float> heard;
    holder->onValue.AddListener([&](float v) { heard.push_back(v); });
    holder->onValue.Invoke(0.75f);
    holder->onText.Invoke("hello");
    // The invoked 0.75 reaches the first Volume, while the second keeps its fixed 0.25. Count ends
    // up with 0, not with a rounded 1.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Volume 0.750000", "Volume 0.250000", "Count 0", "Say hello"}));
    EXPECT_EQ(heard, (std::vector<float>{0.75f}));
}

TEST(EventHook, ListenersComeAfterTheCallsAndMayChangeWhileInvoked) {
    World w;
    EventHook hook;
    std::vector<std::string> order;
    // The first listener captures this by reference because the id is not known until the second
    // listener is added. It must be assigned before the first Invoke.
    uint64_t second = 0;
    hook.AddListener([&] {
        order.push_back("first");
        hook.RemoveListener(second);                       // removed before its turn: not called
        hook.AddListener([&] { order.push_back("late"); });  // waits for the next invoke
    });
    second = hook.AddListener([&] { order.push_back("second"); });
    Entity* owner = CreateEntity("Owner");
    // Passing an owner ties the listener to that entity: once Owner is destroyed the listener is
    // no longer called, without an explicit removal.
    hook.AddListener([&] { order.push_back("owned"); }, owner);
    hook.Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "owned"}));
    Destroy(owner);
    w.Step();
    order.clear();
    hook.Invoke();
    // "first" ran again and removed an id that was already gone, which changes nothing. The "late"
    // added in the first round now has its turn, another one is added for the next round, and
    // "owned" has ended with its owner.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
    Entity* p = CreateEntity("P");
    auto* probe = p->AddComponent<UiProbe>();
    hook.AddPersistentCall(p, "Started");
    hook.RemoveAllListeners();
    EXPECT_EQ(hook.ListenerCount(), 0);
    hook.Invoke();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started"}));  // the calls of the data stay
}

TEST(EventHook, CopiesOfATemplateCallTheirOwnParts) {
    World w;
    // Id 2 is the Bell inside the template, so each copy must resolve it to its own child. Id 7 is
    // defined only in the scene loaded afterwards.
    w.Get<TemplateStore>().AddFromJson("Door", R"({"name":"Door","components":[
        {"type":"HookHolder","onFire":[{"target":{"ref":2},"op":"Started"},{"target":{"ref":7},"op":"Quit"}]}],
        "children":[{"id":2,"name":"Bell","components":[{"type":"UiProbe"}]}]})");
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":7,"name":"Keeper","components":[{"type":"UiProbe"}]}]})", "S");
    LogCapture log;  // the template cannot reach Keeper: that call has no target
    Entity* a = Templates::Instantiate("Door", {}, {});
    Entity* b = Templates::Instantiate("Door", {}, {});
    ASSERT_TRUE(a && b);
    // Only the hook of the first copy is invoked. If the copies shared their target, Bell B would
    // hold a call or Bell A would hold none, and the log would not show exactly one missing
    // target.
    a->GetComponent<HookHolder>()->onFire.Invoke();
    auto* bellA = a->transform().Find("Bell")->entity().GetComponent<UiProbe>();
    auto* bellB = b->transform().Find("Bell")->entity().GetComponent<UiProbe>();
    EXPECT_EQ(bellA->calls.size(), 1u);
    EXPECT_TRUE(bellB->calls.empty());
    EXPECT_EQ(log.Count("has no target"), 1);
}

TEST(EventHook, SavesWhatItLoads) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"P","components":[{"type":"UiProbe"}]},
        {"name":"Holder","components":[{"type":"HookHolder","onFire":[{"target":{"ref":1},"op":"Say","arg":"x","component":"UiProbe"}]}]}]})",
                           "T");
    nlohmann::json j;
    FieldTraits<EventHook>::Save(On<HookHolder>("Holder")->onFire, j);
    // The size is asserted first because indexing a non-const json value that is empty creates an
    // element instead of failing.
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0]["op"], "Say");
    EXPECT_EQ(j[0]["arg"], "x");
    EXPECT_EQ(j[0]["component"], "UiProbe");
    // The loaded target was only an id, while the saved one also carries the name of the object.
    EXPECT_EQ(j[0]["target"]["name"], "P");
}

// A call by path reaches whichever object holds that path when it runs: the one kept from an
// earlier scene once the scene's own copy is gone, and none (one line) while nothing does.
TEST(EventHook, PathTargetIsFoundWhenTheCallRuns) {
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"Holder","components":[{"type":"HookHolder","onFire":[
            {"target":{"path":"Keeper/Probe"},"op":"Started"}]}]}]})",
                           "Hooks");
    auto* holder = On<HookHolder>("Holder");
    ASSERT_TRUE(holder);
    // Nothing is called Keeper yet, so the path finds no object. The failure is not remembered:
    // the same hook succeeds below.
    holder->onFire.Invoke();
    EXPECT_EQ(log.Count("An event call to 'Started' finds no active object 'Keeper/Probe'"), 1);

    Entity* first = CreateEntity("Keeper");
    Entity* probeObj = CreateEntity("Probe");
    probeObj->transform().SetParent(&first->transform());
    auto* p1 = probeObj->AddComponent<UiProbe>();
    holder->onFire.Invoke();
    EXPECT_EQ(p1->calls.size(), 1u);

    // Destroying Keeper takes its child Probe along, so the path names nothing until the second
    // pair is built. p1 must not be read from here on.
    Destroy(first);
    w.Step();
    Entity* second = CreateEntity("Keeper");
    Entity* probe2 = CreateEntity("Probe");
    probe2->transform().SetParent(&second->transform());
    auto* p2 = probe2->AddComponent<UiProbe>();
    holder->onFire.Invoke();
    EXPECT_EQ(p2->calls.size(), 1u);

    nlohmann::json j;
    // After running against two different objects the call still saves its path, not the object it
    // found last.
    FieldTraits<EventHook>::Save(holder->onFire, j);
    EXPECT_EQ(j[0]["target"]["path"], "Keeper/Probe");
}

TEST(EventHook, AssetArgumentIsLoadedByPathForAnOperationThatTakesOne) {
    World w;
    LogCapture log;
    auto tex = std::make_shared<Texture2D>();
    // The texture is stored under Texture, the type that Take asks for, and not under its own
    // class Texture2D.
    Assets::Put(typeid(Texture), "skies/dawn.tex.json", tex);
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"P","components":[{"type":"TextureProbe"}]},
        {"name":"Holder","components":[{"type":"HookHolder","onFire":[
            {"target":{"ref":1},"op":"Take","arg":{"asset":"skies/dawn.tex.json"}},
            {"target":{"ref":1},"op":"Take","arg":{"asset":""}},
            {"target":{"ref":1},"op":"Take"}]}]}]})",
                           "Hooks");
    // Of the three calls only the one with an empty asset path is reported. Leaving out the
    // argument altogether is no error.
    EXPECT_EQ(log.Count("a call's asset argument is"), 1);
    auto* holder = On<HookHolder>("Holder");
    auto* probe = On<TextureProbe>("P");
    ASSERT_TRUE(holder && probe);
    holder->onFire.Invoke();
    // The empty asset is reported at load and the call stays without an argument.
    EXPECT_EQ(probe->got, (std::vector<std::string>{"dawn.tex", "null", "null"}));
    // Removes the texture put in above, so that it is not left behind for other tests.
    Assets::Clear();
}

}  // namespace
