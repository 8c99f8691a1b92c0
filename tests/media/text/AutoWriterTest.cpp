// Typewriter texts: timers, characters and words, sounds, chains, errors, and the GUI helper.
#include "media/text/AutoWriter.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

using namespace engine;
using namespace park;

namespace {

// Each test owns a fresh World, while the texts and clips live in the static Assets store. A test
// registers its text before it calls Writer, because the scene names the file by path.
class AutoWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lifts the limit on a frame's length to one second, so the 0.5 s frames below reach the
        // writer whole. A lower limit would shorten them and type fewer steps than the tests
        // expect.
        w.time.maximumDeltaTime = 1;
        // A long clip, so every one-shot of a test is still playing when it is counted.
        Assets::Put(typeid(AudioClip), "click.wav", AudioClip::Create("click", 44100 * 30, 1, 44100));
    }
    // The store outlives the test's World, so without this a text or clip would still be there for
    // the next test.
    void TearDown() override { Assets::Clear(); }
    void Text(const std::string& path, const std::string& text) {
        auto a = std::make_shared<TextAsset>();
        a->text = text;
        Assets::Put(typeid(TextAsset), path, a);
    }
    // A writer "W" on a text mesh, with three clicks and a bell as its sounds when asked.
    AutoWriter& Writer(const std::string& fields, const std::string& more = "") {
        // Doubled braces are fmt's escape for a single one. The two inserted strings are values
        // and not format strings, so their own braces stay single, and each must begin with its
        // comma because it continues a list. Ids 10 to 13 are the sound sources that the tests
        // refer to.
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"id":1,"name":"W","components":[{{"type":"TextMesh","id":2}},{{"type":"MeshRenderer"}},
            {{"type":"AutoWriter","TextMeshLink":{{"ref":2}}{}}}]}},
          {{"id":10,"name":"C0","components":[{{"type":"AudioSource","clip":"click.wav"}}]}},
          {{"id":11,"name":"C1","components":[{{"type":"AudioSource","clip":"click.wav"}}]}},
          {{"id":12,"name":"C2","components":[{{"type":"AudioSource","clip":"click.wav"}}]}},
          {{"id":13,"name":"Bell","components":[{{"type":"AudioSource","clip":"click.wav"}}]}}{}]}})",
                                           fields, more),
                               "Type");
        // The reference points into the loaded scene, so tests that unload and load again in a
        // loop take a new one on each pass.
        return *Find("W")->GetComponent<AutoWriter>();
    }
    std::string Shown(std::string_view name = "W") { return Find(name)->GetComponent<TextMesh>()->text; }
    World w;
};

TEST_F(AutoWriterTest, SlowFrameTypesSeveralStepsAndCarriesTheRest) {
    Text("t.txt", "abcdef");
    AutoWriter& a = Writer(R"(,"MyTextFile":"t.txt","TypeInterval":0.2)");
    // 0.5 s holds two whole intervals of 0.2 s, hence "ab". The remaining 0.1 s must stay in
    // IntervalTimer rather than be dropped, or typing would run slower at low frame rates.
    w.Step(0.5f);  // start, then the frame
    EXPECT_EQ(Shown(), "ab");
    EXPECT_NEAR(a.IntervalTimer, 0.1f, 1e-5);
}

// Ten frames of 0.025 s make 0.25 s, which is two steps of 0.1 s with 0.05 s over. The later 0.1 s
// frame brings that to 0.15 s and types the third character. The result must be the same at every
// scale, since this writer is set to run on real time.
TEST_F(AutoWriterTest, RealTimeTimersAtEveryTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        Text("t.txt", "abcdef");
        AutoWriter& a = Writer(R"(,"MyTextFile":"t.txt","TypeInterval":0.1,"TypeIntervalGLobal":true)");
        w.time.timeScale = scale;
        for (int i = 0; i < 10; ++i) w.Step(0.025f);  // a quarter of a second of real time
        EXPECT_EQ(Shown(), "ab");
        // At scale 0 the scaled frame time is zero, so recovering real time by dividing by the
        // scale would give 0/0. A NaN timer never compares as due, and typing would stay stuck
        // after time resumes.
        EXPECT_FALSE(std::isnan(a.IntervalTimer));
        w.time.timeScale = 1;
        w.Step(0.1f);
        EXPECT_EQ(Shown(), "abc");  // and it goes on once time runs again
        // Removes the old W before the next pass loads another one, so that Find cannot return the
        // previous writer.
        w.Scenes().UnloadAll();
        w.Step();
    }
}

