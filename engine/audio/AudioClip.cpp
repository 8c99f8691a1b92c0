/*
 * Decodes sound files into memory through libsndfile, makes silent clips in code, and copies
 * samples in and out of both kinds. Both ways of making a clip leave data_ holding samples_ times
 * channels_ values, and playback code indexes it on that basis. GetData and SetData treat the
 * buffer as a ring, so a range may run over the end.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Clips are decoded whole; longer files belong to a streaming player.
constexpr sf_count_t kMaxFrames = sf_count_t(48000) * 60 * 10;

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(AudioClip), [](const std::string& full, const std::string& rel) {
        return std::static_pointer_cast<Asset>(AudioClip::FromFile(full, rel));
    }, {".wav", ".ogg", ".oga", ".flac", ".aiff", ".aif", ".au", ".caf", ".w64", ".mp3", ".opus"});
    return true;
}();
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& fullPath, std::string_view displayName) {
    SF_INFO info{};
    SNDFILE* f = sf_open(fullPath.c_str(), SFM_READ, &info);
    if (!f) {
        Log::Errorf("AudioClip '{}' could not be read as sound: {}", displayName, sf_strerror(nullptr));
        return nullptr;
    }
    // The limit counts frames and not seconds: 28,800,000 frames are ten minutes at 48000 Hz but
    // nearly eleven at 44100 Hz. The check comes before the buffer is sized from these header
    // values.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 || info.frames > kMaxFrames) {
        Log::Errorf("AudioClip '{}': unsupported sound ({} channels, {} Hz, {} frames)", displayName, info.channels,
                    info.samplerate, int64_t(info.frames));
        sf_close(f);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels_ = info.channels;
    clip->frequency_ = info.samplerate;
    clip->data_.resize(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(f, clip->data_.data(), info.frames);
    sf_close(f);
    // A negative count is taken as nothing decoded. A short read then trims the buffer, so that no
    // undecoded silence is left at the end and its size agrees with samples_.
    if (got < 0) got = 0;
    if (got < info.frames) {
        Log::Warningf("AudioClip '{}': only {} of {} frames could be decoded", displayName, int64_t(got),
                      int64_t(info.frames));
        clip->data_.resize(size_t(got) * size_t(info.channels));
    }
    clip->samples_ = int(got);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples <= 0 || channels <= 0 || channels > 8 || frequency <= 0) {
        Log::Errorf("AudioClip.Create '{}': length {}, channels {} and frequency {} must be positive (channels up to 8)",
                    name, lengthSamples, channels, frequency);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_.assign(size_t(lengthSamples) * size_t(channels), 0.0f);
    return clip;
}

bool AudioClip::GetData(float* data, int count, int offsetSamples) const {
    if (data_.empty() || count < 0 || offsetSamples < 0 || (count > 0 && !data)) return false;
    size_t total = data_.size();
    // The offset is in frames and the buffer in single values. In a stereo clip of 100 frames,
    // offset 130 becomes 260 % 200 = 60, the start of frame 30. The check for empty data above
    // also prevents a modulo by zero.
    size_t pos = (size_t(offsetSamples) * size_t(channels_)) % total;
    // The first chunk runs from pos to the end at most and later ones start at 0, so a count
    // larger than the clip repeats it.
    for (int done = 0; done < count;) {
        size_t n = std::min(total - pos, size_t(count - done));
        std::copy_n(data_.data() + pos, n, data + done);
        done += int(n);
        pos = 0;
    }
    return true;
}

bool AudioClip::SetData(const float* data, int count, int offsetSamples) {
    if (data_.empty() || count < 0 || offsetSamples < 0 || (count > 0 && !data)) {
        Log::Errorf("AudioClip.SetData on '{}': bad arguments", name);
        return false;
    }
    size_t total = data_.size();
    size_t pos = (size_t(offsetSamples) * size_t(channels_)) % total;
    // When count exceeds the clip's size, later values overwrite the ones written earlier in the
    // same call.
    for (int done = 0; done < count;) {
        size_t n = std::min(total - pos, size_t(count - done));
        std::copy_n(data + done, n, data_.data() + pos);
        done += int(n);
        pos = 0;
    }
    return true;
}

}  // namespace engine
