// The jukebox: the player's moves and advances with their announcements, the label and the
// seek bar that follow them, and what bad scene data does.
#include "media/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// Three songs of known lengths, at a low rate.
void PutSongs() {
    Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/audio");
    for (auto [name, seconds] : {std::pair{"Aube", 1.0f}, {"Midi", 0.5f}, {"Soir", 2.0f}}) {
        auto clip = AudioClip::Create(name, int(seconds * 8000), 1, 8000);
        clip->SetData(std::vector<float>(clip->samples(), 0.25f), 0);
        Assets::Put(typeid(AudioClip), std::string("songs/") + name + ".wav", clip);
    }
}

std::string Replace(std::string s, const std::string& key, const std::string& value) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
    return s;
}

// The player first, so that its start runs before the bar's: the bar must have heard the first
// song all the same. The bar spans x 540..740 of the 1280 x 720 screen.
const char* kJukebox = R"({"objects":[
  {"id":1,"name":"Jukebox","components":[{"type":"AudioSource","playOnAwake":false},
     {"id":2,"type":"AudioPlayer","playlist":[PLAYLIST],"currentSong":CURRENT}]},
  {"name":"ES","components":[{"type":"EventSystem"},{"type":"StandaloneInputModule"}]},
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"GraphicRaycaster"}],"children":[
    {"name":"Label","components":[{"type":"RectTransform","anchoredPosition":[0,200]},{"id":4,"type":"Text"},
       {"type":"SongLabel","txt":{"ref":4}}]},
    {"id":5,"name":"Bar","components":[{"type":"RectTransform","sizeDelta":[200,20]},{"type":"Image"},
       ROUTING_BEFORE
       {"type":"Slider","maxValue":10,"onValueChanged":[{"target":{"ref":5},"op":"onValueChanged","component":"SeekBar"}]},
       ROUTING_AFTER
       {"type":"SeekBar","audioPlayer":PLAYER}]}]}]})";

const char* kRouting = R"({"type":"EventTrigger","triggers":[
    {"eventID":"PointerDown","callback":[{"target":{"ref":5},"op":"OnPointerDown","component":"SeekBar"}]},
    {"eventID":"PointerUp","callback":[{"target":{"ref":5},"op":"OnPointerUp","component":"SeekBar"}]}]},)";

struct SceneOptions {
    std::string playlist = R"("songs/Aube.wav","songs/Midi.wav","songs/Soir.wav")";
    int currentSong = 0;
    bool routingFirst = true;
    std::string player = R"({"ref":2})";
};

std::string JukeboxScene(const SceneOptions& o = {}) {
    std::string s = Replace(kJukebox, "PLAYLIST", o.playlist);
    s = Replace(s, "CURRENT", std::to_string(o.currentSong));
    s = Replace(s, "ROUTING_BEFORE", o.routingFirst ? kRouting : "");
    s = Replace(s, "ROUTING_AFTER", o.routingFirst ? "" : kRouting);
    return Replace(s, "PLAYER", o.player);
}

struct Song {
    std::string name;
    float length;
    bool operator==(const Song&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Song& s) { return os << s.name << " " << s.length; }
};

// A jukebox scene loaded and started, with every announcement it makes heard.
struct Jukebox : ::testing::Test {
    World w;
    std::vector<Song> heard;
    uint64_t listener = 0;

    void SetUp() override {
        PutSongs();
        listener = AudioPlayer::OnSongChange.Add([this](std::string n, float l) { heard.push_back({n, l}); });
    }
    void TearDown() override { AudioPlayer::OnSongChange.Remove(listener); }

