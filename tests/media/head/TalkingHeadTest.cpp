// The talking head's puppet, subtitle, blinking and its menu: poses per state, the eye path,
// the subtitle's pop-in, the blink routines, loudness, mumble variations and the demonstration.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"
#include "media/head/Blink.h"
#include "media/head/HeadScript.h"
#include "media/head/SubtitleScript.h"
#include "media/head/menuScript.h"

using namespace engine;
using namespace park;

namespace {

// Where the scene data puts each part, as the puppet's targets expect.
const char* Place(std::string_view name) {
    // These are starting points for the movement tests. The lids start at their normal height of
    // 0.5, and the distances expected below are measured from here, so changing a position changes
    // those numbers.
    if (name == "lids") return "[-0.025,0.5,0.5]";
    if (name == "eyes") return "[-0.022,0.405,0.75]";
    if (name == "broccoli") return "[-0.125,0.173,11]";
    return "[0,0,0]";
}

// The renderer matters for the two mouths, which are shown and hidden by switching it.
std::string Part(const char* name) {
    return fmt::format(R"({{"name":"{}","position":{},"components":[{{"type":"MeshFilter","mesh":"primitive:Cube"}},{{"type":"MeshRenderer"}}]}})",
                       name, Place(name));
}

// The head with every part (less `without`), the subtitle, a background and the menu.
std::string HeadScene(const std::string& without = "", bool menu = false) {
    // The list is built with a comma before each part but the first, so leaving out any one part
    // keeps the JSON valid.
    std::string parts;
    for (const char* p : {"mouth", "smileMouth", "lids", "leftBrow", "rightBrow", "eyes", "broccoli"})
        if (p != without) parts += (parts.empty() ? "" : ",") + Part(p);
    std::string more;
    // The background has a different scale on each axis so that a mixed-up axis shows in the pulse
    // test. The listener stands at z -10, where the loudness test puts its source.
    if (menu)
        more = R"(,{"name":"subtitleObject","components":[{"type":"TextMesh"},{"type":"SubtitleScript"}]},
                   {"name":"background","scale":[2,3,4]},
                   {"name":"Ears","position":[0,0,-10],"components":[{"type":"AudioListener"}]},
                   {"name":"Menu","components":[{"type":"menuScript"}]})";
    return fmt::format(R"({{"objects":[{{"name":"headObject","components":[{{"type":"HeadScript"}}],"children":[{}]}}{}]}})",
                       parts, more);
}

class TalkingHead : public ::testing::Test {
protected:
    // A frame's time is capped at this value. Many tests take one step of a whole second, which a
    // lower cap would cut short.
    void SetUp() override { w.time.maximumDeltaTime = 1; }
    // The asset store is static, so clips put there by a test would otherwise stay for the next
    // one.
    void TearDown() override { Assets::Clear(); }
    // Loads without running a frame, so the test's first Step is the first update the head gets.
    HeadScript& Head(const std::string& without = "") {
        w.Scenes().LoadJsonNow(HeadScene(without), "Head");
        return *Find("headObject")->GetComponent<HeadScript>();
    }
    static Transform& T(const char* name) { return Find(name)->transform(); }
    World w;
};

// The opening is held between 0.1 and 1: -1, 0 and 0.05 give 0.1, 0.5 stays as it is and 3 gives
// 1. Just the height changes; the width stays 1.
TEST_F(TalkingHead, MouthOpensWithinItsLimitsOnTheMouthShown) {
    struct Case {
        float percent;
        bool smiling;
        float scaleY;
    } cases[] = {{-1, false, 0.1f}, {0, false, 0.1f}, {0.05f, true, 0.1f}, {0.5f, false, 0.5f}, {1, true, 1}, {3, false, 1}};
    HeadScript& h = Head();
    for (const Case& c : cases) {
        h.mouthOpenPercent = c.percent;
        h.isSmiling = c.smiling;
        w.Step(0.02f);
        // The hidden mouth has its renderer off but stays active, so it can still be found by
        // name.
        const char* shown = c.smiling ? "smileMouth" : "mouth";
        const char* hidden = c.smiling ? "mouth" : "smileMouth";
        EXPECT_NEAR(T(shown).LocalScale().y, c.scaleY, 1e-6f) << c.percent;
        EXPECT_NEAR(T(shown).LocalScale().x, 1, 1e-6f);
        EXPECT_TRUE(Find(shown)->GetComponent<Renderer>()->Enabled()) << c.percent;
        EXPECT_FALSE(Find(hidden)->GetComponent<Renderer>()->Enabled()) << c.percent;
    }
}

