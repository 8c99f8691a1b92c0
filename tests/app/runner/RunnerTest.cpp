/*
 * Drives the Runner as a script or a user would: most tests start it on the fixture content, feed
 * it command lines and compare status, message, counters and output. Others write a script file
 * and let Run go through it to see the exit code. The small behaviours at the top are placed in
 * scenes or added by a test, and record what the engine calls on them. Commands only set things
 * up; input and scene behaviour move on when frames run, so tests put "frames" or "wait" between
 * an action and its check. Some state is process-wide and is reset by the tests that touch it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/runner/Runner.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Assets.h"
#include "engine/services/Application.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/EventData.h"

using namespace engine;
using namespace runner;
namespace fs = std::filesystem;

namespace {

// A global, because the probe is gone with its runner by the time the test looks. The test clears
// it first.
bool g_quitHookRan = false;

// A behaviour with fields of several kinds, for `expect field`.
struct RunnerProbe : Behaviour {
    std::string label;
    float speed = 0;
    std::vector<int> offsets;
    // Goes up by one per Update, so after a load and "frames 4" it reads 4.
    int updates = 0;
    void Update() { ++updates; }
    void OnApplicationQuit() { g_quitHookRan = true; }
    // The names listed here are what "expect field" can reach. Their order shows in the message
    // for an unknown field, which the checks below compare as "fields: label, speed".
    REFLECT(RunnerProbe) { c.FIELD(label).FIELD(speed).FIELD(offsets).FIELD(updates); }
};
REGISTER(RunnerProbe);

// Quits the application after a number of frames.
struct RunnerQuitter : Behaviour {
    int afterFrames = 1;
    int frames = 0;
    void Update() {
        // The count rises before the comparison and is tested for equality, so Quit is called on
        // one frame only. The smallest value compared is 1, so an afterFrames of 0 would not quit
        // on the first frame.
        if (++frames == afterFrames) Application::Quit();
    }
    // Only the limit can be set by name; the running count stays private to the behaviour's own
    // use.
    REFLECT(RunnerQuitter) { c.FIELD(afterFrames); }
};
REGISTER(RunnerQuitter);

// Notes each pointer event it hears with its slider's value then, for `slide`.
struct SlideProbe : Behaviour {
    std::vector<std::string> heard;
    void Note(const char* what) {
        // Reads the Slider on the same object without a null check, so the probe must sit beside
        // one. Two decimals give a fixed text: a value of 7.5 is noted as "down 7.50".
        heard.push_back(fmt::format("{} {:.2f}", what, GetComponent<Slider>()->Value()));
    }
    void OnPointerDown(PointerEventData&) { Note("down"); }
    void OnBeginDrag(PointerEventData&) { Note("begin"); }
    void OnDrag(PointerEventData&) { Note("drag"); }
    void OnEndDrag(PointerEventData&) { Note("end"); }
    void OnPointerUp(PointerEventData&) { Note("up"); }
    void OnPointerClick(PointerEventData&) { Note("click"); }
    REFLECT(SlideProbe) {}
};
REGISTER(SlideProbe);

// Draws a box, a label and a button in each GUI pass.
struct RunnerGui : Behaviour {
    // The order of the three calls matters: the button is drawn third, and the "nogui" check below
    // expects it to be reported with the index 2, counted from 0.
    void OnGUI() {
        GUI::Box(Rect(0, 0, 100, 100), "Title");
        GUI::Label(Rect(0, 20, 100, 20), "Some words here");
        GUI::Button(Rect(0, 50, 100, 20), "Go");
    }
    REFLECT(RunnerGui) {}
};
REGISTER(RunnerGui);

// The source folder is a string literal from the build, joined to the path by the compiler, so the
// tests do not depend on the current directory.
const std::string kFixture = VRPARK_SOURCE_DIR "/tests/fixtures/runner";

class RunnerTest : public testing::Test {
protected:
    // Made anew for each test, with the process id in its name so that parallel test processes do
    // not share settings or scripts.
    fs::path work = fs::temp_directory_path() / ("vrpark-runner-" + std::to_string(::getpid()));
    std::ostringstream out;
    LogCapture quiet;

    void SetUp() override {
        // A folder may remain from a crashed process that had the same id; its settings would
        // otherwise leak into this run.
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }

    // Names no scene, so the runner picks the content's first one, which the checks expect to be
    // 'Start'. The settings go to the temporary folder, and a test that needs more changes its own
    // copy of the options.
    RunnerOptions Options() {
        RunnerOptions o;
        o.content = kFixture;
        o.settings = (work / "settings.db").string();
        return o;
    }
    // Writes the text to one fixed file and returns its path, so a second call in the same test
    // replaces the first script.
    std::string Script(const std::string& text) {
        fs::path p = work / "script.vrs";
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before a runner reads it.
        std::ofstream(p) << text;
        return p.string();
    }
};

}  // namespace

// Runs a long table of checks against one started runner. A check only reads state, so the lines
// do not disturb each other and no frame passes between them.
TEST_F(RunnerTest, EachCheckHoldsOrSaysWhatItFound) {
    using S = CommandResult::Status;
    // A bare name such as "Door" finds an object at any depth, while "/Lamp" and "World/Lamp" must
    // fit the real path and find nothing. Number fields compare with a small tolerance: 2.50001
    // holds against 2.5, and 3 does not. A list may be written as JSON or as plain words.
    struct Case {
        const char* line;
        // Failed means the check was understood and does not hold, which includes a missing
        // object. Error means the line itself is wrong, such as a missing argument, a word that is
        // no number or MIN above MAX.
        S status;
        const char* found;  // in the message
    } cases[] = {
        {"expect scene Start", S::Ok, ""},
        {"expect scene Second", S::Failed, "the active scene is 'Start'"},
        {"expect active World/House/Door", S::Ok, ""},
        {"expect active Door", S::Ok, ""},
        {"expect active World/House/Attic/Lamp", S::Failed, "its parent 'World/House/Attic' is switched off"},
        {"expect active Sleeper", S::Failed, "it is switched off"},
        {"expect active Ghost", S::Failed, "there is no object 'Ghost'"},
        {"expect inactive World/House/Attic", S::Ok, ""},
        {"expect inactive Door", S::Failed, "'World/House/Door' is active"},
        {"expect inactive Ghost", S::Failed, "no object 'Ghost'"},
        {"expect exists Lamp", S::Ok, ""},
        {"expect exists /Lamp", S::Failed, "no object '/Lamp'"},
        {"expect exists World/Lamp", S::Failed, "no object 'World/Lamp'"},
        {"expect missing World/Garage", S::Ok, ""},
        {"expect missing Sleeper", S::Failed, "'Sleeper' exists (inactive)"},
        {"expect log \"hello there\"", S::Ok, ""},
        {"expect log goodbye", S::Failed, "contains \"goodbye\""},
        {"expect nolog goodbye", S::Ok, ""},
        {"expect nolog hello", S::Failed, "logged: \"hello there\""},
        {"expect errors 0", S::Ok, ""},
        {"expect errors 2", S::Failed, "0 error lines"},
        {"expect near World/House/Door 7 1 5 0.001", S::Ok, ""},
        {"expect near World/House/Door 7 1 6 0.5", S::Failed, "(7.000, 1.000, 5.000), 1.0000 away"},
        {"expect near Ghost 0 0 0 1", S::Failed, "no object 'Ghost'"},
        {"expect setting Score 12", S::Ok, ""},
        {"expect setting Score 13", S::Failed, "'Score' is 12 (int)"},
        {"expect setting Volume 0.75", S::Ok, ""},
        {"expect setting Volume 0.7", S::Failed, "'Volume' is 0.75 (float)"},
        {"expect setting Name Ada Lovelace", S::Ok, ""},
        {"expect setting Name Ada", S::Failed, "'Name' is \"Ada Lovelace\" (string)"},
        {"expect setting Unset 0", S::Ok, ""},
        {"expect setting Unset 1", S::Failed, "'Unset' is not set"},
        {"expect field Probe RunnerProbe.label first", S::Ok, ""},
        {"expect field Probe RunnerProbe.speed 2.5", S::Ok, ""},
        {"expect field Probe RunnerProbe.speed 2.50001", S::Ok, ""},
        {"expect field Probe RunnerProbe.speed 3", S::Failed, "'Probe' RunnerProbe.speed is 2.5"},
        {"expect field Probe RunnerProbe.offsets [1, 2, 3]", S::Ok, ""},
        {"expect field Probe RunnerProbe.offsets 1 2 3", S::Ok, ""},
        {"expect field Probe RunnerProbe.offsets [1, 2]", S::Failed, "is [1,2,3]"},
        {"expect field Probe RunnerProbe.offsets.1 2", S::Ok, ""},
        {"expect field Probe RunnerProbe.offsets.5 2", S::Failed, "goes past the value [1,2,3]"},
        {"expect field Probe RunnerProbe.nope 1", S::Failed, "RunnerProbe has no field 'nope' (fields: label, speed"},
        {"expect field Door RunnerProbe.label x", S::Failed, "'World/House/Door' has no RunnerProbe"},
        {"expect field Door Nothing.label x", S::Failed, "no class 'Nothing' is registered"},
        {"expect field Door label x", S::Failed, "expected Component.field"},
        {"expect field Door Transform.position [7, 1, 5]", S::Ok, ""},
        {"expect field Door Transform.localPosition 0 1 2", S::Ok, ""},
        {"expect field Door Transform.eulerAngles 0 90 0", S::Ok, ""},
        {"expect field Door Transform.size 1", S::Failed, "Transform has no field 'size'"},
        {"expect range Probe RunnerProbe.speed 2 3", S::Ok, ""},
        {"expect range Probe RunnerProbe.speed 2.5 2.5", S::Ok, ""},
        {"expect range Probe RunnerProbe.speed 2.6 9", S::Failed, "'Probe' RunnerProbe.speed is 2.5"},
        {"expect range Door Transform.position.2 4.5 5.5", S::Ok, ""},
        {"expect range Door Transform.position.0 -1 1", S::Failed, "Transform.position.0 is 7"},
        {"expect range Probe RunnerProbe.label 0 1", S::Failed, "is \"first\", not a number"},
        {"expect range Ghost Transform.position.0 0 1", S::Failed, "no object 'Ghost'"},
        {"expect count Enemy 2", S::Ok, ""},
        {"expect count Enemy 3", S::Failed, "2 active objects are tagged 'Enemy'"},
        {"expect count Nobody 0", S::Ok, ""},
        {"expect axis Horizontal 0", S::Ok, ""},
        {"expect axis Horizontal 1", S::Failed, "'Horizontal' reads 0.0000"},
        {"expect axis Nothing 0", S::Failed, "'Nothing' is not in the input map"},
        {"expect button Fire1 released", S::Ok, ""},
        {"expect button Fire1 held", S::Failed, "'Fire1' is released"},
        {"expect key space released", S::Ok, ""},
        {"expect key space down", S::Failed, "'space' is released"},
        {"expect enabled Probe RunnerProbe", S::Ok, ""},
        {"expect disabled Probe RunnerProbe", S::Failed, "RunnerProbe on 'Probe' is enabled"},
        {"expect enabled Door RunnerProbe", S::Failed, "'World/House/Door' has no RunnerProbe"},
        {"expect enabled Ghost RunnerProbe", S::Failed, "no object 'Ghost'"},
        {"expect enabled Probe", S::Error, "wrong arguments"},
        {"expect url example.com/park", S::Ok, ""},
        {"expect url elsewhere", S::Failed, "the addresses opened are: https://example.com/park"},
        {"expect mesh Crate vertices 24 triangles 12", S::Ok, ""},
        {"expect mesh Crate vertices 24 triangles 13", S::Failed, "'Crate' mesh 'Cube' has 24 vertices and 12 triangles"},
        {"expect mesh Crate collider vertices 121 triangles 200", S::Ok, ""},
        {"expect mesh Crate collider vertices 24 triangles 12", S::Failed, "collider mesh 'Plane' has 121 vertices"},
        {"expect mesh Crate collider none", S::Failed, "collides through the mesh 'Plane'"},
        {"expect mesh Bare collider none", S::Ok, ""},
        {"expect mesh Bare vertices 0 triangles 0", S::Failed, "'Bare' has no mesh filter with a mesh"},
        {"expect mesh Skinned vertices 24 triangles 12", S::Ok, ""},
        {"expect mesh Skinned vertices 36 triangles 12", S::Failed, "'Skinned' mesh 'Cube' has 24 vertices"},
        {"expect mesh Ghost vertices 1 triangles 1", S::Failed, "no object 'Ghost'"},
        // malformed checks
        {"expect mesh Crate vertices 24", S::Error, "wrong arguments"},
        {"expect mesh Crate vertices x triangles 1", S::Error, "wrong arguments"},
        {"expect near Door 1 2", S::Error, "wrong arguments"},
        {"expect near Door 1 2 3 x", S::Error, "'x' is not a number"},
        {"expect count Enemy many", S::Error, "'many' is not a count"},
        {"expect range Probe RunnerProbe.speed 3 2", S::Error, "MIN not above MAX"},
        {"expect range Probe RunnerProbe.speed 2", S::Error, "wrong arguments"},
        {"expect scene", S::Error, "wrong arguments"},
        {"expect button Fire1 sideways", S::Error, "wrong arguments"},
        {"expect wobble Door", S::Error, "unknown command 'expect wobble'"},
        {"expect", S::Error, "unknown command 'expect'"},
    };
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    // These values are what the setting and log checks above look for. Probe is loaded additively
    // so that the Start scene stays loaded and active. 'Unset' is deliberately left out: it passes
    // against 0 and fails against 1.
    for (const char* setup : {"load Probe additive", "set int Score 12", "set float Volume 0.75",
                              "set string Name Ada Lovelace", "log hello there"})
        ASSERT_TRUE(r.Execute(setup).IsOk()) << setup;
    // The URL check in the table finds this address by a part of it, "example.com/park".
    Application::OpenURL("https://example.com/park");
    int passed = 0, failed = 0, errors = 0;
    for (const Case& c : cases) {
        CommandResult res = r.Execute(c.line);
        EXPECT_EQ(res.status, c.status) << c.line << ": " << res.message;
        EXPECT_NE(res.message.find(c.found), std::string::npos) << c.line << ": " << res.message;
        // The tallies come from the expected status, not from the result, so comparing them with
        // the runner's own counters below is a separate test of its counting.
        passed += c.status == S::Ok;
        failed += c.status == S::Failed;
        errors += c.status == S::Error;
    }
    EXPECT_EQ(r.Passed(), passed);
    EXPECT_EQ(r.Failures(), failed);
    EXPECT_EQ(r.Errors(), errors);
    EXPECT_EQ(r.Finish(), 1);
    // The list of opened addresses belongs to the process, not to the runner, and would still be
    // there in the next test.
    Application::ClearOpenedUrls();
}

// Looks only at how each command line is judged. An empty line or a comment is a success that does
// nothing. Outside of checks, a missing object is an Error too, as "where Ghost" shows.
TEST_F(RunnerTest, GoodAndMalformedLines) {
    using S = CommandResult::Status;
    // The number cases mark the limits: "1e300" is a valid number but far too long a wait,
    // "10000001" is refused as well, and "nan" and "inf" are not accepted as numbers. A wait of 0
    // is fine, but a hold of 0 is not. "key" takes keys only, so the button name Fire1 that
    // "press" accepts is an error there.
    struct Case {
        const char* line;
        S status;
    } cases[] = {
        {"", S::Ok},
        {"# only a comment", S::Ok},
        {"wait 0.5", S::Ok},
        {"wait 0", S::Ok},
        {"wait", S::Error},
        {"wait -1", S::Error},
        {"wait soon", S::Error},
        {"wait 1 2", S::Error},
        {"wait 1e300", S::Error},
        {"wait 10000001", S::Error},
        {"wait nan", S::Error},
        {"wait inf", S::Error},
        {"hold w 1e300", S::Error},
        {"frames 3", S::Ok},
        {"frames 2.5", S::Error},
        {"frames -1", S::Error},
        {"look 30 -10", S::Ok},
        {"look 30 -10 5", S::Ok},
        {"look 30", S::Error},
        {"look a b", S::Error},
        {"head 0 1.6 0", S::Ok},
        {"recenter", S::Ok},
        {"press Fire1", S::Ok},
        {"press space", S::Ok},
        {"press \"left shift\"", S::Ok},
        {"press trigger", S::Ok},
        {"press Nothing", S::Error},
        {"press", S::Error},
        {"hold w 1.5", S::Ok},
        {"hold Fire1", S::Ok},
        {"hold w 0", S::Error},
        {"hold w later", S::Error},
        {"release w", S::Ok},
        {"release Fire1", S::Ok},
        {"mouse 320 240", S::Ok},
        {"mouse 320", S::Error},
        {"click 320 240", S::Ok},
        {"click 320 240 1", S::Ok},
        {"click 1 2 7", S::Error},
        {"click 1 2 0.5", S::Error},
        {"scroll 1", S::Ok},
        {"scroll 0 -1", S::Ok},
        {"scroll", S::Error},
        {"accel 0 -1 0", S::Ok},
        {"accel 0 -1", S::Error},
        {"touch 10 10", S::Ok},
        {"touch here", S::Error},
        {"key w down", S::Ok},
        {"key w up", S::Ok},
        {"key w sideways", S::Error},
        {"key Fire1 down", S::Error},
        {"axis Horizontal 0.5", S::Ok},
        {"axis Horizontal clear", S::Ok},
        {"axis Horizontal much", S::Error},
        {"joystick 3 -0.5", S::Ok},
        {"joystick 40 1", S::Error},
        {"screen 800 600", S::Ok},
        {"screen 800 -600", S::Error},
        {"tree", S::Ok},
        {"tree extra", S::Error},
        {"scene", S::Ok},
        {"where Door", S::Ok},
        {"where Ghost", S::Error},
        {"settings", S::Ok},
        {"time", S::Ok},
        {"help", S::Ok},
        {"log anything at all", S::Ok},
        {"set int Lives 3", S::Ok},
        {"set int Lives 3.5", S::Error},
        {"set float Speed fast", S::Error},
        {"set string Title A long title", S::Ok},
        {"set bool Flag true", S::Error},
        {"unset Lives", S::Ok},
        {"load Nowhere", S::Error},
        {"load 7", S::Error},
        {"load Second sideways", S::Error},
        {"frobnicate", S::Error},
        {"log \"open", S::Error},
    };
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    int errors = 0;
    for (const Case& c : cases) {
        CommandResult res = r.Execute(c.line);
        EXPECT_EQ(res.status, c.status) << c.line << ": " << res.message;
        errors += c.status == S::Error;
    }
    EXPECT_EQ(r.Errors(), errors);
    // The table has no "expect" line, and only checks can count as failures, so bad commands must
    // leave this counter at 0.
    EXPECT_EQ(r.Failures(), 0);
    EXPECT_NE(out.str().find("ERROR frobnicate\n     unknown command 'frobnicate'"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("(usage: wait SECONDS)"), std::string::npos);
    EXPECT_EQ(r.Finish(), 1);
}

// Infinity is no number's neighbour: a check against a value that is not finite holds only for the
// same value, written "inf", "-inf" or "nan".
TEST_F(RunnerTest, AFieldThatIsNotFiniteMatchesOnlyItsOwnValue) {
    // "1e300" is finite but beyond the range of a float, so narrowing it would yield infinity and
    // wrongly match an infinite field. NaN is unequal to itself in C++, so the "nan" case holds
    // only if the check treats it specially.
    struct Case {
        float speed;
        const char* want;
        bool holds;
    } cases[] = {
        {INFINITY, "3", false},   {INFINITY, "1e300", false}, {INFINITY, "inf", true}, {INFINITY, "-inf", false},
        {-INFINITY, "-inf", true}, {NAN, "nan", true},        {NAN, "0", false},       {2.5f, "inf", false},
        {2.5f, "nan", false},
    };
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Execute("load Probe additive").IsOk());
    // Nothing in the loop loads a scene or runs a frame, so this pointer stays good for the whole
    // table.
    auto* probe = r.FindObject("Probe")->GetComponent<RunnerProbe>();
    for (const Case& c : cases) {
        // Written straight into the component, since the check reads the live field.
        probe->speed = c.speed;
        std::string line = std::string("expect field Probe RunnerProbe.speed ") + c.want;
        EXPECT_EQ(r.Execute(line).IsOk(), c.holds) << c.speed << " against " << c.want;
    }
}

TEST_F(RunnerTest, AScriptThatCannotBeReadIsAnError) {
    // One path does not exist; the other is a folder. On Linux a folder can often be opened like a
    // file and fails only when read, so testing the open alone would not catch it.
    for (std::string script : {(work / "none.vrs").string(), work.string()}) {
        RunnerOptions o = Options();
        o.script = script;
        std::ostringstream text;
        Runner r(o, text);
        EXPECT_EQ(r.Run(nullptr), 1) << script;
        // The unreadable script counts as one error, which makes the exit code 1 although no line
        // ran.
        EXPECT_EQ(r.Errors(), 1) << script;
    }
}

// A failed check and a bad line must both be reported with their line numbers, without stopping
// the lines after them.
TEST_F(RunnerTest, AFailingScriptRunsToItsEndAndExitsNonZero) {
    RunnerOptions o = Options();
    o.script = kFixture + "/failing.vrs";
    Runner r(o, out);
    EXPECT_EQ(r.Run(nullptr), 1);
    EXPECT_EQ(r.Failures(), 1);
    EXPECT_EQ(r.Errors(), 1);
    EXPECT_EQ(r.Passed(), 2);
    std::string s = out.str();
    EXPECT_NE(s.find("FAIL line 4: expect active World/House/Attic\n     found: 'World/House/Attic' is inactive: it is "
                     "switched off"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("ERROR line 5: wait two"), std::string::npos) << s;
    bool reachedEnd = false;
    // The script logs this text after its bad lines, so finding it proves that they did not end
    // the run.
    for (const LogLine& l : r.LogLines()) reachedEnd |= l.text == "reached the end";
    EXPECT_TRUE(reachedEnd);
    // The bad line is not a check: 2 passed and 1 failed make the 3, and "wait two" is counted
    // apart.
    EXPECT_NE(s.find("2 of 3 checks held; 1 bad lines"), std::string::npos) << s;
}

TEST_F(RunnerTest, TheEngineScenariosPassInProcess) {
    for (const char* name : {"runner_checks", "input_map", "viewer"}) {
        std::ostringstream o;
        RunnerOptions opt = Options();
        opt.script = std::string(VRPARK_SOURCE_DIR "/tests/scenarios/engine/") + name + ".vrs";
        // This scenario needs its own first scene; the other two begin in the content's default
        // one.
        if (std::string(name) == "viewer") opt.scene = "Viewer";
        Runner r(opt, o);
        EXPECT_EQ(r.Run(nullptr), 0) << name << ":\n" << o.str();
        // An empty or cut-down script would also exit with 0, so a minimum number of passed checks
        // is asked for.
        EXPECT_GT(r.Passed(), 3) << name;
    }
}

TEST_F(RunnerTest, QuitStopsTheRunAfterThatFrame) {
    RunnerOptions o = Options();
    // The app quits in frame 3, in the middle of "frames 10". That leaves two lines, the check and
    // the wait. The check names a scene that is not active, so it would show up as a failure if it
    // did run.
    o.script = Script("load Quit\nframes 10\nexpect scene Nowhere\nwait 5\n");
    Runner r(o, out);
    EXPECT_EQ(r.Run(nullptr), 1) << "lines that never ran are no success";
    EXPECT_EQ(r.FramesRun(), 3);
    EXPECT_EQ(r.Failures(), 0) << "the lines after the quit do not run";
    EXPECT_EQ(r.NotRun(), 2);
    int quitLines = 0, skipped = 0;
    for (const LogLine& l : r.LogLines()) {
        quitLines += l.text.find("Application quit in frame 3") != std::string::npos;
        // The skipped lines must be logged at error level, in a single line that gives their
        // number.
        skipped += l.text.find("2 more lines of") != std::string::npos && l.level == LogLevel::Error;
    }
    EXPECT_EQ(quitLines, 1);
    EXPECT_EQ(skipped, 1);
    EXPECT_NE(out.str().find("; 2 lines not run"), std::string::npos) << out.str();
}

// A run that stops before its script's end fails unless the script expected the app's quit there.
TEST_F(RunnerTest, OnlyAnExpectedQuitMayLeaveLinesUnrun) {
    // After the app's quit the runner goes on to "expect quit"; lines before it count as not run.
    // After it, checks still run but a line that needs frames does not: in the second case "wait
    // 1" is the one line not run, while the scene check behind it passes, which gives 2 passed and
    // exit code 1.
    struct Case {
        const char* what;
        const char* script;
        // Left empty for a run without a bound. With 5, "frames 3" runs whole and "frames 10" is
        // cut after 2, so the check after it is the one line not run.
        std::optional<int64_t> frames;
        int exit, notRun, passed, failed;
    } cases[] = {
        {"the quit expected, then checks", "load Quit\nframes 10\nexpect quit\nexpect scene Quit\n", {}, 0, 0, 2, 0},
        {"a frame after the expected quit", "load Quit\nframes 10\nexpect quit\nwait 1\nexpect scene Quit\n", {},
         1, 1, 2, 0},
        {"checks before an expected quit do not run", "load Quit\nframes 10\nexpect scene Quit\nexpect quit\n", {},
         1, 1, 1, 0},
        {"no quit came", "frames 3\nexpect quit\n", {}, 1, 0, 0, 1},
        {"the quit command is not the app's", "quit\nexpect quit\n", {}, 1, 0, 0, 1},
        {"a bound cut the script", "frames 3\nframes 10\nexpect scene Nowhere\n", 5, 1, 1, 0, 0},
        {"a bound after the script", "frames 3\n", 5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RunnerOptions o = Options();
        // Set before the Runner is built, since the options are handed to its constructor.
        o.frames = c.frames;
        o.script = Script(c.script);
        std::ostringstream text;
        Runner r(o, text);
        EXPECT_EQ(r.Run(nullptr), c.exit) << c.what << ":\n" << text.str();
        EXPECT_EQ(r.NotRun(), c.notRun) << c.what;
        EXPECT_EQ(r.Passed(), c.passed) << c.what;
        EXPECT_EQ(r.Failures(), c.failed) << c.what;
    }
}

// Covers how a bound and a script share a run: whichever is longer, the number of frames is that
// of the bound.
TEST_F(RunnerTest, ABoundEndsTheScriptOrIsRunOut) {
    {
        RunnerOptions o = Options();
        o.frames = 5;
        // 3 frames and then 2 of the 10 reach the bound. The cut line is the last one, so no line
        // is left unrun and the exit code is 0.
        o.script = Script("frames 3\nframes 10\n");
        Runner r(o, out);
        EXPECT_EQ(r.Run(nullptr), 0);
        EXPECT_EQ(r.FramesRun(), 5);
        EXPECT_EQ(r.Failures(), 0);
    }
    {
        RunnerOptions o = Options();
        // One second at the default rate of 60 frames per second is 60 frames: 10 from the script
        // and 50 after it.
        o.seconds = 1;
        o.script = Script("frames 10\n");
        Runner r(o, out);
        EXPECT_EQ(r.Run(nullptr), 0);
        EXPECT_EQ(r.FramesRun(), 60) << "the rest of the bound runs after the script";
    }
    {
        RunnerOptions o = Options();
        // Without a script the bound alone drives the run: 2 seconds at 30 frames per second are
        // 60 frames.
        o.fps = 30;
        o.seconds = 2;
        Runner r(o, out);
        EXPECT_EQ(r.Run(nullptr), 0);
        EXPECT_EQ(r.FramesRun(), 60);
        // The time is a sum of 60 float steps, so it is compared with a tolerance.
        EXPECT_NEAR(r.world().time.time, 2.0f, 1e-4);
    }
}

TEST_F(RunnerTest, PressHoldAndReleaseLastTheirFrames) {
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    InputSystem& in = r.input();
    // At 60 frames per second, 0.5 s is 30 frames. The key must still be down in frame 30 and
    // report its release in frame 31, so an error of one frame either way is caught.
    r.Execute("hold d 0.5");
    r.Execute("frames 30");
    EXPECT_TRUE(in.Key(KeyCode::D)) << "held for all of its 30 frames";
    r.Execute("frames 1");
    EXPECT_TRUE(in.KeyUp(KeyCode::D));

    r.Execute("hold d 10");
    r.Execute("frames 2");
    r.Execute("release d");
    r.Execute("frames 1");
    EXPECT_TRUE(in.KeyUp(KeyCode::D));
    // The hold was to last 10 s, or 600 frames. Waiting 660 runs past that point, where a leftover
    // timer would act.
    r.Execute("wait 11");
    EXPECT_FALSE(in.Key(KeyCode::D)) << "the released hold is not released again later";

    // A press shows as down in the next frame and as up in the one after it. Each of these states
    // lasts a single frame, so the test steps one frame at a time.
    r.Execute("press Fire1");
    r.Execute("frames 1");
    EXPECT_TRUE(in.ButtonDown("Fire1"));
    r.Execute("frames 1");
    EXPECT_TRUE(in.ButtonUp("Fire1"));

    r.Execute("click 10 20");
    r.Execute("frames 1");
    EXPECT_TRUE(in.KeyDown(KeyCode::Mouse0));
    EXPECT_EQ(in.MousePosition(), Vector2(10, 20));

    // The first number turns the head about y, the second tilts it about x. Euler angles read back
    // between 0 and 360, so a tilt of -10 comes out as 350.
    r.Execute("look 30 -10");
    r.Execute("press trigger");
    r.Execute("frames 1");
    EXPECT_TRUE(in.TriggerDown());
    Vector3 e = in.HeadRotation().EulerAngles();
    EXPECT_NEAR(e.y, 30, 1e-3);
    EXPECT_NEAR(e.x, 350, 1e-3);
    // The results of the lines above are not looked at one by one; this catches a command that was
    // refused.
    EXPECT_EQ(r.Errors(), 0);
}

// The rate asked for by the app wins over the fps option, and -1 hands control back to the option.
// The steps are 1/50, 1/100 and 1/50 again.
TEST_F(RunnerTest, TheRealTimeClockPacesToTheTargetFrameRate) {
    RunnerOptions o = Options();
    o.realtime = true;
    o.fps = 50;
    Runner r(o, out);
    ASSERT_TRUE(r.Start());
    r.Execute("frames 1");
    EXPECT_FLOAT_EQ(r.world().VirtualFrameTime(), 1.0f / 50);
    Application::targetFrameRate = 100;
    r.Execute("frames 1");
    EXPECT_FLOAT_EQ(r.world().VirtualFrameTime(), 1.0f / 100);
    // This also restores a process-wide value that later runners would otherwise pace themselves
    // by.
    Application::targetFrameRate = -1;
    r.Execute("frames 1");
    EXPECT_FLOAT_EQ(r.world().VirtualFrameTime(), 1.0f / 50);
    EXPECT_EQ(r.world().Clock(), ClockMode::RealTime);
}

TEST_F(RunnerTest, TheEndOfTheRunCallsQuitHooksAndSavesTheSettings) {
    g_quitHookRan = false;
    {
        // The inner block destroys the runner before the settings file is opened again below, so
        // the test sees what reached the disk.
        Runner r(Options(), out);
        ASSERT_TRUE(r.Start());
        // The app's data folder is the one that holds the settings file.
        EXPECT_EQ(Application::persistentDataPath(), work.string());
        r.Execute("load Probe");
        r.Execute("set int Score 5");
        r.Execute("frames 4");
        r.Execute("expect field Probe RunnerProbe.updates 4");
        EXPECT_EQ(r.Finish(), 0);
    }
    EXPECT_TRUE(g_quitHookRan);
    // A separate store that reads the file anew, so the value cannot come from the runner's
    // memory.
    SettingsStore store;
    ASSERT_TRUE(store.Open((work / "settings.db").string()));
    EXPECT_EQ(store.GetInt("Score"), 5);
}

// A missing content folder and an unknown first scene both end the run with 1, are marked as
// content failures and log their own reason.
TEST_F(RunnerTest, ContentThatCannotStartIsAFailedRun) {
    struct Case {
        std::string content;
        std::string scene;
        const char* logged;
    } cases[] = {
        {"/nonexistent/content", "", "has no scene to start with"},
        {kFixture, "Nowhere", "The first scene 'Nowhere' could not be loaded"},
    };
    for (const Case& c : cases) {
        RunnerOptions o = Options();
        o.content = c.content;
        o.scene = c.scene;
        Runner r(o, out);
        EXPECT_EQ(r.Run(nullptr), 1) << c.content;
        EXPECT_TRUE(r.ContentFailed());
        bool found = false;
        // The reason may stand anywhere in the log, so the loop looks through each line for a part
        // of the text.
        for (const LogLine& l : r.LogLines()) found |= l.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.logged;
    }
}

TEST_F(RunnerTest, ModulesAddCommandsThatRunByName) {
    // Static because the registry keeps the command after this test returns. The lambda can then
    // use the list without a capture and without pointing at a dead local.
    static std::vector<std::string> seen;
    CommandRegistry::Add("runnertest-echo", "runnertest-echo WORDS", [](Runner& r, const std::vector<std::string>& a) {
        seen = a;
        return CommandResult::Ok("echoed " + std::to_string(a.size()));
    });
    // A handler gets only the words behind the command's name. For this two-word name, "expect
    // runnertest yes" passes the single argument "yes".
    CommandRegistry::Add("expect runnertest", "expect runnertest VALUE", [](Runner&, const std::vector<std::string>& a) {
        return a.size() == 1 && a[0] == "yes" ? CommandResult::Ok() : CommandResult::Failed("not yes");
    });
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    EXPECT_TRUE(r.Execute("runnertest-echo a \"b c\"").IsOk());
    // The quotes group words and are not part of them, so two arguments arrive.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b c"}));
    EXPECT_NE(out.str().find("echoed 2"), std::string::npos);
    r.Execute("expect runnertest yes");
    r.Execute("expect runnertest no");
    // Only the command whose name begins with "expect" is counted; the successful echo adds
    // nothing.
    EXPECT_EQ(r.Passed(), 1);
    EXPECT_EQ(r.Failures(), 1);
}

// `slide` drags a slider through the event system, on screen-space and world-space canvases.
TEST_F(RunnerTest, SlideDragsASliderFromItsHandleToTheValue) {
    using S = CommandResult::Status;
    // The lines build on each other: each drag starts from the value the one before it left. A
    // slider may be named by itself or through a child, as with "Screen/Volume/Handle". A value
    // outside the slider's range is refused, not clamped.
    struct Case {
        const char* line;
        S status;
        const char* found;  // in the message
        // Null for the lines that must fail, which skips the reading of the slider.
        const char* path;   // the slider read after a good line
        float value;
    } cases[] = {
        {"slide Volume 7.5", S::Ok, "", "Volume", 7.5f},
        {"slide Screen/Volume/Handle 0", S::Ok, "", "Volume", 0},
        {"slide Volume 10", S::Ok, "", "Volume", 10},
        {"slide Level -0.5", S::Ok, "", "Level", -0.5f},
        {"slide Seek 3", S::Ok, "", "Seek", 3},
        {"slide Wall/Seek 0.25", S::Ok, "", "Seek", 0.25f},
        {"slide Volume 11", S::Error, "11 is outside the range 0 to 10 of 'Screen/Volume'", nullptr, 0},
        {"slide Volume much", S::Error, "'much' is not a number", nullptr, 0},
        {"slide Volume", S::Error, "expected an object path and a value", nullptr, 0},
        {"slide Locked 0.5", S::Error, "the slider 'Screen/Locked' is not interactable", nullptr, 0},
        {"slide Back 0.5", S::Error, "the slider 'Behind/Back' is behind the camera", nullptr, 0},
        {"slide Eye 0.5", S::Error, "no slider at 'Eye' or above it", nullptr, 0},
        {"slide Ghost 0.5", S::Error, "no object 'Ghost'", nullptr, 0},
    };
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Execute("load Sliders additive").IsOk());
    ASSERT_TRUE(r.Execute("frames 1").IsOk());
    for (const Case& c : cases) {
        // Only the three good Volume lines reach the probe, with five events each. The values run
        // from 2 to 7.5, to 0 and to 10. The refused lines for the same slider must send no event,
        // or the list below would be longer.
        CommandResult res = r.Execute(c.line);
        EXPECT_EQ(res.status, c.status) << c.line << ": " << res.message;
        EXPECT_NE(res.message.find(c.found), std::string::npos) << c.line << ": " << res.message;
        if (c.path) EXPECT_NEAR(Find(c.path)->GetComponent<Slider>()->Value(), c.value, 1e-3) << c.line;
    }
    // Down where the handle was (the value unchanged), the drag, then up; a drag is no click.
    // The probe sits before the slider, so it hears each event before the slider acts on it.
    EXPECT_EQ(Find("Volume")->GetComponent<SlideProbe>()->heard,
              (std::vector<std::string>{"down 2.00", "begin 2.00", "drag 2.00", "up 7.50", "end 7.50", "down 7.50",
                                        "begin 7.50", "drag 7.50", "up 0.00", "end 0.00", "down 0.00", "begin 0.00",
                                        "drag 0.00", "up 10.00", "end 10.00"}));
}

TEST_F(RunnerTest, ExpectPlayingAndSilentReadTheObjectsSoundSources) {
    using S = CommandResult::Status;
    // An object may have several sources. "expect playing Radio" holds if one of them plays, while
    // naming a clip asks for that one: Buzz plays and Hum does not. An object without a source
    // passes as silent but cannot pass as playing.
    struct Case {
        const char* line;
        S status;
        const char* found;
    } cases[] = {
        {"expect playing Radio", S::Ok, ""},
        {"expect playing Radio Buzz", S::Ok, ""},
        {"expect playing Radio Hum", S::Failed, "'Radio' has 'Hum' (silent), 'Buzz' (playing)"},
        {"expect silent Radio", S::Failed, "'Radio' plays 'Buzz' at 0.017 s"},
        {"expect silent Quiet", S::Ok, ""},
        {"expect playing Quiet", S::Failed, "'Quiet' has 'Hum' (silent)"},
        {"expect silent Mute", S::Ok, ""},
        {"expect playing Mute", S::Failed, "'Mute' has no AudioSource"},
        {"expect playing Ghost", S::Failed, "there is no object 'Ghost'"},
        {"expect playing", S::Error, "wrong arguments"},
        {"expect silent Radio Buzz", S::Error, "wrong arguments"},
    };
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    // The clips are made in memory and stored under asset paths before the scene is loaded. 4410
    // samples at 44100 per second last 0.1 s, so a clip started with the scene is still playing
    // after one frame.
    for (const char* name : {"Hum", "Buzz"})
        Assets::Put(typeid(AudioClip), std::string("made/") + name + ".wav", AudioClip::Create(name, 4410, 1, 44100));
    ASSERT_TRUE(r.Execute("load Sounds additive").IsOk());
    // One frame at 60 per second is 0.0167 s, which the message rounds to "0.017 s". The checks
    // run no frames, so each line sees the same position.
    ASSERT_TRUE(r.Execute("frames 1").IsOk());
    for (const Case& c : cases) {
        CommandResult res = r.Execute(c.line);
        EXPECT_EQ(res.status, c.status) << c.line << ": " << res.message;
        EXPECT_NE(res.message.find(c.found), std::string::npos) << c.line << ": " << res.message;
    }
}

TEST_F(RunnerTest, GuiChecksReadTheLastGuiPass) {
    using S = CommandResult::Status;
    Runner r(Options(), out);
    ASSERT_TRUE(r.Start());
    r.world().Get<GuiSystem>();
    // Added in code, so this test needs no GUI scene among the fixtures.
    CreateEntity("Painter")->AddComponent<RunnerGui>();
    r.Execute("frames 2");
    // The words after the command are joined into one label, so quotes are not needed. The label
    // must match as a whole: "Some words" does not find "Some words here".
    struct Case {
        const char* line;
        S status;
        const char* found;
    } cases[] = {
        {"expect gui Title", S::Ok, ""},
        {"expect gui Some words here", S::Ok, ""},
        {"expect gui Go", S::Ok, ""},
        {"expect gui Some words", S::Failed, "no element \"Some words\""},
        {"expect nogui Stop", S::Ok, ""},
        {"expect nogui Go", S::Failed, "2 Button depth 0 at (0, 50, 100, 20) \"Go\""},
        {"expect gui", S::Error, "expected a label"},
    };
    for (const Case& c : cases) {
        CommandResult got = r.Execute(c.line);
        EXPECT_EQ(got.status, c.status) << c.line;
        EXPECT_NE(got.message.find(c.found), std::string::npos) << c.line << ": " << got.message;
    }
}

// The table checks only what the parser returns; the values it stores are checked on one full
// command line after it.
TEST_F(RunnerTest, CommandLineOptions) {
    struct Case {
        std::vector<std::string> args;
        // Here 1 stands for a positive result of any size; 0 is the normal end after the help
        // text.
        int rc;  // -1: go on
    } cases[] = {
        {{"vrpark"}, -1},
        {{"vrpark", "--content", "c", "--scene", "S", "--fps", "30", "--realtime", "--seconds", "2", "--open-urls"}, -1},
        {{"vrpark", "--frames", "10", "--script", "s.vrs", "--settings", "x.db"}, -1},
        {{"vrpark", "--fps", "0"}, 1},
        {{"vrpark", "--seconds", "-1"}, 1},
        {{"vrpark", "--seconds", "nan"}, 1},
        {{"vrpark", "--seconds", "inf"}, 1},
        {{"vrpark", "--seconds", "1e20"}, 1},
        {{"vrpark", "--seconds", "0"}, 1},
        {{"vrpark", "--frames", "many"}, 1},
        {{"vrpark", "--wobble"}, 1},
        {{"vrpark", "--help"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // argv holds plain char pointers by convention, hence the cast. The pointers refer into
        // the strings of the case, which outlive the call.
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        // Fresh options for each case, so that a value from one line cannot affect the next.
        RunnerOptions o;
        // Keeps the help and error texts out of the test's own output; both captures are ended
        // right after the call and their text is dropped.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int rc = ParseCommandLine(int(argv.size()), argv.data(), o);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (c.rc == 1) EXPECT_GT(rc, 0) << c.args.back();
        else EXPECT_EQ(rc, c.rc) << c.args.back();
    }
    RunnerOptions o;
    std::vector<std::string> args = {"vrpark", "--content", "c", "--scene", "S", "--fps", "30", "--realtime",
                                     "--seconds", "2", "--open-urls", "--settings", "x.db"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // If parsing stopped early, the values below would mean little, so the test ends here in that
    // case.
    ASSERT_EQ(ParseCommandLine(int(argv.size()), argv.data(), o), -1);
    EXPECT_EQ(o.content, "c");
    EXPECT_EQ(o.scene, "S");
    EXPECT_EQ(o.fps, 30);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.seconds, 2.0);
    // Only a time bound was given, so the frame bound must stay empty and not become 0.
    EXPECT_FALSE(o.frames);
    EXPECT_TRUE(o.openUrls);
    EXPECT_EQ(o.settings, "x.db");
}