TEST_F(AutoWriterTest, WordsTypeTheSeparatorWithTheWordAfterIt) {
    Text("t.txt", "Hi there");
    Writer(R"(,"MyTextFile":"t.txt","TypeInterval":0.1,"TypeWholeWords":true)");
    // 0.15 s is one step with 0.05 s over, so only the first word appears, without a trailing
    // space. The next 0.1 s completes the second step, which adds " there" as one piece.
    w.Step(0.15f);
    EXPECT_EQ(Shown(), "Hi");
    w.Step(0.1f);
    EXPECT_EQ(Shown(), "Hi there");
    w.Step(0.5f);
    EXPECT_EQ(Shown(), "Hi there");  // done, no loop
}

TEST_F(AutoWriterTest, LoopsWithAndWithoutClearing) {
    for (bool clear : {false, true}) {
        Text("t.txt", "ab");
        Writer(fmt::format(R"(,"MyTextFile":"t.txt","TypeInterval":0.1,"LoopTextRead":true,"LoopClear":{})", clear));
        // Frames slightly longer than the interval make each one cross exactly one step despite
        // float rounding; the surplus after four is only 0.004 s. The restart uses up a step of
        // its own, so the fourth frame types "a" again, either after the kept "ab" or on an
        // emptied text.
        for (int i = 0; i < 4; ++i) w.Step(0.101f);  // a, b, the restart, a
        EXPECT_EQ(Shown(), clear ? "a" : "aba");
        w.Scenes().UnloadAll();
        w.Step();
    }
}

TEST_F(AutoWriterTest, AnAccentIsOneStep) {
    Text("t.txt", "\xc3\xa9t\xc3\xa9");  // été
    AutoWriter& a = Writer(R"(,"MyTextFile":"t.txt","TypeInterval":0.1)");
    w.Step(0.15f);
    // The text is five bytes but three characters, because each é takes two bytes in UTF-8.
    // Stepping by bytes would show half a character, which is invalid text.
    EXPECT_EQ(a.TextLength, 3);
    EXPECT_EQ(Shown(), "\xc3\xa9");
}