    void Load(const SceneOptions& o = {}) {
        w.Scenes().LoadJsonNow(JukeboxScene(o), "Jukebox");
        w.Step();
    }
    AudioPlayer& Player() { return *Find("Jukebox")->GetComponent<AudioPlayer>(); }
    AudioSource& Source() { return *Find("Jukebox")->GetComponent<AudioSource>(); }
    Slider& Bar() { return *Find("Canvas/Bar")->GetComponent<Slider>(); }
    SeekBar& Seek() { return *Find("Canvas/Bar")->GetComponent<SeekBar>(); }
    std::string Label() { return Find("Canvas/Label")->GetComponent<Text>()->text; }
    // Runs frames for that much game time from now.
    void Run(float seconds) {
        float until = Time::SinceStart() + seconds;
        while (Time::SinceStart() < until - 1e-4f) w.Step();
    }
};

TEST_F(Jukebox, AudioPlayer_StartLoadsTheSongAndAnnouncesItToLabelAndBarWithoutPlaying) {
    Load({.currentSong = 1});
    EXPECT_EQ(heard, (std::vector<Song>{{"Midi", 0.5f}}));
    EXPECT_EQ(Label(), "Midi");
    EXPECT_FLOAT_EQ(Bar().maxValue, 0.5f);  // heard although the player started first
    ASSERT_TRUE(Source().clip);
    EXPECT_EQ(Source().clip->name, "Midi");
    EXPECT_FALSE(Source().isPlaying());
}

