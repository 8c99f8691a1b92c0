/*
 * Checks how the sensors turn pointer events and trigger contacts into ordered runs of instruction
 * lists. A click sensor sits on a child object and gives its parent a JEPClickSensorTransmit,
 * which receives the pointer hooks and forwards them to the sensor. The listed instructions are
 * mostly ExecuteProbe objects, whose labels collect in the shared Executed() list that the tests
 * compare and clear between phases. Most tests dispatch hooks by hand; the stay test moves a body
 * through physics, and the last one drives the input system through a camera.
 */
#include "player/sensors/JEPSensors.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/player/sensors/SensorTestSupport.h"

using namespace engine;
using namespace park;
using namespace sensortest;
using Strings = std::vector<std::string>;

namespace {

// Names the root "Booth", although the sensor is two levels down and its direct parent is "Kiosk".
const char* kUnsetSlot = "Error found at: Booth | There is no instructions assigned to be executed. Assign an "
                         "instruction or set the size of instructions to 0";

// A clickable "Kiosk" inside the root "Booth", its sensor on the child "Sensor", and the
// instruction objects A (1), B (2), Flag (3, hidden or shown by H (4) and S (5)).
std::string ClickScene(const std::string& upList, const std::string& sensorChildren = "") {
    // The list is pasted in as raw JSON, so it must be a whole array. The second argument lands
    // right after the Sensor object, inside Kiosk's children: it adds siblings of the sensor and
    // has to begin with a comma.
    return fmt::format(R"({{"objects":[{{"name":"Booth","children":[
      {{"name":"Kiosk","components":[{{"type":"BoxCollider"}}],"children":[
        {{"name":"Sensor","components":[{{"type":"JEPClickSensor","OnMouseUpInstructions":{}}}]}}{}]}},
      {{"id":1,"name":"A","components":[{{"type":"ExecuteProbe","label":"A"}}]}},
      {{"id":2,"name":"B","components":[{{"type":"ExecuteProbe","label":"B"}}]}},
      {{"id":3,"name":"Flag"}},
      {{"id":4,"name":"H","components":[{{"type":"HideObjectInstruction","gameObjectToHide":[{{"ref":3}}]}}]}},
      {{"id":5,"name":"S","components":[{{"type":"ShowObjectInstruction","gameObjectToShow":[{{"ref":3}}]}}]}}
    ]}}]}})",
                       upList, sensorChildren);
}

// One row: an OnMouseUp list and what must remain after it has run once.
struct ListCase {
    const char* name;
    const char* list;
    Strings executed;
    // How many unset-slot errors are expected. The test also requires this to be the total number
    // of errors, so a row cannot log anything else.
    int unsetLines;
    bool flagActive;
};

class JEPClickSensorLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(JEPClickSensorLists, JEPClickSensor_ReleaseRunsTheUpListInOrder) {
    const ListCase& c = GetParam();
    World w;
    LoadAndStart(w, ClickScene(c.list));
    Entity* kiosk = Find("Booth/Kiosk");
    ASSERT_NE(kiosk->GetComponent<JEPClickSensorTransmit>(), nullptr);
    LogCapture log;
    // The hook goes to Kiosk, which holds the collider, and not to the sensor. It reaches the list
    // only through the transmit checked above.
    kiosk->DispatchHook(Hook::OnMouseUp);
    EXPECT_EQ(Executed(), c.executed);
    EXPECT_EQ(log.Count(kUnsetSlot, LogLevel::Error), c.unsetLines);
    EXPECT_EQ(log.Errors(), c.unsetLines);
    // Reached through the parent's transform, which finds Flag in the row that leaves it hidden
    // too.
    EXPECT_EQ(Find("Booth")->transform().Find("Flag")->entity().ActiveSelf(), c.flagActive);
}