// Lids move at 0.5 units a second, while brows take their angle within a single frame. An angle of
// 350 is a tilt of -10 degrees as read back in the range 0 to 360.
TEST_F(TalkingHead, LidsEaseToTheirStateAndBrowsJumpToTheirs) {
    using L = HeadScript::LidState;
    using B = HeadScript::EyebrowState;
    struct Case {
        L lids;
        float lidY;
        B brows;
        float left, right;
    } cases[] = {{L::crazy, 0.524f, B::mean, 350, 10}, {L::cool, 0.473f, B::sad, 10, 350}, {L::normal, 0.5f, B::normal, 0, 0}};
    HeadScript& h = Head();
    for (const Case& c : cases) {
        h.eyelidState = c.lids;
        h.eyebrowState = c.brows;
        Vector3 before = T("lids").LocalPosition();
        w.Step(0.01f);  // 0.005 at most
        EXPECT_LE(Vector3::Distance(before, T("lids").LocalPosition()), 0.005f + 1e-6f);
        EXPECT_NEAR(T("leftBrow").LocalEulerAngles().z, c.left, 1e-3f);
        EXPECT_NEAR(T("rightBrow").LocalEulerAngles().z, c.right, 1e-3f);
        // The longest way between two lid states is from 0.524 to 0.473, about a tenth of a second
        // at that speed, so one second surely arrives.
        w.Step(1);
        EXPECT_NEAR(Vector3::Distance(T("lids").LocalPosition(), Vector3(-0.025f, c.lidY, 0.5f)), 0, 1e-6f);
    }
}

TEST_F(TalkingHead, EyesFollowThePathDigitByDigitAndANewRequestDropsTheRest) {
    HeadScript& h = Head();
    // eyeTargets is the request and eyeTargetQueue is what remains of it. The head takes the
    // request over, clears it, and removes a digit from the front once the eyes have reached its
    // place.
    h.eyeTargets = "465";
    w.Step(1);  // far enough for any one target, never two
    EXPECT_EQ(h.eyeTargetQueue, "65");
    EXPECT_TRUE(h.eyeTargets.empty());
    EXPECT_NEAR(Vector3::Distance(T("eyes").LocalPosition(), Vector3(-0.057f, 0.405f, 0.75f)), 0, 1e-5f);
    w.Step(0.05f);  // 0.01 of the 0.035 to the centre
    EXPECT_NEAR(T("eyes").LocalPosition().x, -0.047f, 1e-5f);
    // The eyes are still on their way after 0.05 s, so the digit they are heading for stays at the
    // front.
    EXPECT_EQ(h.eyeTargetQueue, "65");
    h.eyeTargets = "";  // an empty request changes nothing
    w.Step(1);
    EXPECT_EQ(h.eyeTargetQueue, "5");
    EXPECT_NEAR(T("eyes").LocalPosition().x, -0.003f, 1e-5f);
    // The new request replaces the 5 still waiting. Had it been appended, this step would go to
    // the centre and leave the 9 in the queue.
    h.eyeTargets = "9";
    w.Step(1);
    EXPECT_TRUE(h.eyeTargetQueue.empty());
    EXPECT_NEAR(Vector3::Distance(T("eyes").LocalPosition(), Vector3(-0.003f, 0.428f, 0.75f)), 0, 1e-5f);
    w.Step(1);  // nothing left: the eyes stay
    EXPECT_NEAR(T("eyes").LocalPosition().y, 0.428f, 1e-5f);
}

// A digit without a place is not removed from the queue, so two frames log it twice and the eyes
// stay exactly where they were.
TEST_F(TalkingHead, AnUnexpectedEyeTargetIsLoggedEveryFrameUntilReplaced) {
    HeadScript& h = Head();
    LogCapture log;
    Vector3 start = T("eyes").LocalPosition();
    h.eyeTargets = "0";
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_EQ(log.Count("unexpected target - 0", LogLevel::Error), 2);
    EXPECT_EQ(T("eyes").LocalPosition(), start);
    // Replacing the queue is what gets rid of the bad digit: the total stays at 2 and the 5 is
    // used up normally.
    h.eyeTargets = "5";
    w.Step(1);
    EXPECT_EQ(log.Count("unexpected target - "), 2);
    EXPECT_TRUE(h.eyeTargetQueue.empty());
}

