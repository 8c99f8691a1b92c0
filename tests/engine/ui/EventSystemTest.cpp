/*
 * Covers the path of UI input: raycasters find what lies under the pointer, an input module turns
 * that into events, and ExecuteEvents carries them to handlers up the hierarchy. The first tests
 * call ExecuteEvents directly or drive the event system with a scripted module, the menu tests
 * send mouse and key input through a loaded scene, and the last ones check raycasts against
 * world-space canvases. Handlers write to the shared list Events() or to a UiProbe, so a test
 * clears what it reads before it acts. Input takes effect when the World steps, whereas a direct
 * RaycastAll answers at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// An input module of the kind apps write: it points at whatever the test says, as a gaze
// would, and sends a whole press when asked.
struct ScriptedModule : PointerInputModule {
    // Null stands for a pointer that is over nothing, and moving to it sends the exits.
    Ref<Entity> target;
    // Good for one Process only, which clears it at the end, so a test sets it again for each
    // press.
    bool press = false;
    void Process() override {
        PointerEventData* d = nullptr;
        // The last argument asks for the pointer's data to be created if it is not there yet, so d
        // can be used without a null check.
        GetPointerData(kMouseLeftId, d, true);
        // The result of the previous frame is wiped before the new target goes in, so no old
        // distance or position stays beside the new entity.
        d->pointerCurrentRaycast = {};
        d->pointerCurrentRaycast.entity = target;
        // This comes before the press, so enter and exit events are sent ahead of down, up and
        // click in the same step.
        ProcessMove(*d);
        if (press && target) {
            if (Entity* h = ExecuteEvents::GetEventHandler(target.Get(), Hook::OnPointerClick)) {
                // Down, up and click all start from the click handler h and not from the target. A
                // handler below h that hears only down is therefore passed over, while one above h
                // can still receive it.
                ExecuteEvents::ExecuteHierarchy(h, *d, Hook::OnPointerDown);
                ExecuteEvents::ExecuteHierarchy(h, *d, Hook::OnPointerUp);
                ExecuteEvents::ExecuteHierarchy(h, *d, Hook::OnPointerClick);
            }
        }
        // Cleared outside the condition, so a press made over nothing is dropped and does not wait
        // for the next target.
        press = false;
    }
    REFLECT(ScriptedModule) { c.Base<PointerInputModule>(); }
};
REGISTER(ScriptedModule);

// With a null parent the entity stays at the top of the scene.
Entity* Child(Entity* parent, const char* name) {
    Entity* e = CreateEntity(name);
    if (parent) e->transform().SetParent(&parent->transform());
    return e;
}

// Root(click) / Mid(hover) / Leaf(nothing), and Side(everything) under Root.
struct Tree {
    Entity *root, *mid, *leaf, *side;
    // Creates entities, so a World must already exist when a Tree is declared.
    Tree() {
        root = Child(nullptr, "Root");
        mid = Child(root, "Mid");
        leaf = Child(mid, "Leaf");
        side = Child(root, "Side");
        root->AddComponent<ClickOnly>();
        mid->AddComponent<HoverOnly>();
        side->AddComponent<EventLog>();
    }
};

TEST(ExecuteEvents, GoesToTheNearestHandlerUpward) {
    World w;
    Tree t;
    PointerEventData data(nullptr);
    // The list of events is shared between tests, so entries from an earlier test have to go
    // first.
    Events().clear();
    EXPECT_EQ(ExecuteEvents::GetEventHandler(t.leaf, Hook::OnPointerClick), t.root);
    EXPECT_EQ(ExecuteEvents::GetEventHandler(t.leaf, Hook::OnPointerEnter), t.mid);
    EXPECT_EQ(ExecuteEvents::GetEventHandler(t.mid, Hook::OnPointerEnter), t.mid);  // itself first
    // Side does handle submit, but it is a sibling branch. The search goes from Leaf to Mid to
    // Root and never down into other children.
    EXPECT_EQ(ExecuteEvents::GetEventHandler(t.leaf, Hook::OnSubmit), nullptr);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(t.leaf, data, Hook::OnPointerClick), t.root);
    EXPECT_FALSE(ExecuteEvents::Execute(t.leaf, data, Hook::OnPointerClick));  // no handler on the leaf itself
    EXPECT_EQ(Events(), (std::vector<std::string>{"Root:click"}));
    t.root->GetComponent<ClickOnly>()->SetEnabled(false);  // only active behaviours handle
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(t.leaf, data, Hook::OnPointerClick), nullptr);
    // Still the one click from before: with the component disabled nothing handled the second
    // attempt.
    EXPECT_EQ(Events().size(), 1u);
}

TEST(ExecuteEvents, PointerEventsNeedPointerData) {
    World w;
    Tree t;
    BaseEventData plain(nullptr);
    LogCapture log;
    Events().clear();
    EXPECT_FALSE(ExecuteEvents::Execute(t.side, plain, Hook::OnPointerClick));
    EXPECT_EQ(log.Count("OnPointerClick needs pointer event data"), 1);
    // Submit is not a pointer event, so plain data is enough for it.
    EXPECT_TRUE(ExecuteEvents::Execute(t.side, plain, Hook::OnSubmit));
    // Update is a hook of behaviours but not an event that can be sent this way, so the answer is
    // false.
    EXPECT_FALSE(ExecuteEvents::Execute(t.side, plain, Hook::Update));
    EXPECT_EQ(Events(), (std::vector<std::string>{"Side:submit"}));
}

TEST(EventSystem, EnterAndExitFollowTheHierarchyBelowTheCommonAncestor) {
    World w;
    Entity* es = CreateEntity("ES");
    es->AddComponent<EventSystem>();
    auto* module = es->AddComponent<ScriptedModule>();
    Entity* a = Child(nullptr, "A");
    Entity* b = Child(a, "B");
    Entity* c = Child(b, "C");
    Entity* d = Child(b, "D");
    Entity* e = Child(a, "E");
    for (Entity* x : {a, b, c, d, e}) x->AddComponent<EventLog>();
    // The steps build on each other, each starting where the last one left the pointer. From C to
    // D the common ancestor is B, so B and A hear nothing. From D to E it is A, so B exits too.
    // Moving to nothing has no common ancestor, and the exits then come in the order the objects
    // were entered: A in the first step, E in the fourth.
    struct Step {
        Entity* target;
        std::vector<std::string> events;
    } steps[] = {
        {c, {"C:enter", "B:enter", "A:enter"}},
        {d, {"C:exit", "D:enter"}},
        {d, {}},
        {e, {"D:exit", "B:exit", "E:enter"}},
        {nullptr, {"A:exit", "E:exit"}},
        {b, {"B:enter", "A:enter"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.target ? s.target->name : "nothing");
        // Cleared before every step, so the comparison sees only the events of that one move. The
        // repeated D must give none.
        Events().clear();
        module->target = s.target;
        w.Step();
        EXPECT_EQ(Events(), s.events);
    }
    EXPECT_EQ(EventSystem::Current()->CurrentInputModule(), module);
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject());
    PointerEventData* data = module->GetLastPointerEventData(PointerInputModule::kMouseLeftId);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pointerEnter.Get(), b);
    // The pointer ended on B, so the hovered objects are B and its parent A.
    EXPECT_EQ(data->hovered.size(), 2u);
}

TEST(EventSystem, ADerivedModuleSendsThePressToTheClickableAncestor) {
    World w;
    Entity* es = CreateEntity("ES");
    es->AddComponent<EventSystem>();
    auto* module = es->AddComponent<ScriptedModule>();
    Entity* root = Child(nullptr, "Root");
    Entity* mid = Child(root, "Mid");
    Entity* leaf = Child(mid, "Leaf");
    root->AddComponent<EventLog>();
    mid->AddComponent<ClickOnly>();
    Events().clear();
    // The click handler nearest to Leaf is Mid. Mid hears only clicks, so down and up climb on to
    // Root, while the click stops at Mid and Root gets none. Root:enter comes first, from the move
    // onto Leaf.
    module->target = leaf;
    module->press = true;
    w.Step();
    // down and up go on upward from the clickable object to the nearest that hears them
    EXPECT_EQ(Events(), (std::vector<std::string>{"Root:enter", "Root:down", "Root:up", "Mid:click"}));
}

TEST(EventTrigger, EachEntryAnswersItsKindOfEvent) {
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"P","components":[{"type":"UiProbe"}]},
        {"name":"Sign","components":[{"type":"EventTrigger","triggers":[
            {"eventID":"PointerEnter","callback":[{"target":{"ref":1},"op":"Say","arg":"hello"}]},
            {"eventID":"PointerClick","callback":[{"target":{"ref":1},"op":"Started"}]},
            {"eventID":"PointerClick","callback":[{"target":{"ref":1},"op":"Count","arg":2}]},
            {"eventID":"Submit","callback":[{"target":{"ref":1},"op":"Bought"}]}]}],
         "children":[{"name":"Text","components":[]}]}]})",
                           "T");
    EXPECT_EQ(log.Errors(), 0);
    auto* probe = Find("P")->GetComponent<UiProbe>();
    // a click on the child reaches the trigger above it: down and up are heard and do nothing
    EXPECT_EQ(ExecuteEvents::SimulateClick(Find("Sign/Text")), Find("Sign"));
    // Both entries for PointerClick ran, in the order of the data. The enter and submit entries
    // stayed silent.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started", "Count 2"}));
    PointerEventData data(nullptr);
    // Execute does not climb, so these two are sent to Sign itself, which holds the trigger.
    // Submit needs no pointer data but accepts it.
    ExecuteEvents::Execute(Find("Sign"), data, Hook::OnPointerEnter);
    ExecuteEvents::Execute(Find("Sign"), data, Hook::OnSubmit);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started", "Count 2", "Say hello", "Bought"}));
}

// GoogleTest builds a new fixture for each test, so every test has its own World and its own copy
// of the menu, and no selection or call is carried over.
struct MenuTest : ::testing::Test {
    World w;
    UiProbe* probe = nullptr;
    void SetUp() override {
        LogCapture quiet;
        // A failed assertion in SetUp keeps the test body from running, so the tests can use probe
        // without checking it.
        ASSERT_NE(w.Scenes().LoadFileNow(Fixture("menu.json")), nullptr);
        ASSERT_EQ(quiet.Errors(), 0);
        probe = FindObjectOfType<UiProbe>();
        // One frame passes before the test body, so that input does not meet a menu that has never
        // been stepped.
        w.Step();
    }
    // Needs a current event system, which the menu scene supplies.
    Entity* Selected() { return EventSystem::Current()->CurrentSelectedGameObject(); }
};

TEST_F(MenuTest, MouseClicksReachOnlyActiveInteractableButtons) {
    // A press at (x0, y0) and a release at (x1, y1) count as a click only if both points lead to
    // the same button. The second case moves 190 across and 50 up without leaving Start, so
    // distance alone does not cancel the click.
    struct Case {
        float x0, y0, x1, y1;
        std::vector<std::string> calls;
    } cases[] = {
        {640, 460, 640, 460, {"Started"}},  // on the label: the button above takes it
        {545, 435, 735, 485, {"Started"}},  // moved inside between press and release
        {640, 460, 900, 100, {}},           // pressed inside, released outside
        {900, 100, 640, 460, {}},           // pressed outside, released inside
        {640, 260, 640, 260, {}},           // Quit: not interactable
        {940, 360, 940, 360, {}},           // Shop: its canvas group is not interactable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        // All cases share one World, so the calls of the case before must be cleared.
        probe->calls.clear();
        Press(w, c.x0, c.y0);
        Release(w, c.x1, c.y1);
        EXPECT_EQ(probe->calls, c.calls);
    }
}

TEST_F(MenuTest, SubmitPressesTheSelectedButton) {
    auto& in = w.Get<InputSystem>();
    // The key goes down in one step and up in the next, so each use of submit is a separate key
    // press and not one held key.
    auto submit = [&] {
        in.SetKey(KeyCode::Return, true);
        w.Step();
        in.SetKey(KeyCode::Return, false);
        w.Step();
    };
    submit();  // nothing selected yet
    EXPECT_TRUE(probe->calls.empty());
    Click(w, 640, 460);  // a press selects the button
    EXPECT_EQ(Selected(), Find("Canvas/Panel/Start"));
    submit();
    // The first Started comes from the click and the second from the submit that followed it.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started", "Started"}));
    EventSystem::Current()->SetSelectedGameObject(Find("Canvas/Panel/Quit"));
    submit();  // selected, but not interactable
    EXPECT_EQ(probe->calls.size(), 2u);
    Click(w, 100, 100);  // the panel takes no selection: the selection clears
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(MenuTest, PointerOverTracksTheGraphicsThatBlockRaycasts) {
    auto& in = w.Get<InputSystem>();
    // This point lies on the panel's image but on none of its buttons.
    in.SetMousePosition({20, 20});
    w.Step();
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject());  // the panel's image
    Find("Canvas/Panel")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // The mouse has not moved. The step makes the input module look again, now with the panel's
    // graphics no longer blocking.
    w.Step();
    EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject());
}

TEST_F(MenuTest, RaycastAllSortsFrontFirst) {
    PointerEventData data(EventSystem::Current());
    data.position = Vector2(640, 460);
    std::vector<RaycastResult> results;
    EventSystem::Current()->RaycastAll(data, results);
    std::vector<std::string> names;
    for (auto& r : results) names.push_back(r.entity->name);
    // A child is drawn over its parent, so the label comes before its button and the button before
    // the panel.
    EXPECT_EQ(names, (std::vector<std::string>{"Label", "Start", "Panel"}));

    // a second overlay canvas with a higher sorting order comes before all of it
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Top","components":[{"type":"Canvas","sortingOrder":5},
        {"type":"GraphicRaycaster"}],"children":[{"name":"Cover","components":[
        {"type":"RectTransform","sizeDelta":[100,100],"anchoredPosition":[0,100]},{"type":"Image"}]}]}]})",
                           "Top", LoadMode::Additive);
    // The same vector is passed again. It held 3 results and must now hold 4 and not 7, so
    // RaycastAll replaces the contents. Cover sits 100 above the middle of the screen, 360 + 100 =
    // 460, which puts the pointer at its centre.
    EventSystem::Current()->RaycastAll(data, results);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].entity->name, "Cover");
    EXPECT_EQ(results[0].sortingOrder, 5);
    // Cover has no click handler and neither does its parent, yet Start gets nothing: only the
    // front result receives the press.
    Click(w, 640, 460);
    EXPECT_TRUE(probe->calls.empty());  // the cover takes the press
}

TEST(GraphicRaycaster, WorldCanvasesAreHitThroughTheCameraNearestFirst) {
    World w;
    // The scale of 0.01 turns 200 units into 2, so Near spans x from -1 to 1 at z 5. Far is 6 wide
    // around 0.5 and spans -2.5 to 3.5 at z 10. The ray 160 pixels right of the middle must be
    // beyond 1 at z 5 and within 3.5 at z 10, so its slope lies between 0.2 and 0.35. A change of
    // the camera's default view angle can break this case.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
        {"name":"Near","position":[0,0,5],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image"}]},
        {"name":"Far","position":[0.5,0,10],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[600,600]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image"}]},
        {"name":"Back","position":[0,0,3],"rotation":[0,180,0],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image"}]},
        {"name":"ES","components":[{"type":"EventSystem"}]}]})",
                           "World");
    w.Step();
    PointerEventData data(EventSystem::Current());
    std::vector<RaycastResult> results;
    struct Case {
        Vector2 screen;
        std::vector<std::string> hits;
    } cases[] = {
        {{640, 360}, {"Near", "Far"}},  // Back faces away from the camera
        {{640 + 160, 360}, {"Far"}},     // right of Near's edge, still on Far
        {{10, 10}, {}},
    };
    for (const Case& c : cases) {
        data.position = c.screen;
        EventSystem::Current()->RaycastAll(data, results);
        std::vector<std::string> names;
        for (auto& r : results) names.push_back(r.entity->name);
        EXPECT_EQ(names, c.hits) << c.screen.x;
    }
    // The last case left the results empty, so the middle of the screen is cast again before the
    // first hit is measured.
    data.position = {640, 360};
    EventSystem::Current()->RaycastAll(data, results);
    ASSERT_FALSE(results.empty());
    // The distance counts from the near clip plane, where the ray starts, and not from the
    // camera's position. The world position below is the full 5.
    EXPECT_NEAR(results[0].distance, 5 - Find("Cam")->GetComponent<Camera>()->nearClipPlane, 1e-3f);
    EXPECT_NEAR(results[0].worldPosition.z, 5, 1e-3f);
}

// What the pointer at the middle of the screen is over, as the event system finds it.
std::vector<RaycastResult> RaycastAtMiddle() {
    // Uses the current event system, so the scene must contain one, and the callers step the world
    // once before the first call.
    PointerEventData data(EventSystem::Current());
    data.position = {640, 360};
    std::vector<RaycastResult> results;
    EventSystem::Current()->RaycastAll(data, results);
    return results;
}

// A world-space canvas whose rectangles the camera's ray cannot reach within the far clip is
// skipped without looking at its graphics; one the ray reaches in part is tested as before.
TEST(GraphicRaycaster, ACanvasOutsideTheRayIsSkippedButOnePartlyInsideIsNot) {
    World w;
    // The ray runs along z from the origin and ends at 20. Beside spans x 49 to 51 and Beyond lies
    // at z 30, so neither is reached. Straddle is 4 wide and turned by 60 degrees, so it runs from
    // about z 17.8 to 21.2, with its centre on the ray at 19.5. Offset stands at x 30, but its
    // panel is moved by -3000 * 0.01 = -30 and lands on the ray at z 12.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera","farClipPlane":20}]},
        {"name":"Beside","position":[50,0,10],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image"}]},
        {"name":"Beyond","position":[0,0,30],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image"}]},
        {"name":"Straddle","position":[0,0,19.5],"rotation":[0,60,0],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[400,200]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image"}]},
        {"name":"Offset","position":[30,0,12],"scale":[0.01,0.01,0.01],"components":[
            {"type":"RectTransform","sizeDelta":[100,100]},{"type":"Canvas","renderMode":"WorldSpace"},
            {"type":"GraphicRaycaster"},{"type":"Image","raycastTarget":false}],
         "children":[{"name":"Panel","components":[
            {"type":"RectTransform","anchoredPosition":[-3000,0],"sizeDelta":[200,200]},{"type":"Image"}]}]},
        {"name":"ES","components":[{"type":"EventSystem"}]}]})",
                           "World");
    w.Step();
    std::vector<std::string> names;
    for (auto& r : RaycastAtMiddle()) names.push_back(r.entity->name);
    // Nearest first: Panel at 12, then Straddle at 19.5.
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Straddle"}));
    struct Case {
        const char* canvas;
        // How many graphics the raycaster looked at in its last raycast. A 0 shows that the canvas
        // was skipped as a whole, which an empty hit list alone would not prove.
        int tested;
    } cases[] = {
        {"Beside", 0},    // off to the side of the ray
        {"Beyond", 0},    // past the far clip
        {"Straddle", 1},  // crosses the far clip, hit before it
        {"Offset", 1},    // its child reaches the ray; the root's image is no target
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.canvas)->GetComponent<GraphicRaycaster>()->LastGraphicsTested(), c.tested) << c.canvas;
}

// The box a raycaster keeps around its canvas must follow every change that moves a graphic:
// each change below brings a graphic of a canvas beside the ray into it, after a raycast that
// skipped the canvas.
Entity& Hidden() { return Find("Holder/Beside")->transform().Find("Hidden")->entity(); }

TEST(GraphicRaycaster, ASkippedCanvasIsLookedAtAgainAfterAnyChangeThatMovesAGraphic) {
    // Each change runs between two raycasts with no step in between, so the raycaster has to
    // notice it by itself when it is asked again.
    struct Case {
        const char* name;
        void (*change)(World&);
    } cases[] = {
        {"the panel's transform moved", [](World&) { Find("Holder/Beside/Panel")->transform().SetLocalPosition({-5000, 0, 0}); }},
        {"the panel's anchored position set", [](World&) {
             // The canvas stands at x 50 with a scale of 0.01, so -5000 moves the panel by -50,
             // onto the ray at x 0.
             Find("Holder/Beside/Panel")->GetComponent<RectTransform>()->SetAnchoredPosition({-5000, 0});
         }},
        {"the panel's size set", [](World&) {
             // 12000 * 0.01 is 120 wide around x 50, so the panel now spans -10 to 110 and covers
             // the ray without being moved.
             Find("Holder/Beside/Panel")->GetComponent<RectTransform>()->SetSizeDelta({12000, 200});
         }},
        {"a hidden panel shown", [](World&) { Hidden().SetActive(true); }},
        {"a panel added", [](World&) {
             // The source is inactive, so its copy is switched on separately. It keeps the
             // anchored position of -5000 and so appears on the ray, while the original stays
             // hidden.
             Entity* copy = Instantiate(Hidden(), &Find("Holder/Beside")->transform());
             copy->SetActive(true);
         }},
        {"the canvas carried by its parent", [](World&) { Find("Holder")->transform().SetPosition({0, 0, 10}); }},
        {"the grid's cells made wider", [](World&) { Find("Holder/Beside/Grid")->GetComponent<GridLayoutGroup>()->cellSize = {6000, 100}; }},
    };
    for (const Case& c : cases) {
        World w;
        // Before the change all graphics lie around x 50. The grid is aligned to its right edge at
        // +100 units, so a cell 6000 wide grows to the left as far as -5900, which is x -9 in the
        // world, and crosses the ray. Moving Holder to (0, 0, 10) puts Beside at z 20, straight
        // ahead.
        w.Scenes().LoadJsonNow(R"({"objects":[
            {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
            {"name":"Holder","position":[50,0,0],"children":[
              {"name":"Beside","position":[0,0,10],"scale":[0.01,0.01,0.01],"components":[
                {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Canvas","renderMode":"WorldSpace"},
                {"type":"GraphicRaycaster"}],
               "children":[
                {"name":"Panel","components":[{"type":"RectTransform","sizeDelta":[200,200]},{"type":"Image"}]},
                {"name":"Hidden","active":false,"components":[
                  {"type":"RectTransform","anchoredPosition":[-5000,0],"sizeDelta":[200,200]},{"type":"Image"}]},
                {"name":"Grid","components":[{"type":"RectTransform","sizeDelta":[200,200]},
                  {"type":"GridLayoutGroup","cellSize":[100,100],"childAlignment":"MiddleRight"}],
                 "children":[{"name":"Cell","components":[{"type":"RectTransform"},{"type":"Image"}]}]}]}]},
            {"name":"ES","components":[{"type":"EventSystem"}]}]})",
                               "World");
        w.Step();
        auto* raycaster = Find("Holder/Beside")->GetComponent<GraphicRaycaster>();
        // This first raycast must come before the change: it makes the raycaster work out its box
        // and skip the canvas. Without it the second raycast would prove nothing about an outdated
        // box.
        ASSERT_TRUE(RaycastAtMiddle().empty()) << c.name;
        EXPECT_EQ(raycaster->LastGraphicsTested(), 0) << c.name;
        c.change(w);
        EXPECT_FALSE(RaycastAtMiddle().empty()) << c.name;
        // Confirms that the hit came from this raycaster testing graphics again.
        EXPECT_GT(raycaster->LastGraphicsTested(), 0) << c.name;
    }
}

// A raycaster keeps its canvas and root canvas between raycasts: each change below makes the
// canvas in front of the camera unhittable, after a raycast that hit it.
TEST(GraphicRaycaster, ItsCanvasAndRootCanvasFollowChangesOfParentsAndComponents) {
    struct Case {
        const char* name;
        void (*change)(World&);
    } cases[] = {
        {"its canvas destroyed", [](World&) { DestroyImmediate(Find("Holder/Front")->GetComponent<Canvas>()); }},
        {"parented under a canvas that looks through another camera", [](World&) {
             // Front keeps its own canvas, but its root canvas is now Outer, whose camera is Away.
             Find("Holder/Front")->transform().SetParent(&Find("Outer")->transform());
         }},
        {"a canvas that looks through another camera added above it", [](World&) {
             // Holder had no canvas before, so this one becomes the root above Front and its
             // camera decides where the ray starts.
             auto* c = Find("Holder")->AddComponent<Canvas>();
             c->renderMode = RenderMode::WorldSpace;
             c->worldCamera = Find("Away")->GetComponent<Camera>();
         }},
    };
    for (const Case& c : cases) {
        World w;
        // Away stands at the origin turned by 180 degrees, so it looks along -z, while Front is at
        // z 10 behind it. A ray from Away therefore misses Front, and the hit is lost as soon as
        // Away is the camera in use.
        w.Scenes().LoadJsonNow(R"({"objects":[
            {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
            {"name":"Away","rotation":[0,180,0],"components":[{"type":"Camera","id":7,"enabled":false}]},
            {"name":"Outer","position":[0,0,10],"components":[
              {"type":"RectTransform","sizeDelta":[200,200]},
              {"type":"Canvas","renderMode":"WorldSpace","worldCamera":{"ref":7}}]},
            {"name":"Holder","children":[
              {"name":"Front","position":[0,0,10],"scale":[0.01,0.01,0.01],"components":[
                {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Canvas","renderMode":"WorldSpace"},
                {"type":"GraphicRaycaster"},{"type":"Image"}]}]},
            {"name":"ES","components":[{"type":"EventSystem"}]}]})",
                               "World");
        w.Step();
        // The hit is asserted first so that the raycaster has already looked up its canvas and
        // root canvas with the old hierarchy. An empty result after the change then means that it
        // looked them up again.
        ASSERT_EQ(RaycastAtMiddle().size(), 1u) << c.name;
        c.change(w);
        EXPECT_TRUE(RaycastAtMiddle().empty()) << c.name;
    }
}

}  // namespace
