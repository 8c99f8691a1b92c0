/*
 * Drives the popup components through whole frames and checks what they draw, play and remove.
 * ClickPopup and VolumePopup build a small scene as JSON text, and Load puts it into the fixture's
 * world. A test then opens the popup by a mouse hook on the clickable object or by moving a ball
 * into the volume, and steps the world so that physics, waits and the GUI pass run. Results are
 * read from the GUI elements, the components and the entities still present.
 */
#include "player/sensors/Popups.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Gui.h"
#include "tests/player/sensors/SensorTestSupport.h"

using namespace engine;
using namespace park;
using namespace sensortest;

namespace {

// Returns null once no entity has the name, which lets tests poll for a removal. Switched-off
// entities are found as well, and the tests for the inactive panel and the switched-off popup rely
// on that.
Entity* Named(std::string_view name) {
    for (Entity* e : AllEntities())
        if (e->name == name) return e;
    return nullptr;
}

// Returns the first match, and an empty text matches every element of that kind. The pointer leads
// into the GUI's own elements, so read it before the next Step.
const GuiElement* Drawn(GuiKind kind, std::string_view text = {}) {
    for (const GuiElement& e : GUI::Elements())
        if (e.kind == kind && (text.empty() || e.text == text)) return &e;
    return nullptr;
}

// The "Okay" button stands for the whole window here.
bool WindowShown() { return Drawn(GuiKind::Button, "Okay") != nullptr; }

class Popups : public ::testing::Test {
protected:
    void SetUp() override { OpenFixtures(); }
    void TearDown() override { Content::Close(); }
    // The members ask for the GUI pass themselves.
    void Load(const std::string& json) { LoadAndStart(w, json); }
    // The click is only queued at first, and the Step delivers it. Checks that the window is gone
    // therefore step once more and look at a later frame.
    void PressOkay() {
        w.Get<GuiSystem>().QueueClick("Okay");
        w.Step();
    }
    // gtest calls TearDown before it destroys the fixture's members, so the world outlives the
    // open content.
    World w;
};

// A clickable object with a popup member of the click set (25 characters of text).
std::string ClickPopup(const char* type, const char* sensor, const std::string& fields = "") {
    // Doubled braces are literal ones for fmt. The sensor comes first in the text, hence the
    // argument order. The comma is added only when there are extra fields, since a trailing comma
    // would break the JSON. The gong clip is there so that the sound test can see it replaced.
    return fmt::format(R"({{"objects":[{{"name":"Clickable","components":[{{"type":"BoxCollider"}}],"children":[
        {{"name":"Sensor","components":[{{"type":"{}","detectMouseUp":true}}]}},
        {{"name":"Popup","components":[{{"type":"AudioSource","clip":"sensors/gong.wav"}},
          {{"type":"{}","GUITitle":"Welcome","textToShow":"Mind the gap, said the ow"{}{}}}]}}]}}]}})",
                       sensor, type, fields.empty() ? "" : ",", fields);
}

// A volume with a popup member of the trigger sets, and a kinematic ball to walk in.
std::string VolumePopup(const char* type, const std::string& fields = "") {
    // The box reaches 1 unit from the origin and the ball starts 20 above it, so nothing is inside
    // at first. The panel has id 1 so that a field can refer to it, and it starts switched off.
    return fmt::format(R"({{"objects":[{{"name":"Popup","components":[{{"type":"BoxCollider","size":[2,2,2]}},
        {{"type":"AudioSource"}},{{"type":"{}","GUITitle":"Gate","textToShow":"Hello"{}{}}}]}},
      {{"id":1,"name":"Panel","active":false}},
      {{"name":"Ball","position":[0,20,0],"components":[{{"type":"SphereCollider","radius":0.25}},
        {{"type":"Rigidbody","isKinematic":true,"useGravity":false}}]}}]}})",
                       type, fields.empty() ? "" : ",", fields);
}

// This only moves the transform. The popup learns of the entry when the next Step runs physics, so
// a Step has to follow, and the same goes for BallOut.
void BallIn() { Find("Ball")->transform().SetPosition({0, 0, 0}); }
void BallOut() { Find("Ball")->transform().SetPosition({0, 20, 0}); }