// Going in covers 0.015 in a tenth of a second, or 0.15 a second; going out covers 0.05, or 0.5 a
// second.
TEST_F(TalkingHead, ThePropSlidesInSlowlyAndOutFast) {
    HeadScript& h = Head();
    h.isShowingBroccoli = true;
    Vector3 before = T("broccoli").LocalPosition();
    w.Step(0.1f);
    EXPECT_NEAR(Vector3::Distance(before, T("broccoli").LocalPosition()), 0.015f, 1e-5f);
    // The way in is about 0.91 units long, some 6 s at 0.15 a second, so 100 s leave ample room.
    for (int i = 0; i < 100; ++i) w.Step(1);
    EXPECT_NEAR(Vector3::Distance(T("broccoli").LocalPosition(), Vector3(0.762f, 0.355f, 11)), 0, 1e-4f);
    h.isShowingBroccoli = false;
    before = T("broccoli").LocalPosition();
    w.Step(0.1f);
    EXPECT_NEAR(Vector3::Distance(before, T("broccoli").LocalPosition()), 0.05f, 1e-5f);
}

// A part missing at start: each frame's update is the engine's missing-reference line, and the
// next frame tries again.
TEST_F(TalkingHead, AMissingPartIsAMissingReferenceEveryFrameUntilItComes) {
    LogCapture log;
    HeadScript& h = Head("lids");
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_EQ(log.Count("MissingReferenceException in Update of"), 2);
    // A bare entity at the origin, outside the head, is enough: the script looks for the part by
    // name again in the next frame.
    CreateEntity("lids");
    h.eyelidState = HeadScript::LidState::crazy;
    // The crazy position is about 0.72 from the origin, so one second at 0.5 a second stops on the
    // way, which is why the distance is checked and not the target.
    w.Step(1);
    EXPECT_EQ(log.Count("MissingReferenceException"), 2);
    EXPECT_NEAR(T("lids").LocalPosition().Magnitude(), 0.5f, 1e-5f);  // 0.5 a second, from the origin
}

TEST_F(TalkingHead, SubtitlePopsInSettlesAndGoes) {
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"S","components":[{"type":"TextMesh","fontSize":3},{"type":"SubtitleScript"}]}]})",
                           "Sub");
    // The last cases take steps of more than a second, so the cap has to be raised.
    w.time.maximumDeltaTime = 10;
    auto& s = *Find("S")->GetComponent<SubtitleScript>();
    auto& mesh = *Find("S")->GetComponent<TextMesh>();
    // Puts the clock at 1 s, so the line taken in the next half-second step is stamped 1.5.
    w.Step(1);
    s.newText = "First.";
    s.newText = "Hello.";  // two requests in one frame: the later one
    w.Step(0.5f);
    // An empty newText means that the request has been taken. The size jumps to 18 from the 3 in
    // the scene data, so the component's own size is not kept.
    EXPECT_TRUE(s.newText.empty());
    EXPECT_FLOAT_EQ(s.lastNewTextTime, 1.5f);
    EXPECT_EQ(mesh.fontSize, 18);
    struct Case {
        float at;  // since the line was taken
        int size;
        const char* text;
    } cases[] = {{0.05f, 18, "Hello."}, {0.11f, 17, "Hello."}, {0.13f, 16, "Hello."},
                 {0.16f, 15, "Hello."}, {2.9f, 14, "Hello."}, {3.1f, 14, ""}};
    // The size settles from 18 to 14, and the text goes after 3 s while the size stays.
    for (const Case& c : cases) {
        // Each case gives an age and not a step: the line's present age is subtracted, so going
        // from 0.05 to 0.11 steps 0.06 s.
        w.Step(c.at - (Time::SinceStart() - s.lastNewTextTime));
        EXPECT_EQ(mesh.fontSize, c.size) << c.at;
        EXPECT_EQ(mesh.text, c.text) << c.at;
    }
}

