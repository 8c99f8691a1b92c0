/*
 * Moves the mixer clock and, with it, the sources in playing_, dropping each one that reports
 * nothing left to play. Samples are mixed only on request, from the history held by the sources in
 * sources_. Each source stores its own index in both lists, -1 when not listed, so adding and
 * removing need no search.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Does not keep the list's order. The item's index is cleared last because, when the item is
// itself the last element, it has just been given i again.
template <class T>
void SwapRemove(std::vector<T*>& list, T& item, int T::*index) {
    int i = item.*index;
    if (i < 0 || i >= int(list.size()) || list[i] != &item) return;
    list[i] = list.back();
    list[i]->*index = i;
    list.pop_back();
    item.*index = -1;
}
}  // namespace

void AudioSystem::AfterLateUpdate() { Advance(World::Current().time.unscaledDeltaTime); }

void AudioSystem::Advance(float seconds) {
    if (!(seconds > 0)) return;
    outputSeconds_ += double(seconds);
    // Rounds the running total, not the step, so fractions carry over: two calls of 0.00001 s
    // reach 0.441 and 0.882 frames, giving 0 frames and then 1.
    int64_t target = std::llround(outputSeconds_ * kOutputRate);
    int64_t start = outputFrames_;
    int64_t frames = target - start;
    if (frames <= 0) return;
    outputFrames_ = target;
    for (size_t i = 0; i < playing_.size();) {
        AudioSource& s = *playing_[i];
        bool held = s.paused_ || (listenerPause && !s.ignoreListenerPause);
        if (held || s.Advance(start, frames, ListenerGain(s))) {
            ++i;
            continue;
        }
        // finished: the last one moves into slot i and is advanced next
        StopPlaying(s);
        if (s.temporary_) s.entity().world().Destroy(&s.entity());
    }
}

float AudioSystem::ListenerGain(const AudioSource& s) const {
    float g = s.ignoreListenerVolume ? 1.0f : listenerVolume;
    if (s.spatialBlend > 0) {
        if (AudioListener* l = Listener()) {
            float d = (s.transform().Position() - l->transform().Position()).Magnitude();
            float minD = std::max(s.minDistance, 1e-4f);
            // With minDistance 1 and d 4, att is 0.25; a blend of 0.5 then scales the gain by
            // 0.625. Past maxDistance the gain stops falling.
            float att = d <= minD ? 1.0f : minD / std::min(d, std::max(s.maxDistance, minD));
            float blend = std::min(s.spatialBlend, 1.0f);
            g *= 1.0f + (att - 1.0f) * blend;
        }
    }
    return g;
}

void AudioSystem::GetOutputData(float* samples, int n, int channel) const {
    if (!samples || n <= 0) return;
    std::fill_n(samples, n, 0.0f);
    if (channel < 0 || channel >= kOutputChannels) {
        Log::Errorf("AudioListener.GetOutputData: channel {} is not 0 or 1", channel);
        return;
    }
    int64_t begin = outputFrames_ - n;
    // Walks sources_ rather than playing_, so a source that has just finished is still heard in
    // the samples it played.
    for (const AudioSource* s : sources_)
        if (s->HasHistorySince(begin)) s->Reconstruct(samples, begin, n, channel, true);
}

void AudioSystem::AddSource(AudioSource& s) {
    if (s.sourceIndex_ >= 0) return;
    s.sourceIndex_ = int(sources_.size());
    sources_.push_back(&s);
}
void AudioSystem::RemoveSource(AudioSource& s) { SwapRemove(sources_, s, &AudioSource::sourceIndex_); }

void AudioSystem::StartPlaying(AudioSource& s) {
    if (s.playingIndex_ >= 0) return;
    s.playingIndex_ = int(playing_.size());
    playing_.push_back(&s);
}
void AudioSystem::StopPlaying(AudioSource& s) { SwapRemove(playing_, s, &AudioSource::playingIndex_); }

void AudioSystem::AddListener(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) != listeners_.end()) return;
    listeners_.push_back(&l);
    if (listeners_.size() == 2)
        Log::Warningf("There are 2 audio listeners in the scene ('{}' and '{}'); the first one is used",
                      listeners_[0]->entity().Path(), l.entity().Path());
}
// Keeps the order, since the front listener is the one in use and the next oldest takes over.
void AudioSystem::RemoveListener(AudioListener& l) { std::erase(listeners_, &l); }

}  // namespace engine