// Each move from a start song: the song it ends on, the one announcement it makes (or none)
// and whether the new song plays.
TEST_F(Jukebox, AudioPlayer_MovesStopAtBothEndsAndAnnounceOnce) {
    struct Case {
        const char* what;
        int start;
        std::function<void(AudioPlayer&)> move;
        int current;
        std::vector<Song> announced;
    } cases[] = {
        {"NextSong at the first", 0, [](AudioPlayer& p) { p.NextSong(); }, 1, {{"Midi", 0.5f}}},
        {"NextSong at the last", 2, [](AudioPlayer& p) { p.NextSong(); }, 2, {}},
        {"Next at the last", 2, [](AudioPlayer& p) { p.Next(); }, 2, {}},
        {"PrevSong at the first", 0, [](AudioPlayer& p) { p.PrevSong(); }, 0, {}},
        {"PrevSong at the last", 2, [](AudioPlayer& p) { p.PrevSong(); }, 1, {{"Midi", 0.5f}}},
        {"Next twice", 0, [](AudioPlayer& p) { p.Next(); p.Next(); }, 2, {{"Midi", 0.5f}, {"Soir", 2.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({.currentSong = c.start});
        heard.clear();
        c.move(Player());
        EXPECT_EQ(Player().currentSong, c.current);
        EXPECT_EQ(heard, c.announced);
        bool moved = !c.announced.empty();
        EXPECT_EQ(Source().isPlaying(), moved);  // a move starts the new song
        const Song& now = moved ? c.announced.back() : Song{"", 0};
        if (moved) {
            EXPECT_EQ(Label(), now.name);
            EXPECT_FLOAT_EQ(Bar().maxValue, now.length);
            EXPECT_EQ(Source().clip->name, now.name);
        }
    }
}

// The automatic advance: what plays at given times (seconds of game time after the script's
// start) for each way of pressing Play, Pause and Seek. "-" stands for silence.
TEST_F(Jukebox, AudioPlayer_OnlyOneAdvanceIsEverPendingAndItComesAClipLengthAfterPlay) {
    struct Step {
        float at;
        std::function<void(AudioPlayer&)> act;  // null: only check
        int current;
        bool playing;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int announcements;  // after the start's
    };
    auto play = [](AudioPlayer& p) { p.Play(); };
    auto pause = [](AudioPlayer& p) { p.Pause(); };
    const Case cases[] = {
        {"Play: Aube to its end, Midi to its end, then silence",
         {{0, play, 0, true}, {0.95f, nullptr, 0, true}, {1.05f, nullptr, 1, true}, {1.6f, nullptr, 1, false},
          {4, nullptr, 1, false}},
         1},
        {"Play twice: the second finds it playing",
         {{0, play, 0, true}, {0.5f, play, 0, true}, {1.05f, nullptr, 1, true}, {1.6f, nullptr, 1, false},
          {3, nullptr, 1, false}},
         1},
        {"Play, Pause, Play: the advance counts from the second Play, and comes once",
         {{0, play, 0, true}, {0.3f, pause, 0, false}, {0.5f, play, 0, true}, {1.05f, nullptr, 0, true},
          {1.3f, nullptr, 0, false}, {1.55f, nullptr, 1, true}, {2.1f, nullptr, 1, false}, {4, nullptr, 1, false}},
         1},
        {"Play, Stop, Play: the same",
         {{0, play, 0, true}, {0.3f, [](AudioPlayer& p) { p.Stop(); }, 0, false}, {0.5f, play, 0, true},
          {1.05f, nullptr, 0, true}, {1.55f, nullptr, 1, true}, {4, nullptr, 1, false}},
         1},
        {"a pause longer than the song: the next one starts by itself",
         {{0, play, 0, true}, {0.2f, pause, 0, false}, {0.95f, nullptr, 0, false}, {1.05f, nullptr, 1, true},
          {1.6f, nullptr, 1, false}},
         1},
        {"Next cancels the pending advance",
         {{0, play, 0, true}, {0.2f, [](AudioPlayer& p) { p.Next(); }, 1, true}, {0.75f, nullptr, 1, false},
          {1.5f, nullptr, 1, false}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        heard.clear();
        float t0 = Time::SinceStart();
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "at " << s.at);
            Run(t0 + s.at - Time::SinceStart());
            if (s.act) s.act(Player());
            EXPECT_EQ(Player().currentSong, s.current);
            EXPECT_EQ(Source().isPlaying(), s.playing);
        }
        EXPECT_EQ(int(heard.size()), c.announcements);
    }
}

TEST_F(Jukebox, AudioPlayer_SeekPausesAtTheTimeAndPlayResumesThere) {
    Load();
    Player().Play();
    Run(0.2f);
    Player().Seek(0.7f);
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_NEAR(Player().GetTime(), 0.7f, 1e-3);
    Run(0.3f);
    EXPECT_NEAR(Player().GetTime(), 0.7f, 1e-3);
    w.Step();
    EXPECT_NEAR(Bar().Value(), 0.7f, 1e-3);  // the handle stays where the seek put it
    Player().Play();
    EXPECT_TRUE(Source().isPlaying());
    w.Step();
    EXPECT_NEAR(Player().GetTime(), 0.7f + 1.0f / 60, 1e-3);
    // a seek before any Play: Play starts there
    Load({.currentSong = 2});
    Player().Seek(1.5f);
    Player().Play();
    EXPECT_NEAR(Player().GetTime(), 1.5f, 1e-3);
    Run(0.6f);
    EXPECT_FALSE(Source().isPlaying());  // the rest of Soir was 0.5 s
}

// The bar's value change seeks only while the user holds it; each frame the bar shows the time.
TEST_F(Jukebox, SeekBar_ValueChangesSeekOnlyWhileHeld) {
    struct Case {
        bool held;
        bool seeks;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held ? "held" : "not held");
        Load();
        Player().Play();
        Run(0.2f);
        if (c.held) Seek().OnPointerDown();
        Bar().SetValue(0.8f);
        EXPECT_EQ(Source().isPlaying(), !c.seeks);
        EXPECT_NEAR(Player().GetTime(), c.seeks ? 0.8f : 0.2f, 1e-3);
        w.Step();
        // the bar reads the time before the frame's sound plays: at most a frame behind
        EXPECT_NEAR(Bar().Value(), Player().GetTime(), c.seeks ? 1e-5 : 1.01 / 60);
        Seek().OnPointerUp();
        EXPECT_FALSE(Seek().potentialSeek);
    }
}

// A press on the bar, through the event system: the routing component must hold the bar before
// the slider takes the pointed value, or the press only pauses where the song was.
TEST_F(Jukebox, SeekBar_APressSeeksOnlyWhenTheRoutingComesBeforeTheSlider) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "routing first" : "routing after the slider");
        Load({.routingFirst = first});
        Player().Play();
        Run(0.1f);
        auto& in = w.Get<InputSystem>();
        in.SetMousePosition({590, 360});  // a quarter along
        in.SetMouseButton(0, true);
        w.Step();
        EXPECT_EQ(Seek().potentialSeek, true);
        EXPECT_FALSE(Source().isPlaying());
        float at = first ? 0.25f : 0.1f;  // held where the song was when pressed
        EXPECT_NEAR(Player().GetTime(), at, 1e-3);
        in.SetMouseButton(0, false);
        w.Step();
        EXPECT_FALSE(Seek().potentialSeek);
        EXPECT_NEAR(Player().GetTime(), at, 1e-3);  // paused until Play
        EXPECT_NEAR(Bar().Value(), at, 1e-3);
    }
}