// In the unset-slot row the null is logged and B still runs. The last two rows hold the same two
// instructions in opposite order, and the final state of Flag follows whichever ran last.
const ListCase kListCases[] = {
    {"Empty", "[]", {}, 0, true},
    {"InOrder", R"([{"ref":1},{"ref":2}])", {"A", "B"}, 0, true},
    {"UnsetSlotBetweenTwo", R"([{"ref":1},null,{"ref":2}])", {"A", "B"}, 1, true},
    {"SameInstructionTwice", R"([{"ref":1},{"ref":1}])", {"A", "A"}, 0, true},
    {"HideThenShowLeavesShown", R"([{"ref":4},{"ref":5}])", {}, 0, true},
    {"ShowThenHideLeavesHidden", R"([{"ref":5},{"ref":4}])", {}, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, JEPClickSensorLists, ::testing::ValuesIn(kListCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(JEPClickSensor, EachPointerEventRunsItsOwnList) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Kiosk","components":[{"type":"BoxCollider"}],"children":[
      {"name":"Sensor","components":[{"type":"JEPClickSensor",
        "OnMouseDownInstructions":[{"ref":1}],"OnMouseUpInstructions":[{"ref":2}],
        "OnMouseDragInstructions":[{"ref":3}],"OnMouseEnterInstructions":[{"ref":4}],
        "OnMouseExitInstructions":[{"ref":5}]}]}]},
      {"id":1,"name":"Down","components":[{"type":"ExecuteProbe","label":"down"}]},
      {"id":2,"name":"Up","components":[{"type":"ExecuteProbe","label":"up"}]},
      {"id":3,"name":"Drag","components":[{"type":"ExecuteProbe","label":"drag"}]},
      {"id":4,"name":"Enter","components":[{"type":"ExecuteProbe","label":"enter"}]},
      {"id":5,"name":"Exit","components":[{"type":"ExecuteProbe","label":"exit"}]}]})");
    Entity* kiosk = Find("Kiosk");
    // Each list holds a probe with its own label, so an event wired to the wrong list would show
    // up as a wrong or misplaced word.
    for (Hook h : {Hook::OnMouseEnter, Hook::OnMouseDown, Hook::OnMouseDrag, Hook::OnMouseUp, Hook::OnMouseExit})
        kiosk->DispatchHook(h);
    EXPECT_EQ(Executed(), (Strings{"enter", "down", "drag", "up", "exit"}));
}

TEST(JEPClickSensor, WiringMakesTheClickableColliderATriggerAndFindsTheSensor) {
    World w;
    LoadAndStart(w, ClickScene("[]"));
    Entity* kiosk = Find("Booth/Kiosk");
    auto* transmit = kiosk->GetComponent<JEPClickSensorTransmit>();
    ASSERT_NE(transmit, nullptr);
    EXPECT_EQ(transmit->cs.Get(), On<JEPClickSensor>("Booth/Kiosk/Sensor"));
    // The scene does not mark this collider as a trigger; the wiring does that.
    EXPECT_TRUE(kiosk->GetComponent<BoxCollider>()->IsTrigger());
}

// Each sensor adds its own transmit to Kiosk, and one release calls both. Each forwards to the
// first sensor, so its list runs twice, giving A, A, and the second sensor's B never runs.
TEST(JEPClickSensor, TwoSensorsGiveTwoTransmitsThatBothForwardToTheFirst) {
    World w;
    LoadAndStart(w, ClickScene(R"([{"ref":1}])",
                               R"(,{"name":"Second","components":[{"type":"JEPClickSensor",
                                   "OnMouseUpInstructions":[{"ref":2}]}]})"));
    Entity* kiosk = Find("Booth/Kiosk");
    EXPECT_EQ(kiosk->GetComponents<JEPClickSensorTransmit>().size(), 2u);
    kiosk->DispatchHook(Hook::OnMouseUp);
    EXPECT_EQ(Executed(), (Strings{"A", "A"}));
}

