// Background music that never stops while its scene lives, and the named script that plays a
// clip when a named-script button names its object.
#include "media/audio/SoundPlayers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "player/scenes/NamedScripts.h"

using namespace engine;
using namespace park;

namespace {

// Registers the clips under the paths that the scenes name, so it must run before a scene is
// loaded. No samples are set, because these tests look only at names and playing times: "Do" is
// 2000 samples at 8000 a second.
void PutTunes() {
    Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/audio");
    for (auto [name, seconds] : {std::pair{"Do", 0.25f}, {"Mi", 0.1f}, {"Sol", 0.05f}}) {
        auto clip = AudioClip::Create(name, int(seconds * 8000), 1, 8000);
        Assets::Put(typeid(AudioClip), std::string("tunes/") + name + ".wav", clip);
    }
}

std::string Replace(std::string s, const std::string& key, const std::string& value) {
    // The search goes on after the inserted text, so a value that contains the key is not replaced
    // again without end.
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
    return s;
}

// MusicPlayer plays on its own source; Random_Anim_Test on the scene's first, which is on
// another object (and the one after it is never touched).
struct PlayerCase {
    const char* type;
    // Name of the object whose source the script is expected to use.
    const char* playsOn;
};
const PlayerCase kPlayers[] = {{"MusicPlayer", "Band"}, {"Random_Anim_Test", "Pit"}};

// Both sources begin with looping on and silent, so a source with looping off is one that the
// script has taken over. "Pit" is listed first to be the scene's first source.
const char* kBand = R"({"objects":[
  {"name":"Pit","components":[{"type":"AudioSource","playOnAwake":false,"loop":true}]},
  {"name":"Band","components":[{"type":"AudioSource","playOnAwake":false,"loop":true},
     {"type":"TYPE","clips":[CLIPS]}]}]})";

// The object and its source must both exist, as neither pointer is checked.
AudioSource& SourceOf(const char* name) { return *Find(name)->GetComponent<AudioSource>(); }

TEST(MusicPlayer, MusicPlayer_OneClipPlaysOverAndOverWithLoopingOff) {
    PutTunes();
    for (const PlayerCase& c : kPlayers) {
        SCOPED_TRACE(c.type);
        World w;
        LogCapture log;
        w.Scenes().LoadJsonNow(Replace(Replace(kBand, "TYPE", c.type), "CLIPS", R"("tunes/Do.wav")"), "Band");
        w.Step();
        AudioSource& s = SourceOf(c.playsOn);
        AudioSource& other = SourceOf(std::string(c.playsOn) == "Band" ? "Pit" : "Band");
        EXPECT_FALSE(s.loop);
        EXPECT_TRUE(other.loop);
        int starts = 0, silentFrames = 0;
        float last = 0;
        // The first play began in the step above, so it is not counted as a new start.
        bool was = true;
        for (int i = 0; i < 60; ++i) {  // one second: four times the clip
            w.Step();
            // A restart shows either as sound after a silent frame or, when no frame was silent,
            // as a play time that went backwards.
            if (s.isPlaying() && (!was || s.time() < last)) ++starts;
            if (!s.isPlaying()) ++silentFrames;
            was = s.isPlaying();
            last = s.time();
        }
        // The clip lasts 15 frames. With a silent frame after each play, new starts fall near
        // frames 16, 32 and 48, and the next would come after the 60 that are run.
        EXPECT_EQ(starts, 3);  // after the first, which began in the start frame
        EXPECT_LE(silentFrames, 4);  // at most the frame between two plays
        ASSERT_TRUE(s.clip);
        EXPECT_EQ(s.clip->name, "Do");
        EXPECT_FALSE(other.isPlaying());
        EXPECT_EQ(log.Errors(), 0);
    }
}

TEST(MusicPlayer, MusicPlayer_DrawsEveryClipOfTheList) {
    PutTunes();
    for (const PlayerCase& c : kPlayers) {
        SCOPED_TRACE(c.type);
        World w;
        w.Scenes().LoadJsonNow(
            Replace(Replace(kBand, "TYPE", c.type), "CLIPS", R"("tunes/Do.wav","tunes/Mi.wav","tunes/Sol.wav")"),
            "Band");
        std::set<std::string> played;
        // Four seconds leave room for about fifteen draws even if the longest clip came each time,
        // so each of the three should turn up.
        for (int i = 0; i < 240; ++i) {
            w.Step();
            // Read every frame whether or not it sounds; the set drops the repeats.
            if (AudioClip* clip = SourceOf(c.playsOn).clip.get()) played.insert(clip->name);
        }
        EXPECT_EQ(played, (std::set<std::string>{"Do", "Mi", "Sol"}));
    }
}

TEST(MusicPlayer, MusicPlayer_NoClipsOrAnUnsetOneLogTheFrameAndPlayNothing) {
    PutTunes();
    struct Case {
        const char* clips;
        const char* line;
    } cases[] = {{"", "index 0 is out of range of a list of 0"},
                 {R"("tunes/Nothing.wav")", "a reference to a AudioClip is not set"}};
    for (const PlayerCase& p : kPlayers)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << p.type << " [" << c.clips << "]");
            World w;
            LogCapture log;
            w.Scenes().LoadJsonNow(Replace(Replace(kBand, "TYPE", p.type), "CLIPS", c.clips), "Band");
            for (int i = 0; i < 3; ++i) w.Step();
            // Only the matching line is counted, since the loader reports a missing asset in lines
            // of its own.
            EXPECT_EQ(log.Count(c.line, LogLevel::Error), 3);  // tried again each frame
            EXPECT_FALSE(SourceOf(p.playsOn).isPlaying());
        }
}

// A named-script button on "Carillon" runs its list; PlayAudio plays only for entries that sit
// on an object named "Carillon".
TEST(PlayAudio, PlayAudio_PlaysOnlyForItsOwnName) {
    PutTunes();
    struct Case {
        const char* what;
        const char* scriptObject;  // the name of the object of the button's one entry
        bool plays;
    } cases[] = {
        {"its own object", "Carillon", true},
        {"another object", "Cloche", false},
        {"its name in another case", "carillon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        LogCapture log;
        std::string scene = Replace(R"({"objects":[
          {"name":"Carillon","components":[{"type":"AudioSource","playOnAwake":false},
             {"id":1,"type":"PlayAudio","audioToPlay":"tunes/Mi.wav"},{"type":"Button2016","scriptToRun":[{"ref":2}]}]},
          {"name":"OTHER","components":[{"id":2,"type":"PlayAudio","audioToPlay":"tunes/Do.wav"}]}]})",
                                    "OTHER", c.scriptObject);
        // The second object bears the same name in this case, so the button is pointed at the
        // entry on its own object instead. That entry's clip is "Mi" and the other's is "Do", so
        // the clip name below tells which one ran.
        if (std::string(c.scriptObject) == "Carillon")
            scene = Replace(scene, R"("scriptToRun":[{"ref":2}])", R"("scriptToRun":[{"ref":1}])");
        w.Scenes().LoadJsonNow(scene, "Carillon");
        w.Step();
        // Calling the click directly spares the scene an event system and a pointer.
        Find("Carillon")->GetComponent<Button2016>()->OnClick();
        AudioSource& s = SourceOf("Carillon");
        EXPECT_EQ(s.isPlaying(), c.plays);
        if (c.plays) EXPECT_EQ(s.clip->name, "Mi");
        // A name that does not match is passed over silently, not reported as an error.
        EXPECT_EQ(log.Errors(), 0);
    }
}

}  // namespace