TEST_F(AutoWriterTest, SoundsByCharacterKindAndListSize) {
    struct Case {
        const char* name;
        const char* fields;
        const char* text;
        int clicks;  // one-shots on C0..C2
        int bells;
        int errors;  // "Auto Writer ERROR CODE" lines
    };
    // A newline counts as a special character and rings the bell; the letters around it stay
    // silent because SoundOnEveryChar is not set. In "a b" the two letters click and the space
    // does not. Errors are logged per character that wanted a sound, so "ab" without a list gives
    // two, and a list of empty slots fails like a missing one.
    const Case cases[] = {
        {"ordinary off, special on", R"("UseSpecialSound":true,"SpecialTypeSound":[{"ref":13}],"TypeSound":[{"ref":10}])",
         "a\nb", 0, 1, 0},
        {"ordinary on, spaces silent", R"("SoundOnEveryChar":true,"TypeSound":[{"ref":10}])", "a b", 2, 0, 0},
        {"no list", R"("SoundOnEveryChar":true)", "ab", 0, 0, 2},
        {"an empty slot", R"("SoundOnEveryChar":true,"TypeSound":[null,null])", "a", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text("t.txt", c.text);
        Writer(fmt::format(R"(,"MyTextFile":"t.txt","TypeInterval":0.1,{})", c.fields));
        LogCapture log;
        // Five frames cover the longest text, three characters, with room to spare.
        for (int i = 0; i < 5; ++i) w.Step(0.101f);
        int clicks = 0;
        for (const char* s : {"C0", "C1", "C2"}) clicks += Find(s)->GetComponent<AudioSource>()->OneShotCount();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(Find("Bell")->GetComponent<AudioSource>()->OneShotCount(), c.bells);
        EXPECT_EQ(log.Count("Auto Writer ERROR CODE"), c.errors);
        w.Scenes().UnloadAll();
        w.Step();
    }
}

TEST_F(AutoWriterTest, EveryEntryOfALongListCanPlayAndOneSoundAFrame) {
    Text("t.txt", std::string(300, 'x'));
    Writer(R"(,"MyTextFile":"t.txt","TypeInterval":0.01,"SoundOnEveryChar":true,"TypeSound":[{"ref":10},{"ref":11},{"ref":12}])");
    // About 300 characters in 30 frames must give 30 sounds, one for each frame and not one for
    // each character. The run lasts 3 s and the clip 30 s, so no sound has ended before the count.
    // Each of the three sources must have had a share, including the last in the list.
    for (int i = 0; i < 30; ++i) w.Step(0.1f);  // ten characters a frame
    int total = 0;
    for (const char* s : {"C0", "C1", "C2"}) {
        int n = Find(s)->GetComponent<AudioSource>()->OneShotCount();
        EXPECT_GT(n, 0) << s;
        total += n;
    }
    EXPECT_EQ(total, 30);
}

TEST_F(AutoWriterTest, ChainOfThreeTypesOneAfterTheOther) {
    Text("a.txt", "ab");
    Text("b.txt", "cd");
    Text("c.txt", "ef");
    // W hands over to the writer with id 21, which hands over to id 31. The last one has no
    // ChainNext, so the chain ends there.
    Writer(R"(,"MyTextFile":"a.txt","TypeInterval":0.1,"ChainNext":true,"NextChain":{"ref":21})",
           R"(,{"id":20,"name":"W2","components":[{"type":"TextMesh","id":22},{"type":"MeshRenderer"},
                {"type":"AutoWriter","id":21,"TextMeshLink":{"ref":22},"MyTextFile":"b.txt","TypeInterval":0.1,
                 "ChainNext":true,"NextChain":{"ref":31}}]},
              {"id":30,"name":"W3","components":[{"type":"TextMesh","id":32},{"type":"MeshRenderer"},
                {"type":"AutoWriter","id":31,"TextMeshLink":{"ref":32},"MyTextFile":"c.txt","TypeInterval":0.1}]})");
    w.Step(0.101f);
    EXPECT_EQ(Shown("W"), "a");
    EXPECT_EQ(Shown("W2"), "");
    // A chained writer's renderer stays off until its turn, which is why W3's renderer is checked
    // to be on at the end.
    EXPECT_FALSE(Find("W2")->GetComponent<Renderer>()->Enabled());
    // Each starts only once the one before it is complete.
    for (int i = 0; i < 12; ++i) {
        // Six characters need six frames, and the first is already typed. Twelve more leave room
        // for the frames spent on handing over, so the test fixes the order and not the exact
        // frame.
        w.Step(0.101f);
        if (!Shown("W2").empty()) EXPECT_EQ(Shown("W"), "ab") << "step " << i;
        if (!Shown("W3").empty()) EXPECT_EQ(Shown("W2"), "cd") << "step " << i;
    }
    EXPECT_EQ(Shown("W"), "ab");
    EXPECT_EQ(Shown("W2"), "cd");
    EXPECT_EQ(Shown("W3"), "ef");
    EXPECT_TRUE(Find("W3")->GetComponent<Renderer>()->Enabled());
    EXPECT_FALSE(Find("W")->GetComponent<AutoWriter>()->TextActive);
}

TEST_F(AutoWriterTest, CompletePrintOutTypesTheRestWithOneSound) {
    Text("t.txt", "abcdef");
    AutoWriter& a = Writer(R"(,"MyTextFile":"t.txt","TypeInterval":5,"SoundOnEveryChar":true,"TypeSound":[{"ref":10}])");
    // Runs the writer's start before the direct call. With an interval of 5 s no character is due
    // yet, so the rest of the text can only come from CompletePrintOut.
    w.Step();
    a.CompletePrintOut();
    EXPECT_EQ(Shown(), "abcdef");
    EXPECT_EQ(Find("C0")->GetComponent<AudioSource>()->OneShotCount(), 1);
}

TEST_F(AutoWriterTest, ErrorTexts) {
    struct Case {
        int code;
        const char* line;
    };
    AutoWriter& a = Writer("");
    for (Case c : {Case{0, "Auto Writer ERROR CODE: 0 W Special Sound Not Found!"},
                   Case{1, "Auto Writer ERROR CODE: 1 W Type Sound Not Found!"},
                   Case{2, "Auto Writer ERROR CODE: 2 W Text File Not Found!"},
                   Case{3, "Auto Writer ERROR CODE: 3 W Text Mesh Not Found!"},
                   Case{4, "Auto Writer ERROR CODE: 4 W Chain Not Found!"}}) {
        // A new capture for each code keeps the count at one line. The world is never stepped
        // here, so the writer's own start-up reports do not mix in.
        LogCapture log;
        a.PrintError(c.code);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    }
    LogCapture log;
    // Codes outside 0 to 4 must log nothing at all, not a line with an empty message.
    a.PrintError(5);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AutoWriterTest, MissingPiecesAreReportedAtStart) {
    LogCapture log;
    // ChainNext is on but no next writer is given, so the missing chain is reported along with the
    // missing text and mesh. Each is reported once, at start.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Bare","components":[{"type":"AutoWriter","ChainNext":true}]}]})", "T");
    w.Step();
    EXPECT_EQ(log.Count("ERROR CODE: 2 Bare"), 1);
    EXPECT_EQ(log.Count("ERROR CODE: 3 Bare"), 1);
    EXPECT_EQ(log.Count("ERROR CODE: 4 Bare"), 1);
    for (int i = 0; i < 10; ++i) w.Step();  // types nothing, no crash
}