TEST_F(Jukebox, SongLabelAndSeekBar_LeaveTheEventWhenTheirSceneGoes) {
    Load();
    EXPECT_EQ(AudioPlayer::OnSongChange.Entries(), 3);  // label, bar and this test
    Load();
    Load();
    EXPECT_EQ(AudioPlayer::OnSongChange.Entries(), 3);
    w.Scenes().LoadJsonNow(R"({"objects":[]})", "Empty");
    w.Step();
    EXPECT_EQ(AudioPlayer::OnSongChange.Entries(), 1);
    LogCapture log;
    heard.clear();
    AudioPlayer::OnSongChange.Raise("Nuit", 3);
    EXPECT_EQ(heard, (std::vector<Song>{{"Nuit", 3}}));
    EXPECT_EQ(log.Errors(), 0);
}

// Bad scene data: one line for the call that meets it (called as a button's click calls it),
// nothing plays that should not, no index past the end.
TEST_F(Jukebox, AudioPlayer_BadPlaylistsLogTheCallAndPlayNothing) {
    struct Case {
        const char* what;
        SceneOptions scene;
        std::vector<const char*> ops;
        const char* line;
        int errors;    // the loader reports a missing asset in two lines of its own
        bool playing;  // a good song already playing goes on
    } cases[] = {
        {"an empty playlist", {.playlist = ""}, {"NextSong", "PrevSong", "Play"},
         "song 0 is out of range of a playlist of 0", 1, false},
        {"a song past the end", {.currentSong = 5}, {"NextSong", "Play"}, "song 5 is out of range of a playlist of 3",
         1, false},
        {"a song before the start", {.currentSong = -1}, {"PrevSong", "Play"},
         "song -1 is out of range of a playlist of 3", 1, false},
        {"an unset slot", {.playlist = R"("songs/Aube.wav","songs/Nothing.wav")"}, {"Play", "Next"},
         "a reference to a AudioClip is not set", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Load(c.scene);
        for (const char* op : c.ops) {
            EventHook click;
            click.AddPersistentCall(Find("Jukebox"), op, {}, "AudioPlayer");
            click.Invoke();
        }
        for (int i = 0; i < 3; ++i) w.Step();
        EXPECT_EQ(log.Count(c.line, LogLevel::Error), 1);
        EXPECT_EQ(log.Errors(), c.errors);
        EXPECT_EQ(Source().isPlaying(), c.playing);
        EXPECT_EQ(Player().currentSong, c.scene.currentSong);
    }
}

TEST_F(Jukebox, SeekBar_WithoutItsPlayerLogsEachFrameUntilItHasOne) {
    LogCapture log;
    Load({.player = "null"});
    w.Step();
    w.Step();
    EXPECT_EQ(log.Count("MissingReferenceException in Update of", LogLevel::Error), 3);
    Seek().audioPlayer = &Player();
    Player().Play();
    Run(0.25f);
    EXPECT_EQ(log.Errors(), 3);
    EXPECT_NEAR(Bar().Value(), Player().GetTime() - 1.0f / 60, 1e-4);
    EXPECT_GT(Bar().Value(), 0.2f);
}

}  // namespace