// While Sensor is inactive, Kiosk has no transmit, so a release there reaches nothing.
TEST(JEPClickSensor, SensorWhoseObjectStartsInactiveWiresWhenFirstActive) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Kiosk","components":[{"type":"BoxCollider"}],"children":[
      {"name":"Sensor","active":false,"components":[{"type":"JEPClickSensor","OnMouseUpInstructions":[{"ref":1}]}]}]},
      {"id":1,"name":"A","components":[{"type":"ExecuteProbe","label":"A"}]}]})");
    Entity* kiosk = Find("Kiosk");
    EXPECT_EQ(kiosk->GetComponent<JEPClickSensorTransmit>(), nullptr);
    kiosk->DispatchHook(Hook::OnMouseUp);
    EXPECT_TRUE(Executed().empty());

    kiosk->transform().Find("Sensor")->entity().SetActive(true);
    // Lets a frame pass after the activation so that the sensor is wired before the next release.
    w.Step();
    kiosk->DispatchHook(Hook::OnMouseUp);
    EXPECT_EQ(Executed(), (Strings{"A"}));
}

TEST(JEPClickSensor, WithoutParentItIsNotWiredAndSaysSo) {
    World w;
    // Created before the scene loads, unlike in the other click tests, because the error is logged
    // while the sensor starts.
    LogCapture log;
    LoadAndStart(w, R"({"objects":[{"name":"Lonely","components":[{"type":"BoxCollider"},
      {"type":"JEPClickSensor","OnMouseUpInstructions":[{"ref":1}]}]},
      {"id":1,"name":"A","components":[{"type":"ExecuteProbe","label":"A"}]}]})");
    EXPECT_EQ(Find("Lonely")->GetComponent<JEPClickSensorTransmit>(), nullptr);
    EXPECT_EQ(log.Errors(), 1);
    Find("Lonely")->DispatchHook(Hook::OnMouseUp);
    EXPECT_TRUE(Executed().empty());
}

// Object 1 exists but has no component that handles Execute. That differs from an unset slot: the
// line is about the missing receiver, and B still runs after it.
TEST(JEPClickSensor, InstructionWithoutReceiverIsLoggedAndTheListGoesOn) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Kiosk","components":[{"type":"BoxCollider"}],"children":[
      {"name":"Sensor","components":[{"type":"JEPClickSensor","OnMouseUpInstructions":[{"ref":1},{"ref":2}]}]}]},
      {"id":1,"name":"Empty"},
      {"id":2,"name":"B","components":[{"type":"ExecuteProbe","label":"B"}]}]})");
    LogCapture log;
    Find("Kiosk")->DispatchHook(Hook::OnMouseUp);
    EXPECT_EQ(log.Count("Execute has no receiver"), 1);
    EXPECT_EQ(Executed(), (Strings{"B"}));
}

// --- proximity sensor ---------------------------------------------------------------------------

const char* kProximityScene = R"({"objects":[{"name":"Gate","children":[
  {"name":"Volume","position":[0,0,0],"components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,2]},
    {"type":"JEPProximitySensor","OnEnterInstructions":[{"ref":1},null],"OnStayInstructions":[{"ref":2}],
     "OnExitInstructions":[{"ref":3}]}]}]},
  {"id":1,"name":"In","components":[{"type":"ExecuteProbe","label":"enter"}]},
  {"id":2,"name":"Stay","components":[{"type":"ExecuteProbe","label":"stay"}]},
  {"id":3,"name":"Out","components":[{"type":"ExecuteProbe","label":"exit"}]},
  {"name":"Ball","position":[0,10,0],"components":[{"type":"SphereCollider","radius":0.25},
    {"type":"Rigidbody","isKinematic":true}]}]})";

