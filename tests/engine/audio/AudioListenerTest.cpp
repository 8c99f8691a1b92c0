/*
 * Checks the final mix: volumes, fading with distance, a source that ends within a step, and a
 * second listener. Sources are set up first, then World::Step() mixes a sixtieth of a second, 735
 * frames at 44.1 kHz, and Mix() reads back the newest output. Constant clips turn the expected
 * sums into plain arithmetic.
 */
#include "engine/audio/AudioListener.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using audiotest::Constant;
using audiotest::Rms;
using audiotest::Sine;

namespace {

// Looping keeps short clips such as the 0.1 s sine sounding however many steps a test runs.
// Callers may still set volume or blend afterwards, since mixing waits for the next step.
AudioSource* Playing(std::shared_ptr<AudioClip> clip, const char* name, Vector3 at = {}) {
    Entity* e = CreateEntity(name);
    e->transform().SetPosition(at);
    auto* s = e->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = true;
    s->Play();
    return s;
}

std::vector<float> Mix(int n, int channel = 0) {
    std::vector<float> v(n);
    AudioListener::GetOutputData(v, channel);
    return v;
}

TEST(AudioListener, AudioListener_OutputIsTheSumOfEverySourceAfterTheListenerVolume) {
    // Source A gives 0.2 * 0.5 = 0.1 and B gives 0.3. Listener volume 0.5 makes that 0.05 + 0.15,
    // or 0.05 + 0.3 when B ignores it.
    struct Case {
        float listenerVolume;
        bool bIgnoresListenerVolume;
        float expected;
    } cases[] = {{1, false, 0.1f + 0.3f}, {0.5f, false, 0.05f + 0.15f}, {0.5f, true, 0.05f + 0.3f}, {0, false, 0}};
    for (const Case& c : cases) {
        World w;
        CreateEntity("Ears")->AddComponent<AudioListener>();
        AudioSource* a = Playing(Constant(0.2f, 44100), "A");
        a->volume = 0.5f;
        AudioSource* b = Playing(Constant(0.3f, 44100), "B");
        b->ignoreListenerVolume = c.bIgnoresListenerVolume;
        AudioListener::SetVolume(c.listenerVolume);
        EXPECT_FLOAT_EQ(AudioListener::Volume(), c.listenerVolume);
        w.Step();
        for (float v : Mix(735)) ASSERT_FLOAT_EQ(v, c.expected);
        // a source's own output is before the listener
        std::vector<float> own(735);
        a->GetOutputData(own, 1);
        EXPECT_FLOAT_EQ(own[10], 0.1f);
    }
}

TEST(AudioListener, AudioListener_ThreeDSourcesFadeWithDistance) {
    // Gain is 1 up to distance 1, then 1 / distance, and at 1000 it is held at 1 / 500. Blend
    // mixes in the unfaded sound: distance 4 with blend 0.5 gives 0.5 * 1 + 0.5 * 0.25 = 0.625.
    struct Case {
        float distance, blend, gain;
    } cases[] = {{0.5f, 1, 1}, {1, 1, 1}, {4, 1, 0.25f}, {4, 0.5f, 0.625f}, {4, 0, 1}, {1000, 1, 1.0f / 500}};
    for (const Case& c : cases) {
        World w;
        CreateEntity("Ears")->AddComponent<AudioListener>()->transform().SetPosition(Vector3(0, 1, 0));
        AudioSource* s = Playing(Sine(441, 0.8f, 4410), "S", Vector3(0, 1, c.distance));
        s->spatialBlend = c.blend;
        for (int i = 0; i < 8; ++i) w.Step();
        EXPECT_NEAR(Rms(Mix(4096)), c.gain * 0.8f / std::sqrt(2.0f), 0.015f * c.gain) << c.distance << " " << c.blend;
    }
}

TEST(AudioListener, AudioListener_MixKeepsWhatAFinishedSourcePlayed) {
    World w;
    Entity* e = CreateEntity("Beep");
    auto* s = e->AddComponent<AudioSource>();
    s->clip = Constant(0.4f, 441);  // 0.01 s
    s->Play();
    w.Step();
    EXPECT_FALSE(s->isPlaying());
    std::vector<float> mix = Mix(735);
    for (int i = 0; i < 441; ++i) ASSERT_FLOAT_EQ(mix[i], 0.4f) << i;
    for (int i = 441; i < 735; ++i) ASSERT_EQ(mix[i], 0) << i;
    w.Step();
    // Two steps' worth, oldest first: index 0 is where the beep began and 735 is the start of the
    // silent second step.
    std::vector<float> later = Mix(1470);
    EXPECT_FLOAT_EQ(later[0], 0.4f);
    EXPECT_EQ(later[735], 0);
}

TEST(AudioListener, AudioListener_ASecondListenerIsReported) {
    World w;
    LogCapture log;
    CreateEntity("One")->AddComponent<AudioListener>();
    EXPECT_EQ(log.Count("audio listeners"), 0);
    CreateEntity("Two")->AddComponent<AudioListener>();
    EXPECT_EQ(log.Count("There are 2 audio listeners"), 1);
    EXPECT_EQ(w.Get<AudioSystem>().Listener()->entity().name, "One");
}

}  // namespace
