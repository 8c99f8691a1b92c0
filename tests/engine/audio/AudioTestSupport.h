/*
 * Builds mono clips whose samples are known in advance, a sine or a constant level, and measures
 * the loudness of a sample buffer.
 */
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Content.h"

namespace audiotest {

inline void OpenFixtures() { engine::Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/audio"); }

inline std::shared_ptr<engine::AudioClip> Sine(float freq, float amplitude, int frames, int rate = 44100) {
    auto c = engine::AudioClip::Create("sine", frames, 1, rate);
    std::vector<float> d(frames);
    for (int i = 0; i < frames; ++i) d[i] = amplitude * std::sin(2 * engine::Mathf::PI * freq * float(i) / float(rate));
    c->SetData(d, 0);
    return c;
}

inline std::shared_ptr<engine::AudioClip> Constant(float value, int frames, int rate = 44100) {
    auto c = engine::AudioClip::Create("dc", frames, 1, rate);
    c->SetData(std::vector<float>(frames, value), 0);
    return c;
}

// Sums the squares in double so that a long buffer loses little precision. The vector must not be
// empty, since 0/0 gives NaN. Whole cycles of a sine of amplitude 1 give about 0.707.
inline float Rms(const std::vector<float>& v) {
    double s = 0;
    for (float x : v) s += double(x) * x;
    return float(std::sqrt(s / double(v.size())));
}

}  // namespace audiotest