TEST_F(AutoWriterTest, NonPositiveIntervalTypesOneStepAFrame) {
    Text("t.txt", "abcdef");
    // Captures from before the load, so the warning is counted whether it is logged on loading or
    // on the first step.
    LogCapture log;
    Writer(R"(,"MyTextFile":"t.txt","TypeInterval":0)");
    // An interval of 0 is always due, so a catch-up loop that subtracts it would never end. One
    // step a frame keeps the writer moving without that.
    w.Step();
    EXPECT_EQ(log.Count("TypeInterval 0 is not positive"), 1);
    EXPECT_EQ(Shown(), "a");
    w.Step();
    EXPECT_EQ(Shown(), "ab");
}

class TextHelperTest : public ::testing::Test {
protected:
    TextHelper& Helper(const std::string& fields) {
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{{"name":"H","components":[{{"type":"TextHelper"{}}}]}}]}})", fields),
                               "T");
        // One frame is already spent when a test receives the helper, so its start has run.
        w.Step();
        return *Find("H")->GetComponent<TextHelper>();
    }
    World w;
};

TEST_F(TextHelperTest, PagesOfTwoMessages) {
    TextHelper& h = Helper(R"(,"Message":["ab","cd","ef"],"SlowTheSpeed":0.1,"No_Lines":2)");
    auto stepUntil = [&](auto done) {
        // The limit of 200 frames turns a condition that never comes true into a failed
        // expectation instead of a hang. Frames of 0.05 s are half a tick, so no value of
        // total_max is jumped over.
        for (int i = 0; i < 200 && !done(); ++i) w.Step(0.05f);
    };
    // current_index counts messages from zero and points at the newest one on the page, so 1 means
    // that "cd" has joined "ab".
    stepUntil([&] { return h.current_index == 1; });
    EXPECT_EQ(h.tempMes, "ab\ncd");  // messages 1 and 2 on one page
    stepUntil([&] { return h.total_max == 4; });
    // total_max is the number of characters shown, and the line break counts as one: four of
    // "ab\ncd" are "ab\nc".
    EXPECT_EQ(h.tempMes.substr(0, size_t(h.total_max)), "ab\nc");
    stepUntil([&] { return h.current_index == 2; });
    EXPECT_EQ(h.tempMes, "ef");  // message 3 alone on a new page
    EXPECT_EQ(h.total_max, 0);
    EXPECT_EQ(h.current_index, 2);
}

TEST_F(TextHelperTest, ReturnClearsTheLastPage) {
    TextHelper& h = Helper(R"(,"Message":["a"],"SlowTheSpeed":0.05)");
    for (int i = 0; i < 30; ++i) w.Step();
    EXPECT_TRUE(h.DoneAnimation);
    // Return is pressed only once DoneAnimation is set, so this covers leaving a finished page and
    // not hurrying an unfinished one.
    w.Get<InputSystem>().SetKey(KeyCode::Return, true);
    w.Step();
    EXPECT_EQ(h.tempMes, "");
    EXPECT_EQ(h.total_max, 0);
}

TEST_F(TextHelperTest, EmptyMessageAndZeroSpeedNeverHang) {
    LogCapture log;
    TextHelper& h = Helper(R"(,"Message":[],"SlowTheSpeed":0)");
    EXPECT_EQ(log.Count("no Message to show"), 1);
    for (int i = 0; i < 5; ++i) w.Step();
    // Helper's own frame adds no tick, so five frames give 5 and not 6. The count grows although
    // there is no message, so it can exceed the length of the text.
    EXPECT_EQ(h.total_max, 5);  // one tick a frame
}

}  // namespace