class Blinking : public ::testing::Test {
protected:
    void SetUp() override {
        w.time.maximumDeltaTime = 10;
        // The lids begin inactive, meaning open eyes, and are wired to the script by id.
        w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Lids","active":false},
            {"name":"Owl","components":[{"type":"Blink","eyeLids":{"ref":1}}]}]})",
                               "Owl");
        blink = Find("Owl")->GetComponent<Blink>();
        lids = blink->eyeLids.Get();  // inactive: no lookup by name finds it
    }
    // Whether the lids close at all within `seconds`, stepping 0.05 s.
    bool BlinksWithin(float seconds) {
        // The lids stay shown for about 0.1 s, twice the step, so a blink cannot fall between two
        // looks. It returns at the first sighting, with the lids still shown.
        for (float t = 0; t < seconds; t += 0.05f) {
            w.Step(0.05f);
            if (lids->ActiveSelf()) return true;
        }
        return false;
    }
    World w;
    Blink* blink = nullptr;
    Entity* lids = nullptr;
};

TEST_F(Blinking, BlinksEveryOneToFourSecondsForATenthOfASecond) {
    w.Step(0.01f);
    // -1 stands for not seen yet; the loop ends once an opening has followed a closing.
    float closedAt = -1, openedAt = -1;
    // 100 steps of 0.05 s make 5 s, enough for the longest wait of 4 s and the blink after it.
    for (int i = 0; i < 100 && openedAt < 0; ++i) {
        w.Step(0.05f);
        if (lids->ActiveSelf() && closedAt < 0) closedAt = Time::SinceStart();
        if (!lids->ActiveSelf() && closedAt >= 0) openedAt = Time::SinceStart();
    }
    EXPECT_GE(closedAt, 1.0f);
    // The script acts on frames, so a wait of 4 s can be noticed up to 0.05 s late, on top of the
    // first 0.01 s.
    EXPECT_LE(closedAt, 4.1f);
    // Both moments are seen in steps of 0.05 s, so the measured length may be off by one step; the
    // extra 0.001 is for rounding.
    EXPECT_NEAR(openedAt - closedAt, 0.1f, 0.051f);
    EXPECT_TRUE(BlinksWithin(4.3f));  // and again
}

TEST_F(Blinking, ClosingForGoodWaitsTwoSecondsAndBlinkEyesStartsAgain) {
    struct Case {
        bool dead;  // with it the lids show after 2 s, without it at once
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        // Starts each case from running blinks. In the second round the search for a blink has
        // just stopped with the lids shown, so the loop below waits for them to open.
        blink->BlinkEyes();
        w.Step(0.01f);
        while (lids->ActiveSelf()) w.Step(0.01f);  // not in the middle of a blink
        blink->CloseEyes(c.dead);
        EXPECT_EQ(lids->ActiveSelf(), !c.dead);
        if (c.dead) {
            // 1.95 s is just short of the 2 s delay, and the 0.1 s after it passes the mark.
            w.Step(1.95f);
            EXPECT_FALSE(lids->ActiveSelf());
            w.Step(0.1f);
        }
        EXPECT_TRUE(lids->ActiveSelf());
        // A blink routine still running would shut and reopen the lids within about 4 s, so 10 s
        // is long enough to catch one.
        for (int i = 0; i < 200; ++i) {  // 10 s: no blink opens them again
            w.Step(0.05f);
            ASSERT_TRUE(lids->ActiveSelf()) << c.dead;
        }
        // Opens the eyes at once, before any frame, and then starts the waits anew.
        blink->BlinkEyes();
        EXPECT_FALSE(lids->ActiveSelf());
        w.Step(0.01f);
        EXPECT_TRUE(BlinksWithin(4.1f)) << c.dead;
    }
}

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        w.time.maximumDeltaTime = 1;
        // 44.1 kHz: the mood clips last 0.5 s, the demonstration's 0.3 s
        for (int n = 1; n <= 5; ++n) {
            // Five variations for each of these two moods, the number at which the count goes back
            // to 1.
            Put(fmt::format("audio/imp_joy-{}", n), 0.5f, 22050);
            Put(fmt::format("audio/imp_sad-{}", n), 0.5f, 22050);
        }
        // Each of these moods gets its first variation. Joy is in both lists, and the later Put
        // replaces the earlier one, so imp_joy-1 lasts 0.3 s and the other joy clips 0.5 s.
        for (const char* k : {"normal", "ask", "snotty", "tough", "interested", "cool", "joy", "demand", "angry"})
            Put(fmt::format("audio/imp_{}-1", k), 0.3f, 13230);
    }
    void TearDown() override { Assets::Clear(); }
    // Every sample has the same value, so the clip's root mean square is that value. The clip is
    // stored under its type and path, the key by which it is later loaded.
    static void Put(const std::string& path, float value, int frames) {
        auto c = AudioClip::Create(path, frames, 1, 44100);
        c->SetData(std::vector<float>(frames, value), 0);
        Assets::Put(typeid(AudioClip), path, c);
    }
    menuScript& Load() {
        w.Scenes().LoadJsonNow(HeadScene("", true), "Head");
        menu = Find("Menu")->GetComponent<menuScript>();
        return *menu;
    }
    // Playing a clip at a point makes a temporary entity with this name, which goes when the clip
    // ends. An empty result therefore means that no one-shot sound is playing.
    std::string Clip() {
        Entity* e = Find("One shot audio");
        return e && e->GetComponent<AudioSource>()->clip ? e->GetComponent<AudioSource>()->clip->path : "";
    }
    World w;
    menuScript* menu = nullptr;
};

