/*
 * Drives audio sources through playback, seeking, pausing, one-shots, scheduling and destruction,
 * one World::Step() at a time, and compares position and output with values worked out by hand. A
 * step lasts a sixtieth of a second, so a 44.1 kHz clip at pitch 1 moves on by 735 frames. Play(),
 * SetTime() and Stop() change the reported position at once, while the output is filled by the
 * steps. time() follows the main voice alone, but isPlaying() also counts one-shots.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using audiotest::Constant;
using audiotest::Rms;
using audiotest::Sine;

namespace {

constexpr float kFrame = 1.0f / 60;

AudioSource* NewSource(std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
    Entity* e = CreateEntity(name);
    auto* s = e->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
}

// Returns the n newest samples, oldest first, so the last one is what was just played; asking for
// more than 735 reaches back into earlier steps.
std::vector<float> Output(const AudioSource& s, int n, int channel = 0) {
    std::vector<float> v(n);
    s.GetOutputData(v, channel);
    return v;
}

// tone220_8k.wav is 0.25 s long.
struct PlaybackCase {
    float pitch;
    bool loop;
    int frames;        // steps before reading the time
    float time;        // expected time then
    int lastPlaying;   // last frame count at which it still plays (-1: looping)
    friend std::ostream& operator<<(std::ostream& o, const PlaybackCase& c) {
        return o << "pitch " << c.pitch << (c.loop ? " looping" : "");
    }
};

class AudioSourcePlayback : public ::testing::TestWithParam<PlaybackCase> {
protected:
    void SetUp() override { audiotest::OpenFixtures(); }
};

TEST_P(AudioSourcePlayback, AudioSource_TimeFollowsPitchAndTheClipEndsOrWraps) {
    const PlaybackCase& c = GetParam();
    World w;
    auto clip = AudioClip::LoadAsset("tones/tone220_8k.wav");
    ASSERT_TRUE(clip);
    AudioSource* s = NewSource(clip);
    s->pitch = c.pitch;
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    for (int i = 0; i < c.frames; ++i) w.Step();
    EXPECT_NEAR(s->time(), c.time, 1e-4);
    // timeSamples() is a whole number, so it may sit up to a sample away from the exact time; 0.1
    // s of the 8 kHz clip is 800.
    EXPECT_NEAR(s->timeSamples(), c.time * 8000, 1.01);
    if (c.lastPlaying < 0) {
        // 120 steps are 2 s, eight rounds of the 0.25 s clip at pitch 1 and sixteen at pitch 2,
        // and the time must still lie inside the clip.
        for (int i = 0; i < 120; ++i) w.Step();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_LT(s->time(), clip->length());
        return;
    }
    while (Time::FrameCount() < c.lastPlaying) w.Step();
    EXPECT_TRUE(s->isPlaying()) << "frame " << Time::FrameCount();
    // Two steps, so the check does not hang on rounding at the exact end: at pitch 1 the source
    // still plays at frame 14, the clip ends at 15 and the look comes at 16.
    w.Step();
    w.Step();
    EXPECT_FALSE(s->isPlaying()) << "frame " << Time::FrameCount();
    EXPECT_EQ(s->time(), 0);
    EXPECT_EQ(w.Get<AudioSystem>().PlayingCount(), 0);
}

// In the looping rows 18 * kFrame is 0.3 s of clip time, reached by 18 steps at pitch 1 or 9 at
// pitch 2; less one clip length of 0.25 s, that leaves 0.05 s.
INSTANTIATE_TEST_SUITE_P(
    PitchAndLoop, AudioSourcePlayback,
    ::testing::Values(PlaybackCase{1, false, 6, 6 * kFrame, 14},        // ends at 0.25 s = frame 15
                      PlaybackCase{2, false, 3, 6 * kFrame, 7},         // ends at 0.125 s = frame 7.5
                      PlaybackCase{0.5f, false, 12, 6 * kFrame, 29},    // ends at 0.5 s = frame 30
                      PlaybackCase{1, true, 18, 18 * kFrame - 0.25f, -1},
                      PlaybackCase{2, true, 9, 18 * kFrame - 0.25f, -1}));

TEST(AudioSource, AudioSource_OutputOfAKnownToneHasRmsOfAmplitudeOverRoot2) {
    // Has to come before the table, whose initialisers already load files.
    audiotest::OpenFixtures();
    struct Case {
        const char* what;
        std::shared_ptr<AudioClip> clip;
        // Panning turns down the far side and leaves the near side at full level: pan -0.5 keeps
        // 0.8 on the left and halves the right to 0.4, and pan 1 silences the left.
        float volume, pan;
        int channel;
        float rms;
    } cases[] = {
        {"code sine 441 Hz", Sine(441, 0.8f, 4410), 1, 0, 0, 0.8f / std::sqrt(2.0f)},
        {"wav 220 Hz at half volume", AudioClip::LoadAsset("tones/tone220_8k.wav"), 0.5f, 0, 1,
         0.25f / std::sqrt(2.0f)},
        {"stereo wav, left", AudioClip::LoadAsset("tones/tone440_11k_stereo.wav"), 1, 0, 0, 0.5f / std::sqrt(2.0f)},
        {"stereo wav, silent right", AudioClip::LoadAsset("tones/tone440_11k_stereo.wav"), 1, 0, 1, 0},
        {"panned hard right, left channel", Sine(441, 0.8f, 4410), 1, 1, 0, 0},
        {"panned half left, left channel", Sine(441, 0.8f, 4410), 1, -0.5f, 0, 0.8f / std::sqrt(2.0f)},
        {"panned half left, right channel", Sine(441, 0.8f, 4410), 1, -0.5f, 1, 0.4f / std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(c.clip) << c.what;
        AudioSource* s = NewSource(c.clip);
        // Ten steps last about 0.17 s, longer than the 0.05 s stereo file and the 0.1 s sine, so
        // without looping the measured stretch would run into silence.
        s->loop = true;
        s->volume = c.volume;
        s->panStereo = c.pan;
        s->Play();
        for (int i = 0; i < 10; ++i) w.Step();
        std::vector<float> out = Output(*s, 4096, c.channel);
        // The small constant keeps a margin where the expected level is 0 and the relative part
        // vanishes.
        EXPECT_NEAR(Rms(out), c.rms, 0.015f * c.rms + 1e-6f) << c.what;
    }
}

TEST(AudioSource, AudioSource_OutputSamplesAreTheClipSamplesJustPlayed) {
    World w;
    auto clip = Sine(441, 0.8f, 4410);  // 0.1 s, 44.1 periods: the loop seam is smooth
    AudioSource* s = NewSource(clip);
    s->loop = true;
    s->volume = 0.5f;
    s->Play();
    for (int i = 0; i < 9; ++i) w.Step();  // 0.15 s: wrapped once
    std::vector<float> out = Output(*s, 1024);
    std::vector<float> data(clip->samples());
    clip->GetData(data, 0);
    // After 9 steps this is 9 * 735 - 4410 = 2205, so the 1024 samples heard are clip frames 1181
    // to 2204.
    int t = s->timeSamples();  // the next frame to play
    for (int j = 0; j < 1024; ++j) {
        int frame = ((t - 1024 + j) % 4410 + 4410) % 4410;
        ASSERT_NEAR(out[j], 0.5f * data[frame], 1e-5) << j;
    }
}

TEST(AudioSource, AudioSource_OneShotsOverlapTheMainVoiceAndEachOther) {
    World w;
    AudioSource* s = NewSource(Constant(0.1f, 44100));  // 1 s
    s->Play();
    w.Step();
    auto shot = Constant(0.25f, 4410);  // 0.1 s = 6 frames
    s->PlayOneShot(shot);
    s->PlayOneShot(shot, 0.5f);
    w.Step();
    for (float v : Output(*s, 735)) ASSERT_FLOAT_EQ(v, 0.1f + 0.25f + 0.125f);
    // the frame before the shots: main voice only
    std::vector<float> two = Output(*s, 1470);
    EXPECT_FLOAT_EQ(two[0], 0.1f);
    EXPECT_FLOAT_EQ(two[734], 0.1f);
    // Index 735 is the first sample of the newest step, where 0.1 + 0.25 + 0.125 sets in.
    EXPECT_FLOAT_EQ(two[735], 0.475f);

    s->PlayOneShot(shot);  // a third, started a frame later
    w.Step();
    for (float v : Output(*s, 735)) ASSERT_FLOAT_EQ(v, 0.1f + 0.5f + 0.125f);
    // The third shot began one step after the others and lasts six; after these steps all three
    // are done and the newest output holds the 1 s main voice alone.
    for (int i = 0; i < 6; ++i) w.Step();
    for (float v : Output(*s, 735)) ASSERT_FLOAT_EQ(v, 0.1f);  // every shot is over
    EXPECT_TRUE(s->isPlaying());
    // a one-shot keeps the source playing after its main voice stops
    s->clip = Constant(0.1f, 441);
    // The main clip is 0.01 s long and ends inside the next step; the 0.1 s shot then keeps
    // isPlaying() true by itself.
    s->Play();
    s->PlayOneShot(shot);
    w.Step();
    w.Step();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);  // main voice over
    for (int i = 0; i < 6; ++i) w.Step();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, AudioSource_PlayDelayedStartsPartWayThroughAFrame) {
    World w;
    AudioSource* s = NewSource(Constant(0.5f, 44100));
    s->PlayDelayed(0.01f);  // 441 output frames
    // Waiting for a delayed start already counts as playing.
    EXPECT_TRUE(s->isPlaying());
    w.Step();
    std::vector<float> out = Output(*s, 735);
    for (int i = 0; i < 441; ++i) ASSERT_EQ(out[i], 0) << i;
    for (int i = 441; i < 735; ++i) ASSERT_FLOAT_EQ(out[i], 0.5f) << i;
    EXPECT_EQ(s->timeSamples(), 735 - 441);

    // scheduled on the mixer clock
    AudioSource* t = NewSource(Constant(0.5f, 44100), "Other");
    // 0.05 s is 2205 output frames, exactly three steps, so the first sample falls in the fourth:
    // 2940 - 2205 = 735 frames played.
    double at = w.Get<AudioSystem>().DspTime() + 0.05;
    t->PlayScheduled(at);
    for (int i = 0; i < 3; ++i) w.Step();
    EXPECT_EQ(t->timeSamples(), 0);
    w.Step();
    EXPECT_EQ(t->timeSamples(), 4 * 735 - 2205);
}

TEST(AudioSource, AudioSource_PauseHoldsThePositionAndUnPauseResumes) {
    World w;
    AudioSource* s = NewSource(Constant(0.5f, 44100));
    s->Play();
    for (int i = 0; i < 3; ++i) w.Step();
    int at = s->timeSamples();
    EXPECT_EQ(at, 3 * 735);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    for (int i = 0; i < 5; ++i) w.Step();
    EXPECT_EQ(s->timeSamples(), at);
    for (float v : Output(*s, 735)) ASSERT_EQ(v, 0);  // silent while paused
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    w.Step();
    EXPECT_EQ(s->timeSamples(), at + 735);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
}

// Play on a paused source: where the next frame of playback starts (in samples of a 44.1 kHz
// clip, after three frames played before the pause).
TEST(AudioSource, AudioSource_PlayAfterPauseResumesWhereItWasHeldOrSeekedTo) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> whilePaused;
        // A pause holds frame 2205, a seek replaces it (0.5 s * 44100 = 22050), and Stop() or
        // another clip discards it. A seek made after Stop() counts again: 0.25 s is 11025.
        int resumesAt;
    } cases[] = {
        {"nothing else", [](AudioSource&) {}, 3 * 735},
        {"a seek", [](AudioSource& s) { s.SetTime(0.5f); }, 22050},
        {"a seek by samples", [](AudioSource& s) { s.SetTimeSamples(100); }, 100},
        {"a stop", [](AudioSource& s) { s.Stop(); }, 0},
        {"a stop and a seek", [](AudioSource& s) { s.Stop(); s.SetTime(0.25f); }, 11025},
        {"a new clip", [](AudioSource& s) { s.clip = Constant(0.5f, 44100); }, 0},
    };
    for (const Case& c : cases) {
        World w;
        AudioSource* s = NewSource(Constant(0.5f, 44100));
        s->Play();
        for (int i = 0; i < 3; ++i) w.Step();
        s->Pause();
        w.Step();
        c.whilePaused(*s);
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << c.what;
        EXPECT_EQ(s->timeSamples(), c.resumesAt) << c.what;
        w.Step();
        EXPECT_EQ(s->timeSamples(), c.resumesAt + 735) << c.what;
        for (float v : Output(*s, 735)) ASSERT_FLOAT_EQ(v, 0.5f) << c.what;  // sounds again
    }
    // A source paused before it ever played starts at the time set meanwhile.
    World w;
    AudioSource* s = NewSource(Constant(0.5f, 44100));
    s->Pause();
    s->SetTime(0.1f);
    s->Play();
    EXPECT_EQ(s->timeSamples(), 4410);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, AudioSource_ListenerPauseStopsTheClockOfSourcesThatDoNotIgnoreIt) {
    World w;
    AudioSource* held = NewSource(Constant(0.5f, 44100), "Held");
    AudioSource* free = NewSource(Constant(0.5f, 44100), "Free");
    free->ignoreListenerPause = true;
    held->Play();
    free->Play();
    w.Step();
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::IsPaused());
    for (int i = 0; i < 4; ++i) w.Step();
    EXPECT_EQ(held->timeSamples(), 735);
    EXPECT_EQ(free->timeSamples(), 5 * 735);
    // A listener pause freezes the clock yet leaves isPlaying() true, whereas Pause() on the
    // source turns it false.
    EXPECT_TRUE(held->isPlaying());
    AudioListener::SetPause(false);
    w.Step();
    EXPECT_EQ(held->timeSamples(), 2 * 735);
}

TEST(AudioSource, AudioSource_ClockRunsOnRealTimeWhenTheTimeScaleIsZero) {
    World w;
    AudioSource* s = NewSource(Constant(0.5f, 44100));
    s->Play();
    // Scaled time stands still from here, and the source must advance by 735 frames a step all the
    // same.
    Time::SetTimeScale(0);
    for (int i = 0; i < 4; ++i) w.Step();
    EXPECT_EQ(s->timeSamples(), 4 * 735);
}

TEST(AudioSource, AudioSource_SetTimeWhileStoppedIsWherePlayStarts) {
    World w;
    AudioSource* s = NewSource(Constant(0.5f, 44100));
    s->SetTime(0.5f);
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
    s->Play();
    w.Step();
    EXPECT_EQ(s->timeSamples(), 22050 + 735);
    s->SetTimeSamples(100);  // a jump while playing
    w.Step();
    EXPECT_EQ(s->timeSamples(), 835);
    // Play() restarts a source that is playing, whereas a paused one resumes.
    s->Play();  // again: from the start
    EXPECT_EQ(s->timeSamples(), 0);
    s->SetTime(5);  // past the end: clamped
    EXPECT_EQ(s->timeSamples(), 44099);
}

TEST(AudioSource, AudioSource_PlayWithoutAClipOrDisabledLogsAndDoesNothing) {
    World w;
    LogCapture log;
    AudioSource* s = NewSource(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count("has no clip to play", LogLevel::Warning), 1);
    // With a clip set, being disabled is the reason left for Play() to refuse.
    s->clip = Constant(0.5f, 100);
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 1);
    w.Step();
    EXPECT_EQ(w.Get<AudioSystem>().PlayingCount(), 0);
}

TEST(AudioSource, AudioSource_PlayOnAwakeFromSceneDataAndAgainOnEachEnable) {
    audiotest::OpenFixtures();
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"Radio","components":[{"type":"AudioSource","clip":"tones/tone220_8k.wav","loop":true,"volume":0.5}]},
        {"name":"Quiet","components":[{"type":"AudioSource","clip":"tones/tone220_8k.wav","playOnAwake":false}]}]})",
                           "S");
    EXPECT_EQ(log.Errors(), 0);
    auto* radio = Find("Radio")->GetComponent<AudioSource>();
    auto* quiet = Find("Quiet")->GetComponent<AudioSource>();
    ASSERT_TRUE(radio && quiet);
    EXPECT_TRUE(radio->loop);
    EXPECT_FLOAT_EQ(radio->volume, 0.5f);
    // Playback starts with the scene load, before a step has run. Radio does not set playOnAwake,
    // so this relies on the default being on.
    EXPECT_TRUE(radio->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    for (int i = 0; i < 30; ++i) w.Step();
    EXPECT_TRUE(radio->isPlaying());
    radio->entity().SetActive(false);
    EXPECT_FALSE(radio->isPlaying());
    // Activating the object starts the source again from the beginning; the position it had before
    // is not kept.
    radio->entity().SetActive(true);
    EXPECT_TRUE(radio->isPlaying());
    EXPECT_EQ(radio->time(), 0);
}

TEST(AudioSource, AudioSource_PlayClipAtPointDestroysItsObjectWhenTheClipEnds) {
    World w;
    AudioSource* s = AudioSource::PlayClipAtPoint(Constant(0.5f, 4410), Vector3(1, 2, 3), 0.7f);  // 0.1 s
    ASSERT_TRUE(s);
    // The reference turns false once the entity is destroyed. The plain pointer s gives no such
    // sign, so it must not be used after the object is gone.
    Ref<Entity> obj = &s->entity();
    EXPECT_EQ(obj->transform().Position(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_TRUE(s->isPlaying());
    // The clip fills 6 steps: the object is still there after 5 and gone after 7.
    for (int i = 0; i < 5; ++i) w.Step();
    EXPECT_TRUE(obj);
    w.Step();
    w.Step();
    EXPECT_FALSE(obj);
    EXPECT_EQ(w.Get<AudioSystem>().PlayingCount(), 0);
    LogCapture log;
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vector3()), nullptr);
    EXPECT_EQ(log.Count("PlayClipAtPoint"), 1);
}

TEST(AudioSource, AudioSource_DestroyingAPlayingSourceTakesItOffTheClock) {
    World w;
    AudioSource* a = NewSource(Constant(0.5f, 44100), "A");
    AudioSource* b = NewSource(Constant(0.5f, 44100), "B");
    a->Play();
    b->Play();
    w.Step();
    EXPECT_EQ(w.Get<AudioSystem>().PlayingCount(), 2);
    Destroy(&a->entity());
    w.Step();
    EXPECT_EQ(w.Get<AudioSystem>().PlayingCount(), 1);
    w.Step();
    EXPECT_EQ(b->timeSamples(), 3 * 735);
    std::vector<float> mix(735);
    AudioListener::GetOutputData(mix, 0);
    // B alone gives 0.5; with A still mixed in, the sum would be 1.
    EXPECT_FLOAT_EQ(mix[0], 0.5f);
}

TEST(AudioSource, AudioSource_OutputDataRejectsABadChannel) {
    World w;
    AudioSource* s = NewSource(Constant(0.5f, 44100));
    s->Play();
    w.Step();
    LogCapture log;
    // Filled with 9 so that the zeros checked below must have been written by the call, which
    // clears the buffer even though it refuses the channel.
    std::vector<float> out(16, 9.0f);
    s->GetOutputData(out, 2);
    EXPECT_EQ(log.Errors(), 1);
    for (float v : out) EXPECT_EQ(v, 0);
}

}  // namespace
