#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Assets.h"

namespace engine {

// A sound held whole in memory as interleaved float samples in -1..1. Loaded from
// content/assets (WAV, OGG, FLAC: whatever libsndfile reads) or made in code.
class AudioClip : public Asset {
public:
    float length() const { return frequency_ > 0 ? float(double(samples_) / frequency_) : 0.0f; }
    int samples() const { return samples_; }  // frames: one value per channel each
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    // Fills `count` interleaved values from frame `offsetSamples` on, wrapping around the end
    // of the clip. False (and nothing read) for an empty clip, a negative count or offset.
    bool GetData(float* data, int count, int offsetSamples) const;
    // Fills the whole vector, as above.
    bool GetData(std::vector<float>& data, int offsetSamples) const {
        return GetData(data.data(), int(data.size()), offsetSamples);
    }
    // Writes `count` interleaved values from frame `offsetSamples` on, wrapping around the end.
    bool SetData(const float* data, int count, int offsetSamples);
    bool SetData(const std::vector<float>& data, int offsetSamples) {
        return SetData(data.data(), int(data.size()), offsetSamples);
    }

    // A silent clip to fill with SetData; null (with a log line) for a non-positive size or rate.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
    // Decodes a file; null with a log line when it cannot be read as sound.
    static std::shared_ptr<AudioClip> FromFile(const std::string& fullPath, std::string_view displayName);
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& path) { return Assets::Load<AudioClip>(path); }

    // The interleaved samples, for the mixer.
    const std::vector<float>& Data() const { return data_; }

private:
    std::vector<float> data_;
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 0;
};

}  // namespace engine