TEST_F(Menu, LoudnessIsTheRootMeanSquareOfTheOutputAndOpensTheMouth) {
    menuScript& m = Load();
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(m.getCurrentPlayingVolume(), 0);
    w.Step(0.1f);
    w.Step(0.01f);  // the head shows the opening the menu measured in the frame before
    EXPECT_NEAR(Find("mouth")->transform().LocalScale().y, 0.1f, 1e-6f);

    Entity* e = CreateEntity("Tone");
    // At the listener's own place, so distance takes nothing off the volume.
    e->transform().SetPosition(Vector3(0, 0, -10));
    auto* s = e->AddComponent<AudioSource>();
    auto sine = AudioClip::Create("sine", 44100, 1, 44100);
    std::vector<float> d(44100);
    // 441 Hz at 44100 samples a second is exactly 100 samples a period, so the loop has no jump. A
    // sine's root mean square is its amplitude over the square root of 2, here about 0.141.
    for (int i = 0; i < 44100; ++i) d[i] = 0.2f * std::sin(2 * 3.14159265f * 441 * float(i) / 44100);
    sine->SetData(d, 0);
    s->clip = sine;
    s->loop = true;
    s->Play();
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_NEAR(m.getCurrentPlayingVolume(), 0.2f / std::sqrt(2.0f), 2e-3f);
    EXPECT_NEAR(m.lastPlayingVolume, 0.2f / std::sqrt(2.0f), 2e-3f);
    w.Step(0.01f);
    // The mouth opens by twice the loudness, here about 0.283, which lies inside the limits of 0.1
    // and 1. In silence the lower limit shows.
    EXPECT_NEAR(Find("mouth")->transform().LocalScale().y, 2 * m.lastPlayingVolume, 1e-5f);
}

TEST_F(Menu, EachMoodCountsItsOwnVariationsAndAMissingClipIsLoggedOnce) {
    menuScript& m = Load();
    w.Step(0.02f);
    LogCapture log;
    // The fourth joy still asks for variation 4, although a sad clip was played just before it,
    // and the sixth starts again at 1.
    const char* want[] = {"1", "2", "3", "4", "5", "1", "2"};
    for (int i = 0; i < 7; ++i) {
        if (i == 3) {
            m.mumble("sad");
            EXPECT_EQ(Clip(), "audio/imp_sad-1");
            // Longer than the 0.5 s clip, so its temporary entity is gone and the next look finds
            // the new one.
            w.Step(1);
        }
        m.mumble("joy");
        EXPECT_EQ(Clip(), std::string("audio/imp_joy-") + want[i]) << i;
        w.Step(1);  // the clip ends
    }
    EXPECT_EQ(m.moodCurrentVariations.at("joy"), 2);
    EXPECT_EQ(m.moodCurrentVariations.at("sad"), 1);
    // No okay clip exists, so these three calls ask for variations 1, 2 and 3, and each is
    // reported missing.
    m.mumble("okay");
    m.mumble("okay");
    m.mumble("okay");
    // The count goes up before it is used, so 0 makes the next call ask for variation 1 again.
    // That path was already reported, and its count stays at 1.
    m.moodCurrentVariations["okay"] = 0;
    m.mumble("okay");
    EXPECT_EQ(Clip(), "");
    EXPECT_EQ(log.Count("Missing asset 'audio/imp_okay-1'"), 1);
    EXPECT_EQ(log.Count("Missing asset 'audio/imp_okay-2'"), 1);
    // A clip that failed to load must not be passed on to be played, which would log a line of its
    // own.
    EXPECT_EQ(log.Count("PlayClipAtPoint"), 0);
}