TEST(JEPProximitySensor, UnsetSlotIsLoggedAtInformationLevel) {
    World w;
    LoadAndStart(w, kProximityScene);
    LogCapture log;
    // The hook is sent by hand with Ball's collider while the ball itself stays at height 10,
    // outside the volume. Only the enter list runs, with no stay entries mixed in.
    Find("Gate/Volume")->DispatchHook(Hook::OnTriggerEnter, Find("Ball")->GetComponent<Collider>());
    EXPECT_EQ(Executed(), (Strings{"enter"}));
    // The proximity sensor logs an unset slot as information where the click sensor logs an error,
    // so the error count stays at zero.
    EXPECT_EQ(log.Count("Error found at: Gate | There is no instructions assigned", LogLevel::Info), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(JEPProximitySensor, StayRunsOncePerPhysicsStepNotOncePerFrame) {
    World w;
    LoadAndStart(w, kProximityScene);
    Find("Ball")->transform().SetPosition({0, 0, 0});
    w.Step();  // the step that sees it enter
    // Only the first entry is checked, as the same frame may already have recorded a stay. The
    // list is then cleared so that the count below starts from nothing.
    ASSERT_EQ(Executed().front(), "enter");
    Executed().clear();

    const int64_t stepsBefore = w.time.fixedStepCount;
    const int64_t framesBefore = w.time.frameCount;
    w.Step(0.1f);  // one frame of five physics steps
    w.Step(0.1f);
    // Two frames of 0.1 s with five physics steps each make ten steps. Ten stays therefore mean
    // one per step, where one per frame would give two.
    const int64_t steps = w.time.fixedStepCount - stepsBefore;
    ASSERT_EQ(w.time.frameCount - framesBefore, 2);
    ASSERT_EQ(steps, 10);
    EXPECT_EQ(Executed(), Strings(size_t(steps), "stay"));

    Executed().clear();
    Find("Ball")->transform().SetPosition({0, 10, 0});
    w.Step();
    // The comparison covers the whole list, so the frame in which the ball leaves must not add
    // another stay.
    EXPECT_EQ(Executed(), (Strings{"exit"}));
}

}  // namespace

// --- through the engine's pointer events ---------------------------------------------------------

namespace {

TEST(JEPClickSensorPointer, DragRunsOncePerFrameWhileHeldAfterAPressOnTheObject) {
    World w;
    LoadAndStart(w, R"({"objects":[
      {"name":"Eye","tag":"MainCamera","components":[{"type":"Camera"}]},
      {"name":"Kiosk","position":[0,0,5],"components":[{"type":"BoxCollider"}],"children":[
        {"name":"Sensor","components":[{"type":"JEPClickSensor","OnMouseDownInstructions":[{"ref":1}],
          "OnMouseUpInstructions":[{"ref":2}],"OnMouseDragInstructions":[{"ref":3}],
          "OnMouseEnterInstructions":[{"ref":4}],"OnMouseExitInstructions":[{"ref":5}]}]}]},
      {"id":1,"name":"Down","components":[{"type":"ExecuteProbe","label":"down"}]},
      {"id":2,"name":"Up","components":[{"type":"ExecuteProbe","label":"up"}]},
      {"id":3,"name":"Drag","components":[{"type":"ExecuteProbe","label":"drag"}]},
      {"id":4,"name":"Enter","components":[{"type":"ExecuteProbe","label":"enter"}]},
      {"id":5,"name":"Exit","components":[{"type":"ExecuteProbe","label":"exit"}]}]})");
    auto& in = w.Get<InputSystem>();
    // The camera is at the origin and the box is centred 5 units along z, so a pointer in the
    // middle of the screen lands on it.
    const Vector2 centre(in.ScreenWidth() / 2.0f, in.ScreenHeight() / 2.0f);
    in.SetMousePosition(centre);
    w.Step();
    EXPECT_EQ(Executed(), (Strings{"enter"}));
    in.SetMouseButton(0, true);
    w.Step();
    // The frame of the press gives "down" alone; dragging starts with the next frame.
    EXPECT_EQ(Executed(), (Strings{"enter", "down"}));
    Executed().clear();
    w.Step();
    w.Step(0.1f);  // a long frame of several physics steps is still one drag
    EXPECT_EQ(Executed(), (Strings{"drag", "drag"}));
    Executed().clear();
    in.SetMousePosition({5, 5});  // held after the press, wherever the pointer goes
    w.Step();
    // The drag and the exit fall in the same frame. Sorting leaves their order out of the check.
    std::sort(Executed().begin(), Executed().end());
    EXPECT_EQ(Executed(), (Strings{"drag", "exit"}));
    Executed().clear();
    in.SetMouseButton(0, false);
    w.Step();
    w.Step();
    // The button is released away from the object, yet the object that was pressed still gets
    // "up". The second step shows that no drag follows the release.
    EXPECT_EQ(Executed(), (Strings{"up"}));
}

}  // namespace
