#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

// Where the world is heard from. The volume and the pause are the current world's, for
// every source (sources may ignore either).
class AudioListener : public Behaviour {
public:
    static float Volume();
    static void SetVolume(float volume);
    static bool IsPaused();
    // Stops the mixer clock for every source that does not ignore the listener's pause.
    static void SetPause(bool paused);

    // The last n output samples of `channel` of the mix of every source.
    static void GetOutputData(float* samples, int n, int channel);
    static void GetOutputData(std::vector<float>& samples, int channel) {
        GetOutputData(samples.data(), int(samples.size()), channel);
    }

    void OnEnable();
    void OnDisable();

    REFLECT(AudioListener) {}
};

}  // namespace engine