TEST_F(Menu, DemoStepsFollowTheElapsedTimeWhileSilentAndTheMenuReturns) {
    menuScript& m = Load();
    w.Step(0.02f);
    // Starts the demonstration through its fields, without a click. A step number of -1 means that
    // no step has been taken yet.
    m.demoStartTime = Time::SinceStart();
    m.demoStepNo = -1;
    auto& head = *Find("headObject")->GetComponent<HeadScript>();
    auto& sub = *Find("subtitleObject")->GetComponent<TextMesh>();
    struct Case {
        float at;  // seconds since the start
        int step;
        const char* clip;
    } cases[] = {{0.1f, 0, "audio/imp_normal-1"}, {2.1f, 1, ""}, {3.1f, 2, "audio/imp_ask-1"},
                 {12.1f, 6, "audio/imp_cool-1"}, {19.1f, 9, "audio/imp_angry-1"}};
    float start = m.demoStartTime;
    for (const Case& c : cases) {
        while (Time::SinceStart() - start < c.at) w.Step(0.05f);
        // The loop stops at the first frame past the wanted time; one more frame lets the menu act
        // on it.
        w.Step(0.05f);
        EXPECT_EQ(m.demoStepNo, c.step) << c.at;
        // Step 1 has an empty entry here, so its clip is not checked.
        if (*c.clip) {
            EXPECT_EQ(Clip(), c.clip) << c.at;
        }
    }
    // The last step leaves its subtitle and its face in place, and both are still there to be read
    // at this point.
    EXPECT_EQ(sub.text, "Fine! Your loss.");
    EXPECT_EQ(head.eyelidState, HeadScript::LidState::cool);
    EXPECT_EQ(head.eyebrowState, HeadScript::EyebrowState::mean);
    while (Time::SinceStart() - start < 21.05f) w.Step(0.05f);
    // Past 21 s the start time goes back to its idle value, which is what brings the menu back.
    EXPECT_EQ(m.demoStartTime, menuScript::DEMO_NOT_STARTED);
}

TEST_F(Menu, AStepWhoseTimePassesWhileAClipPlaysIsSkipped) {
    menuScript& m = Load();
    w.Step(0.02f);
    Put("audio/imp_normal-1", 0.3f, 44100 * 3);  // step 0's clip lasts 3 s: step 1 (2 s to 3 s) never comes
    m.demoStartTime = Time::SinceStart();
    float start = m.demoStartTime;
    bool sawStep1 = false;
    // Runs well past the 3 s clip, into the time of step 2, which must come next although step 1
    // was left out.
    while (Time::SinceStart() - start < 4.5f) {
        w.Step(0.05f);
        // Keeps the answer once it is true, since the step number is looked at in each frame and
        // may move on.
        sawStep1 = sawStep1 || m.demoStepNo == 1;
    }
    EXPECT_FALSE(sawStep1);
    EXPECT_EQ(m.demoStepNo, 2);
}

// Endless sound (a looping source) used to hold the demonstration, and with it the menu, for ever.
TEST_F(Menu, EndlessSoundCannotHoldTheDemonstrationPastItsEnd) {
    menuScript& m = Load();
    w.Step(0.02f);
    // The source is left at the origin, away from the listener: it just has to be heard, not to
    // reach a given loudness.
    Entity* e = CreateEntity("Music");
    auto* s = e->AddComponent<AudioSource>();
    auto music = AudioClip::Create("music", 44100, 1, 44100);
    music->SetData(std::vector<float>(44100, 0.1f), 0);
    s->clip = music;
    s->loop = true;
    s->Play();
    w.Step(0.1f);
    w.Step(0.1f);
    // Without a measured sound the steps would run as usual, and the wait below would say nothing
    // about endless sound.
    ASSERT_GT(m.lastPlayingVolume, 0);
    m.demoStartTime = Time::SinceStart();
    float start = m.demoStartTime;
    while (Time::SinceStart() - start < 21.1f) w.Step(0.05f);
    EXPECT_EQ(m.demoStepNo, -1);  // no line was spoken
    EXPECT_EQ(m.demoStartTime, menuScript::DEMO_NOT_STARTED);
    EXPECT_EQ(Find("subtitleObject")->GetComponent<TextMesh>()->text, "");
}

