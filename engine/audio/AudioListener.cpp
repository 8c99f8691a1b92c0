/*
 * Passes the static volume, pause and output calls on to the current world's AudioSystem, while an
 * enabled listener registers with the system of its own entity's world.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(AudioListener);

float AudioListener::Volume() { return World::Current().Get<AudioSystem>().listenerVolume; }
// Negative volumes become 0; there is no upper limit here.
void AudioListener::SetVolume(float volume) { World::Current().Get<AudioSystem>().listenerVolume = std::max(0.0f, volume); }
bool AudioListener::IsPaused() { return World::Current().Get<AudioSystem>().listenerPause; }
void AudioListener::SetPause(bool paused) { World::Current().Get<AudioSystem>().listenerPause = paused; }

void AudioListener::GetOutputData(float* samples, int n, int channel) {
    World::Current().Get<AudioSystem>().GetOutputData(samples, n, channel);
}

void AudioListener::OnEnable() { entity().world().Get<AudioSystem>().AddListener(*this); }
void AudioListener::OnDisable() {
    // Find may return null, and then there is nothing to unregister from.
    if (auto* sys = entity().world().Find<AudioSystem>()) sys->RemoveListener(*this);
}

}  // namespace engine
