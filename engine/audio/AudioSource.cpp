/*
 * Plays one main clip plus overlapping one-shots, each as a Voice with its own position in clip
 * frames. The play methods set up a voice and hand the source to AudioSystem through StartPlaying;
 * Advance then moves the voices by a number of output frames and returns false once none is left.
 * Advancing produces no samples: Record notes what was played as segments in the ring history_,
 * and Reconstruct computes samples from them on request. Code that makes a position jump must
 * therefore reset the voice's segment to 0, so that a new one is begun.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(AudioSource);

namespace {
// Brings pos into the range from 0 up to len, which must be positive. std::fmod keeps the sign of
// pos, so -3 with length 10 gives -3 first and then 7.
double Wrap(double pos, double len) {
    double p = std::fmod(pos, len);
    return p < 0 ? p + len : p;
}
}  // namespace

AudioSystem* AudioSource::System() const { return &entity().world().Get<AudioSystem>(); }

void AudioSource::Awake() { System()->AddSource(*this); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Passing false keeps the entity of a temporary source, which Stop would destroy.
void AudioSource::OnDisable() { StopAll(false); }

void AudioSource::OnDestroy() {
    if (auto* sys = entity().world().Find<AudioSystem>()) {
        sys->StopPlaying(*this);
        sys->RemoveSource(*this);
    }
}

// Replaces the main voice and leaves one-shots alone. A refused start returns before anything
// changes, so a position set in advance stays pending for the next attempt.
void AudioSource::StartMain(int64_t delayFrames) {
    if (!IsActiveAndEnabled()) {
        Log::Warningf("Can not play a disabled audio source ('{}')", entity().Path());
        return;
    }
    if (!clip) {
        Log::Warningf("AudioSource on '{}' has no clip to play", entity().Path());
        return;
    }
    main_ = Voice{};
    main_.clip = clip;
    // A pending position is used once. It is limited again here because clip may have been
    // replaced by a shorter one since it was set.
    main_.pos = startPending_ ? std::min(startPos_, double(clip->samples())) : 0.0;
    main_.delay = std::max<int64_t>(0, delayFrames);
    mainOn_ = true;
    startPending_ = false;
    paused_ = false;
    System()->StartPlaying(*this);
}

void AudioSource::Play() {
    // A paused clip goes on from where it was held (or where SetTime put it meanwhile).
    if (paused_ && mainOn_ && main_.clip == clip && IsActiveAndEnabled()) {
        UnPause();
        return;
    }
    StartMain(0);
}

void AudioSource::PlayDelayed(float delaySeconds) {
    StartMain(std::llround(std::max(0.0, double(delaySeconds)) * AudioSystem::kOutputRate));
}

// A time already past gives a negative wait, which is raised to 0 and starts the clip at once.
void AudioSource::PlayScheduled(double dspTime) {
    double wait = dspTime - System()->DspTime();
    StartMain(std::llround(std::max(0.0, wait) * AudioSystem::kOutputRate));
}

// Only sets the flag. Advance does not test it, so the voices hold their positions only while
// Advance is not called.
void AudioSource::Pause() { paused_ = true; }

void AudioSource::UnPause() {
    paused_ = false;
    // a pause breaks the history's continuity
    main_.segment = 0;
    for (Voice& v : shots_) v.segment = 0;
}

void AudioSource::Stop() { StopAll(true); }

// Ends the main voice and the one-shots and forgets a pending start. history_ is kept, so output
// from before the stop can still be reconstructed. Destroying the entity comes last, after the
// source is off the playing list.
void AudioSource::StopAll(bool destroyTemporary) {
    mainOn_ = false;
    main_ = Voice{};
    shots_.clear();
    paused_ = false;
    startPending_ = false;
    if (auto* sys = entity().world().Find<AudioSystem>()) sys->StopPlaying(*this);
    if (temporary_ && destroyTemporary) entity().world().Destroy(&entity());
}

bool AudioSource::isPlaying() const { return !paused_ && (mainOn_ || !shots_.empty()); }

float AudioSource::time() const {
    // The playing voice keeps its own clip, so assigning another one to the clip field does not
    // change the time base of what is being heard.
    const AudioClip* c = mainOn_ ? main_.clip.get() : clip.get();
    if (!c || c->frequency() <= 0) return 0;
    double pos = mainOn_ ? main_.pos : (startPending_ ? startPos_ : 0.0);
    return float(pos / c->frequency());
}

int AudioSource::timeSamples() const {
    double pos = mainOn_ ? main_.pos : (startPending_ ? startPos_ : 0.0);
    return int(std::floor(pos));
}

void AudioSource::SetTimeSamples(int samples) {
    const AudioClip* c = mainOn_ ? main_.clip.get() : clip.get();
    if (!c) return;
    // The last valid position is the last frame: 99 for a clip of 100 frames. While playing, the
    // voice jumps there; otherwise the position waits for the next StartMain.
    double pos = std::clamp(double(samples), 0.0, double(std::max(0, c->samples() - 1)));
    if (mainOn_) {
        main_.pos = pos;
        main_.segment = 0;
    } else {
        startPos_ = pos;
        startPending_ = true;
    }
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = mainOn_ ? main_.clip.get() : clip.get();
    if (!c) return;
    // Seconds become clip frames, so 2.5 s at 44100 Hz is frame 110250. The fraction of a frame is
    // kept.
    double pos = std::clamp(double(seconds) * c->frequency(), 0.0, double(std::max(0, c->samples() - 1)));
    if (mainOn_) {
        main_.pos = pos;
        main_.segment = 0;
    } else {
        startPos_ = pos;
        startPending_ = true;
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warningf("PlayOneShot on '{}' was called with no clip", entity().Path());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warningf("Can not play a disabled audio source ('{}')", entity().Path());
        return;
    }
    Voice v;
    v.clip = std::move(oneShot);
    v.volumeScale = volumeScale;
    shots_.push_back(std::move(v));
    System()->StartPlaying(*this);
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, const Vector3& position, float vol) {
    if (!c) {
        Log::Warning("PlayClipAtPoint was called with no clip");
        return nullptr;
    }
    Entity* e = CreateEntity("One shot audio");
    e->transform().SetPosition(position);
    auto* s = e->AddComponent<AudioSource>();
    if (!s) return nullptr;
    s->clip = std::move(c);
    s->volume = vol;
    s->spatialBlend = 1;
    s->temporary_ = true;
    s->Play();
    // If Play was refused, no end of playback would ever remove the temporary entity, so it is
    // destroyed here.
    if (!s->isPlaying()) e->world().Destroy(e);
    return s;
}

// --- the clock -------------------------------------------------------------------------------

bool AudioSource::Advance(int64_t start, int64_t frames, float listenerGain) {
    float v = mute ? 0.0f : volume;
    float pan = std::clamp(panStereo, -1.0f, 1.0f);
    // Panning only turns down the opposite side: pan 0 gives 1 and 1, pan 0.5 gives 0.5 and 1, pan
    // -1 gives 1 and 0.
    float gain[2] = {v * std::min(1.0f, 1.0f - pan), v * std::min(1.0f, 1.0f + pan)};
    if (mainOn_ && !AdvanceVoice(main_, loop, start, frames, gain, listenerGain)) {
        mainOn_ = false;
        main_ = Voice{};
    }
    for (size_t i = 0; i < shots_.size();) {
        if (AdvanceVoice(shots_[i], false, start, frames, gain, listenerGain)) {
            ++i;
        } else {
            // The last one-shot takes the freed place, so i stays where it is and that voice is
            // advanced next. The order of the one-shots does not matter.
            shots_[i] = std::move(shots_.back());
            shots_.pop_back();
        }
    }
    return mainOn_ || !shots_.empty();
}

bool AudioSource::AdvanceVoice(Voice& v, bool looping, int64_t start, int64_t frames, const float gain[2],
                               float listenerGain) {
    // The delay uses up output frames first. With 300 left and a block of 1024, the voice starts
    // 300 frames into the block and plays 724. If the whole block is used up, returning true keeps
    // the voice waiting.
    if (v.delay > 0) {
        int64_t d = std::min(v.delay, frames);
        v.delay -= d;
        start += d;
        frames -= d;
        if (frames == 0) return true;
    }
    const AudioClip* c = v.clip.get();
    if (!c || c->samples() <= 0 || c->frequency() <= 0) return false;
    double len = c->samples();
    // The step is in clip frames per output frame: a clip at half the output rate moves 0.5 at
    // pitch 1. A negative pitch plays backwards.
    double step = double(c->frequency()) / AudioSystem::kOutputRate * pitch;
    float g[2] = {gain[0] * v.volumeScale, gain[1] * v.volumeScale};
    if (looping && step != 0) {
        v.pos = Wrap(v.pos, len);
        // Record must come before the position moves, because a segment stores the position at its
        // first frame.
        Record(v, start, frames, step, true, g, listenerGain);
        v.pos = Wrap(v.pos + double(frames) * step, len);
        return true;
    }
    if (step > 0) {
        // output frames k with pos + k * step < len
        int64_t left = v.pos >= len ? 0 : int64_t(std::ceil((len - v.pos) / step));
        // left is the number of output frames before the end: length 10, position 8.5 and step 0.5
        // leave 3, at 8.5, 9 and 9.5. A voice that ends exactly with the block is finished now and
        // not in the next one.
        if (left <= frames) {
            if (left > 0) Record(v, start, left, step, false, g, listenerGain);
            return false;
        }
    } else if (step < 0) {
        // The extra 1 counts frame 0, which is still played: from position 3 with step -1 the
        // frames are 3, 2, 1 and 0, so 4.
        int64_t left = v.pos < 0 ? 0 : int64_t(std::floor(v.pos / -step)) + 1;
        if (left <= frames) {
            if (left > 0) Record(v, start, left, step, false, g, listenerGain);
            return false;
        }
    }
    // A step of 0 also gets here; the position then stands still and the voice stays alive.
    Record(v, start, frames, step, false, g, listenerGain);
    v.pos += double(frames) * step;
    return true;
}

void AudioSource::Record(Voice& v, int64_t start, int64_t count, double step, bool looping, const float gain[2],
                         float listenerGain) {
    if (history_.empty()) history_.resize(kHistory);
    // Extends the voice's last segment when this block follows on with the same settings, so
    // steady playback does not use up a slot per block. The id is compared because the slot may
    // have been reused by another voice since then.
    if (v.segment) {
        Segment& last = history_[v.segment % kHistory];
        if (last.id == v.segment && last.clip == v.clip && last.step == step && last.loop == looping &&
            last.gain[0] == gain[0] && last.gain[1] == gain[1] && last.listenerGain == listenerGain &&
            last.start + last.count == start) {
            last.count += count;
            return;
        }
    }
    uint64_t id = nextSegment_++;
    // Slots are reused in the order of their ids, so a new segment overwrites the one recorded
    // kHistory segments earlier.
    Segment& s = history_[id % kHistory];
    s.id = id;
    s.start = start;
    s.count = count;
    s.clip = v.clip;
    s.pos = v.pos;
    s.step = step;
    s.gain[0] = gain[0];
    s.gain[1] = gain[1];
    s.listenerGain = listenerGain;
    s.loop = looping;
    v.segment = id;
}

// --- output samples --------------------------------------------------------------------------

bool AudioSource::HasHistorySince(int64_t frame) const {
    // An id of 0 marks an unused slot. The end of a segment is exclusive, so one that covers
    // frames 100 to 199 counts for frame 199 but not for 200.
    for (const Segment& s : history_)
        if (s.id && s.start + s.count > frame) return true;
    return false;
}

void AudioSource::Reconstruct(float* out, int64_t begin, int n, int channel, bool withListenerGain) const {
    int64_t end = begin + n;
    // Segments are added to out and not assigned, since voices overlap; the caller must clear the
    // buffer first.
    for (const Segment& s : history_) {
        if (!s.id || !s.clip) continue;
        // Only the overlap is rendered: for a request of 256 frames from 1000 and a segment over
        // 1100 to 1199, out[100] to out[199] are written.
        int64_t a = std::max(begin, s.start), b = std::min(end, s.start + s.count);
        if (a >= b) continue;
        const AudioClip& c = *s.clip;
        const float* data = c.Data().data();
        int ch = c.channels();
        // A mono clip feeds both output channels from its single one.
        int src = channel < ch ? channel : (ch == 1 ? 0 : channel % ch);
        int64_t len = c.samples();
        if (len <= 0) continue;
        float g = s.gain[channel] * (withListenerGain ? s.listenerGain : 1.0f);
        if (g == 0) continue;
        double flen = double(len);
        double pos = s.pos + double(a - s.start) * s.step;
        if (s.loop) pos = Wrap(pos, flen);
        for (int64_t k = a; k < b; ++k) {
            double p = pos < 0 ? 0.0 : (pos > flen - 1 ? flen - 1 : pos);
            int64_t i = int64_t(p);
            float frac = float(p - double(i));
            // Position 2.25 mixes three quarters of frame 2 with one quarter of frame 3. After the
            // last frame a loop blends into frame 0, while a clip that ends repeats its last
            // frame, which keeps the read inside the buffer.
            int64_t j = i + 1 < len ? i + 1 : (s.loop ? 0 : i);
            float x0 = data[i * ch + src], x1 = data[j * ch + src];
            out[k - begin] += g * (x0 + (x1 - x0) * frac);
            pos += s.step;
            if (s.loop) {
                if (pos >= flen) pos -= flen;
                else if (pos < 0) pos += flen;
            }
        }
    }
}

void AudioSource::GetOutputData(float* samples, int n, int channel) const {
    if (!samples || n <= 0) return;
    // The buffer is cleared before the checks below, so a bad channel or a world without an
    // AudioSystem gives silence.
    std::fill_n(samples, n, 0.0f);
    if (channel < 0 || channel >= AudioSystem::kOutputChannels) {
        Log::Errorf("AudioSource.GetOutputData on '{}': channel {} is not 0 or 1", entity().Path(), channel);
        return;
    }
    auto* sys = entity().world().Find<AudioSystem>();
    if (!sys) return;
    // The window is the n frames before the current output position. The listener's gain is left
    // out, so this is the source's own level.
    Reconstruct(samples, sys->OutputFrames() - n, n, channel, false);
}

}  // namespace engine