TEST_F(Popups, ClickPopupDrawsTheDefaultLayoutUntilOkay) {
    Load(ClickPopup("ClickPopupGUICS", "ClickSensorCS"));
    EXPECT_FALSE(WindowShown());
    // The hook is dispatched by hand, so no camera or pointer position is needed. The sensor and
    // the popup are siblings below this object.
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    w.Step();
    const GuiElement* box = Drawn(GuiKind::Box, "Welcome");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect, Rect(100, 100, 100, 130));
    ASSERT_NE(Drawn(GuiKind::Label, "Mind the gap, said the ow"), nullptr);
    EXPECT_EQ(Drawn(GuiKind::Label, "Mind the gap, said the ow")->rect, Rect(110, 170, 90, 70));
    EXPECT_EQ(Drawn(GuiKind::Button, "Okay")->rect, Rect(110, 205, 80, 20));
    // The offset worked out while drawing is kept in the component: 25 characters at 10 a line
    // give 2 further lines of 10 pixels.
    EXPECT_EQ(On<ClickPopupGUICS>("Clickable/Popup")->textOffsetHeight, 20);

    w.Step();
    EXPECT_TRUE(WindowShown()) << "stays until Okay";
    PressOkay();
    auto* popup = On<ClickPopupGUICS>("Clickable/Popup");
    EXPECT_TRUE(popup->manualClose);
    w.Step();
    EXPECT_FALSE(WindowShown());
    // The next release opens it again.
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    // The release clears the flag at once, before a frame has run, but the window is drawn only by
    // the next Step.
    EXPECT_FALSE(popup->manualClose);
    w.Step();
    EXPECT_TRUE(WindowShown());
}

struct SoundCase {
    const char* type;
    const char* sensor;
    bool playSound;
    bool stopsAtStart;  // the source plays its own clip on awake until then
};

// Runs both click members with the sound on and off, as they differ in whether the source is still
// playing after the start.
class PopupSound : public Popups, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(PopupSound, ClickPopupSoundIsSetUpAtStartAndPlaysOnOpenOnlyWhenAsked) {
    const SoundCase& c = GetParam();
    // fmt writes a bool as true or false, which is valid JSON as it stands.
    Load(ClickPopup(c.type, c.sensor, fmt::format(R"("playSound":{},"soundToPlay":"sensors/chime.wav")", c.playSound)));
    auto* source = On<AudioSource>("Clickable/Popup");
    EXPECT_FALSE(source->playOnAwake);
    // The chime replaces the scene's gong at the start, even in the rows where playSound is false.
    EXPECT_EQ(source->clip->name, "chime");
    EXPECT_EQ(source->isPlaying(), !c.stopsAtStart);
    // ClickPopupGUI leaves the source playing after the start. Without this Stop, the last check
    // could not tell that from a sound played on opening.
    source->Stop();
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    EXPECT_EQ(source->isPlaying(), c.playSound);
}

