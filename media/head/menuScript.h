#pragma once
// The talking head's screen: the mouth opens with the loudness of what is playing, a menu of 27
// moods sets the face, a subtitle and a mumbled clip, "Demo" runs ten scripted lines over 21 s,
// and the background pulses once a second.
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"
#include "media/head/HeadScript.h"
#include "media/head/SubtitleScript.h"

namespace park {
using namespace engine;

class menuScript : public Behaviour {
public:
    static constexpr int SAMPLE_COUNT = 4096;
    static constexpr float MOUTH_ANIMATE_INTERVAL = 0.05f;
    static constexpr float DEMO_NOT_STARTED = -1;
    static constexpr float DEMO_SECONDS = 21;

    std::map<std::string, int> moodCurrentVariations;  // per mood key, the variation last played
    Vector3 cameraVector{0, 0, -10};                    // where the mumbles play
    float timeSinceLastMouthAnimate = 0;
    std::vector<float> samples = std::vector<float>(SAMPLE_COUNT, 0.0f);
    Ref<HeadScript> head;
    Ref<SubtitleScript> subtitle;
    int demoStepNo = -1;
    float demoStartTime = DEMO_NOT_STARTED;
    float lastPlayingVolume = 0;
    Ref<Entity> background;
    Vector3 backgroundInitialScale;

    void Awake();
    void Start();
    void Update();
    void OnGUI();

    float getCurrentPlayingVolume();
    void mumble(std::string mood);
    void updateForDemo();
    void updateBackground();

private:
    void FindParts();

public:

    REFLECT(menuScript) {
        c.FIELD(moodCurrentVariations)
            .FIELD(cameraVector)
            .FIELD(timeSinceLastMouthAnimate)
            .FIELD(head)
            .FIELD(subtitle)
            .FIELD(demoStepNo)
            .FIELD(demoStartTime)
            .FIELD(lastPlayingVolume)
            .FIELD(background)
            .FIELD(backgroundInitialScale)
            .OP(mumble)
            .OP(updateForDemo)
            .OP(updateBackground);
    }
};

}  // namespace park