TEST_F(Menu, AMissingHeadIsAMissingReferenceUntilItComes) {
    LogCapture log;
    // The subtitle and the background are there, so the head is the one reference the menu misses.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"subtitleObject","components":[{"type":"TextMesh"},{"type":"SubtitleScript"}]},
        {"name":"background"},{"name":"Menu","components":[{"type":"menuScript"}]}]})",
                           "NoHead");
    // Four frames give three lines, so one of them does not measure.
    for (int i = 0; i < 4; ++i) w.Step(0.06f);
    EXPECT_EQ(log.Count("MissingReferenceException in Update of"), 3);  // each measuring frame
    // Additive loading keeps the menu that has been failing, so it is the same script that finds
    // the head without a restart.
    w.Scenes().LoadJsonNow(HeadScene(), "Head", LoadMode::Additive);
    for (int i = 0; i < 3; ++i) w.Step(0.06f);
    EXPECT_EQ(log.Count("MissingReferenceException"), 3);
    // The mouth at its lower limit shows that the silence the menu measured has reached the new
    // head.
    EXPECT_NEAR(Find("mouth")->transform().LocalScale().y, 0.1f, 1e-6f);
}

TEST_F(Menu, BackgroundPulsesOncePerSecond) {
    Load();
    struct Case {
        float at;
        // The same amount is added to width and height, not multiplied: at the peak of 0.025 the
        // scale (2, 3, 4) becomes (2.025, 3.025, 4).
        float d;
    } cases[] = {{1.0f, 0}, {1.25f, 0.0125f}, {1.5f, 0.025f}, {2.0f, 0}, {2.5f, 0.025f}};
    for (const Case& c : cases) {
        // Steps by the difference to reach the given clock time. No gap is above 1 s, the cap set
        // for these tests.
        w.Step(c.at - Time::SinceStart());
        Vector3 s = Find("background")->transform().LocalScale();
        EXPECT_NEAR(s.x, 2 + c.d, 1e-4f) << c.at;
        EXPECT_NEAR(s.y, 3 + c.d, 1e-4f) << c.at;
        EXPECT_NEAR(s.z, 4, 1e-6f) << c.at;
    }
}

TEST_F(Menu, TheMenuDrawsTwentySevenMoodsAndAButtonSetsTheFace) {
    menuScript& m = Load();
    w.Step(0.02f);
    auto& gui = w.Get<GuiSystem>();
    w.Step(0.02f);
    int buttons = 0;
    for (const GuiElement& e : gui.Elements()) buttons += e.kind == GuiKind::Button;
    // 27 moods and the Demo button.
    EXPECT_EQ(buttons, 28);
    ASSERT_FALSE(gui.Elements().empty());
    EXPECT_EQ(gui.Elements()[0].text, "LET'S GET READY TO MUMBLE!");
    auto& head = *Find("headObject")->GetComponent<HeadScript>();
    // With no request pending, a change in the queue could come only from the button. In 0.02 s
    // the eyes move about 0.004, too little to use up a digit.
    head.eyeTargets.clear();
    head.eyeTargetQueue = "77";
    gui.QueueClick("Amused");  // the eye path stays as it is
    w.Step(0.02f);
    EXPECT_TRUE(head.isSmiling);
    EXPECT_EQ(head.eyeTargetQueue, "77");
    // The count is kept under the mood's own name, even when its clip is missing. That name need
    // not match the button: Cautious counts as caution.
    EXPECT_EQ(m.moodCurrentVariations.count("amused"), 1u);
    gui.QueueClick("Cautious");
    w.Step(0.02f);
    EXPECT_EQ(m.moodCurrentVariations.count("caution"), 1u);
    EXPECT_EQ(head.eyelidState, HeadScript::LidState::cool);
    EXPECT_FALSE(head.isSmiling);
    gui.QueueClick("Demo");
    // The first frame handles the click; in the second the demonstration is running and nothing is
    // drawn.
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_TRUE(gui.Elements().empty());
}

}  // namespace