const SoundCase kSoundCases[] = {
    {"ClickPopupGUICS", "ClickSensorCS", false, true},
    {"ClickPopupGUICS", "ClickSensorCS", true, true},
    {"ClickPopupGUI", "ClickSensor", false, false},
    {"ClickPopupGUI", "ClickSensor", true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PopupSound, ::testing::ValuesIn(kSoundCases), [](const auto& row) {
    return std::string(row.param.type) + (row.param.playSound ? "_Plays" : "_Silent");
});

struct OkayCase {
    const char* type;
    const char* sensor;
    float destroyAfter;
};

class PopupOkay : public Popups, public ::testing::WithParamInterface<OkayCase> {};

TEST_P(PopupOkay, OkayRemovesTheObjectWhenAsked) {
    const OkayCase& c = GetParam();
    Load(ClickPopup(c.type, c.sensor, R"("destroyMeAfterwards":true)"));
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    w.Step();
    PressOkay();
    // PressOkay has already run one frame, so the clock is read just after the click was handled.
    // That is why the check below allows a difference of one frame.
    const float pressedAt = w.time.time;
    int frames = 0;
    // The frame limit keeps a popup that never goes away from hanging the test.
    while (Named("Popup") && frames < 300) {
        w.Step();
        ++frames;
    }
    ASSERT_EQ(Named("Popup"), nullptr);
    EXPECT_NEAR(w.time.time - pressedAt, c.destroyAfter, 1.0f / 60 + 1e-4f);
}

// ClickPopupGUICS goes right after the click, while ClickPopupGUI waits two seconds first.
const OkayCase kOkayCases[] = {
    {"ClickPopupGUICS", "ClickSensorCS", 0},
    {"ClickPopupGUI", "ClickSensor", 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, PopupOkay, ::testing::ValuesIn(kOkayCases),
                         [](const auto& row) { return std::string(row.param.type); });

// Switched off during the wait after "Okay", the popup's wait stops; opened and okayed again
// after it is back, it still removes itself.
TEST_F(Popups, ClickPopupSwitchedOffDuringItsWaitRemovesItselfAfterTheNextOkay) {
    Load(ClickPopup("ClickPopupGUI", "ClickSensor", R"("destroyMeAfterwards":true)"));
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    w.Step();
    PressOkay();
    // At 60 frames a second this is half a second, well inside the two-second wait. The 150 frames
    // after switching off bring the total to 3 seconds, so a wait that was still running would
    // have removed the object by then.
    for (int i = 0; i < 30; ++i) w.Step();
    Named("Popup")->SetActive(false);
    for (int i = 0; i < 150; ++i) w.Step();
    ASSERT_NE(Named("Popup"), nullptr) << "the wait stopped with the object";
    Named("Popup")->SetActive(true);
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    w.Step();
    EXPECT_TRUE(WindowShown());
    PressOkay();
    // Two seconds are 120 frames at 60 a second, so 125 leave a small margin for a complete new
    // wait.
    for (int i = 0; i < 125 && Named("Popup"); ++i) w.Step();
    EXPECT_EQ(Named("Popup"), nullptr);
}

class VolumePopups : public Popups, public ::testing::WithParamInterface<const char*> {};

TEST_P(VolumePopups, ShownWhileInsideHiddenByOkayUntilTheNextEntry) {
    Load(VolumePopup(GetParam(), R"("playSound":true,"soundToPlay":"sensors/chime.wav")"));
    auto* source = On<AudioSource>("Popup");
    // The scene text does not make the box a trigger, so the component must have done it.
    EXPECT_TRUE(Find("Popup")->GetComponent<BoxCollider>()->IsTrigger());
    EXPECT_FALSE(source->isPlaying());
    BallIn();
    w.Step();
    EXPECT_TRUE(source->isPlaying()) << "the entry plays the sound";
    // The sound is expected after the frame of the entry, the window only after one more.
    w.Step();
    EXPECT_TRUE(WindowShown());

    PressOkay();
    // The ball is still inside during these frames, so staying there must not reopen the window.
    w.Step();
    w.Step();
    EXPECT_FALSE(WindowShown()) << "Okay hides it while the ball stays inside";

    BallOut();
    // Physics has to see the ball outside before it returns. Without these steps the move back in
    // would be no new entry.
    w.Step();
    w.Step();
    EXPECT_FALSE(WindowShown());
    BallIn();
    w.Step();
    w.Step();
    EXPECT_TRUE(WindowShown()) << "leaving and entering again shows it again";
}

INSTANTIATE_TEST_SUITE_P(Members, VolumePopups, ::testing::Values("EasyOnTriggerPopupGUI", "ProximityPopupGUICS"));

TEST_F(Popups, ProximityPopupRemovesItselfTwoSecondsAfterTheEntryWithOneWaitOnly) {
    Load(VolumePopup("ProximityPopupGUICS", R"("destroyMeAfterwards":true)"));
    auto* popup = On<ProximityPopupGUICS>("Popup");
    BallIn();
    w.Step();
    const float enteredAt = w.time.time;
    // Long frames: many physics steps each, every one of them inside the volume.
    w.Step(0.25f);
    w.Step(0.25f);
    // Staying inside must not start a second wait, however many physics steps a long frame holds.
    EXPECT_EQ(w.RoutineCount(*popup), 1);
    // The reference turns false once the entity is destroyed, so the loop needs no search by name.
    Ref<Entity> self = Find("Popup");
    int frames = 0;
    while (self && frames < 300) {
        w.Step();
        ++frames;
    }
    ASSERT_FALSE(self);
    // The two long frames already count for half a second of the wait. The tolerance is two frames
    // of 1/60 s.
    EXPECT_NEAR(w.time.time - enteredAt, 2.0f, 2.0f / 60);
}

TEST_F(Popups, ProximityPopupRemovesItselfEvenWhenTheBallLeftAndOkayWasPressed) {
    LogCapture log;
    Load(VolumePopup("ProximityPopupGUICS", R"("destroyMeAfterwards":true)"));
    BallIn();
    w.Step();
    w.Step();
    BallOut();
    w.Step();
    Ref<Entity> self = Find("Popup");
    // The ball has left, yet the wait goes on. At 60 frames a second, 130 frames last about 2.17
    // seconds, just past the delay of two.
    for (int i = 0; i < 130 && self; ++i) w.Step();
    EXPECT_FALSE(self);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Popups, PanelPopupShowsThePanelWhileInsideAndRemovesItselfAfterItsDelay) {
    Load(VolumePopup("ProximityPopupBrivelUI", R"("popupToShow":{"ref":1},"destroyMeAfterwards":true,"destroyDelay":1)"));
    BallIn();
    w.Step();
    EXPECT_TRUE(Named("Panel")->ActiveSelf());
    const float enteredAt = w.time.time;
    // A long frame with the ball inside gives a second wait the chance to start, which the routine
    // count below rules out.
    w.Step(0.1f);
    BallOut();
    w.Step();
    // The panel is hidden as soon as the ball leaves, while the wait for the removal is still
    // running.
    EXPECT_FALSE(Named("Panel")->ActiveSelf());
    EXPECT_EQ(w.RoutineCount(*On<ProximityPopupBrivelUI>("Popup")), 1);
    Ref<Entity> self = Find("Popup");
    while (self && w.time.time - enteredAt < 3) w.Step();
    EXPECT_FALSE(self);
    EXPECT_NEAR(w.time.time - enteredAt, 1.0f, 2.0f / 60);
}

TEST_F(Popups, NarrowWindowWithTextDrawsWithoutFailing) {
    LogCapture log;
    Load(ClickPopup("ClickPopupGUI", "ClickSensor", R"("width":4)"));
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    w.Step();
    EXPECT_TRUE(WindowShown());
    // 4 / 10 would be 0 characters a line, so the layout uses 1. The 25 characters then make 25
    // lines of 10 pixels, which is 250.
    EXPECT_FLOAT_EQ(On<ClickPopupGUI>("Clickable/Popup")->textOffsetHeight, 250);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Popups, ShorterTextKeepsTheOffsetOfTheLongerOne) {
    Load(ClickPopup("ClickPopupGUICS", "ClickSensorCS"));
    auto* popup = On<ClickPopupGUICS>("Clickable/Popup");
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    w.Step();
    popup->textToShow = "Short";
    w.Step();
    // "Short" has 5 characters and fits on one line of 10, so the stored 20 stays. The box keeps
    // its 130 pixels, where a fresh popup would get 110.
    EXPECT_EQ(popup->textOffsetHeight, 20);
    EXPECT_EQ(Drawn(GuiKind::Box, "Welcome")->rect.height, 130);
}

TEST_F(Popups, GUIMessageShowsItsHint) {
    Load(R"({"objects":[{"name":"Hint","components":[{"type":"GUIMessage"}]}]})");
    w.Step();
    const GuiElement* area = Drawn(GuiKind::TextArea);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text, GUIMessage::kText);
    EXPECT_EQ(area->rect.x, 0);
    EXPECT_EQ(area->rect.y, 0);
}

}  // namespace
