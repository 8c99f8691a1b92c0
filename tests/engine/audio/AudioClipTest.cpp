/*
 * Checks decoded sound files against sines computed from their known frequency and amplitude, the
 * handling of files that are missing or hold no sound, and clips built in code. Sample data is
 * interleaved, so buffers are sized in values (frames times channels) while offsets and clip
 * lengths count frames. A failed load is remembered until Assets::Clear(), which makes the order
 * of loads and clears matter in the failure tests.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;

namespace {

struct WavCase {
    const char* path;
    int channels, frequency, samples;
    float freqLeft, freqRight, amplitude;
    friend std::ostream& operator<<(std::ostream& o, const WavCase& c) { return o << c.path; }
};

class AudioClipFiles : public ::testing::TestWithParam<WavCase> {
protected:
    void SetUp() override { audiotest::OpenFixtures(); }
};

TEST_P(AudioClipFiles, AudioClip_DecodesFileIntoInterleavedSamples) {
    const WavCase& c = GetParam();
    LogCapture log;
    auto clip = AudioClip::LoadAsset(c.path);
    ASSERT_TRUE(clip) << c.path;
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->samples(), c.samples);
    EXPECT_NEAR(clip->length(), float(c.samples) / c.frequency, 1e-6);
    EXPECT_EQ(clip->path, c.path);

    // 551 stereo frames need 1102 values; sizing by frames alone would read just half the clip.
    std::vector<float> data(size_t(c.samples) * c.channels);
    ASSERT_TRUE(clip->GetData(data, 0));
    // The margin is one and a half 16-bit steps, about 0.000046, tight enough to show a wrong
    // scale or a shift by one frame.
    const float q = 1.5f / 32767;  // 16-bit quantisation
    for (int i = 0; i < c.samples; i += 7) {
        float t = float(i) / c.frequency;
        EXPECT_NEAR(data[i * c.channels], c.amplitude * std::sin(2 * Mathf::PI * c.freqLeft * t), q) << i;
        if (c.channels == 2) {
            // A right frequency of 0 makes the expected sine 0 throughout, so the stereo file must
            // be silent on that side; swapped channels would fail here.
            EXPECT_NEAR(data[i * 2 + 1], c.amplitude * std::sin(2 * Mathf::PI * c.freqRight * t), q) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AudioClipFiles,
                         ::testing::Values(WavCase{"tones/tone220_8k.wav", 1, 8000, 2000, 220, 0, 0.5f},
                                           WavCase{"tones/tone440_11k_stereo.wav", 2, 11025, 551, 440, 0, 0.5f}));

TEST(AudioClip, AudioClip_MissingOrNonAudioFileGivesNullAndALogLine) {
    audiotest::OpenFixtures();
    for (const char* path : {"tones/nothing-here.wav", "tones/notaudio.wav"}) {
        LogCapture log;
        EXPECT_EQ(AudioClip::LoadAsset(path), nullptr) << path;
        EXPECT_GE(log.Errors(), 1) << path;
        EXPECT_TRUE(log.Contains(path)) << path;
    }
    {
        LogCapture again;  // a failed asset is reported once, not at every request
        EXPECT_EQ(AudioClip::LoadAsset("tones/notaudio.wav"), nullptr);
        EXPECT_EQ(again.Errors(), 0);
    }
    // Clearing forgets the failed load, so the next request tries the file again and logs the
    // reason once more.
    Assets::Clear();
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadAsset("tones/notaudio.wav"), nullptr);
    EXPECT_TRUE(log.Contains("could not be read as sound"));
}

TEST(AudioClip, AudioClip_SceneFieldNamingANonAudioFileLeavesTheClipEmptyAndPlayWarns) {
    audiotest::OpenFixtures();
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Speaker","components":[
        {"type":"AudioSource","clip":"tones/notaudio.wav"}]}]})", "S");
    EXPECT_TRUE(log.Contains("tones/notaudio.wav"));
    auto* s = Find("Speaker")->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->clip, nullptr);
    // Drops the load errors, so that what follows counts the output of Play() alone.
    log.Clear();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count("has no clip to play", LogLevel::Warning), 1);
    w.Step();
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioClip, AudioClip_SetDataAndGetDataWrapAroundTheEnd) {
    auto c = AudioClip::Create("code", 4, 2, 1000);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->samples(), 4);
    EXPECT_FLOAT_EQ(c->length(), 0.004f);
    ASSERT_TRUE(c->SetData(std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}, 0));
    std::vector<float> out(6);
    ASSERT_TRUE(c->GetData(out, 3));  // frame 3 is values 6, 7; then back to the start
    EXPECT_EQ(out, (std::vector<float>{6, 7, 0, 1, 2, 3}));
    // Two frames written at frame 3 of 4: 9, 9 land in frame 3 and 8, 8 wrap to frame 0, leaving
    // frames 1 and 2 as they were.
    ASSERT_TRUE(c->SetData(std::vector<float>{9, 9, 8, 8}, 3));
    ASSERT_TRUE(c->GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float>{8, 8, 2, 3, 4, 5}));
    EXPECT_FALSE(c->GetData(out, -1));
}

TEST(AudioClip, AudioClip_CreateRefusesBadSizes) {
    // Each row has one value that is zero or negative and two usable ones, so a refusal can be put
    // down to that value.
    struct Case {
        int length, channels, frequency;
    } cases[] = {{0, 1, 44100}, {10, 0, 44100}, {10, 1, 0}, {-5, 2, 8000}};
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(AudioClip::Create("bad", c.length, c.channels, c.frequency), nullptr);
        EXPECT_EQ(log.Errors(), 1);
    }
}

}  // namespace
