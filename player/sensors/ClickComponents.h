#pragma once
// Ready-made click components. A sensor on a child of the clickable object decides which pointer
// events its transmitter passes on; the transmitter broadcasts them down the clickable object, and
// the action components there act on "OnMouseUpEvent". Two parallel sets exist, the "CS" set and
// the other; each pairs only with its own sensor and transmitter.
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include "player/sensors/SensorSupport.h"

namespace park {
using namespace engine;

// --- sensors and transmitters ---------------------------------------------------------------

class ClickSensorCS : public Behaviour {
public:
    bool detectMouseDown = false;
    bool detectMouseUp = false;
    bool detectMouseDrag = false;
    bool detectMouseEnter = false;
    bool detectMouseExit = false;

    void Start();
    // The broadcasts reach the sensor too; it has nothing to do with them.
    void OnMouseDownEvent() {}
    void OnMouseUpEvent() {}
    void OnMouseDragEvent() {}
    void OnMouseEnterEvent() {}
    void OnMouseExitEvent() {}

    REFLECT(ClickSensorCS) {
        c.FIELD(detectMouseDown).FIELD(detectMouseUp).FIELD(detectMouseDrag).FIELD(detectMouseEnter)
            .FIELD(detectMouseExit);
        c.OP(OnMouseDownEvent).OP(OnMouseUpEvent).OP(OnMouseDragEvent).OP(OnMouseEnterEvent).OP(OnMouseExitEvent);
    }
};

class ClickSensor : public Behaviour {
public:
    bool detectMouseDown = false;
    bool detectMouseUp = false;
    bool detectMouseDrag = false;
    bool detectMouseEnter = false;
    bool detectMouseExit = false;

    void Start();
    void OnMouseDownEvent() {}
    void OnMouseUpEvent() {}
    void OnMouseDragEvent() {}
    void OnMouseEnterEvent() {}
    void OnMouseExitEvent() {}

    REFLECT(ClickSensor) {
        c.FIELD(detectMouseDown).FIELD(detectMouseUp).FIELD(detectMouseDrag).FIELD(detectMouseEnter)
            .FIELD(detectMouseExit);
        c.OP(OnMouseDownEvent).OP(OnMouseUpEvent).OP(OnMouseDragEvent).OP(OnMouseEnterEvent).OP(OnMouseExitEvent);
    }
};

class ClickSensorTransmitCS : public Behaviour {
public:
    Ref<ClickSensorCS> cs;

    void Start();
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseDrag();
    void OnMouseEnter();
    void OnMouseExit();

    REFLECT(ClickSensorTransmitCS) { c.FIELD(cs); }
};

class ClickSensorTransmit : public Behaviour {
public:
    Ref<ClickSensor> cs;

    void Start();
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseDrag();
    void OnMouseEnter();
    void OnMouseExit();

    REFLECT(ClickSensorTransmit) { c.FIELD(cs); }
};

// --- action components ------------------------------------------------------------------------

class ClickExitCS : public Behaviour {
public:
    void OnMouseUpEvent();
    REFLECT(ClickExitCS) { c.OP(OnMouseUpEvent); }
};

class ClickExit : public Behaviour {
public:
    void OnMouseUpEvent();
    REFLECT(ClickExit) { c.OP(OnMouseUpEvent); }
};

// Removes its own object 2 seconds after acting when asked to.
class ClickHideObjectCS : public Behaviour {
public:
    Ref<Entity> objectToHide;
    bool destroyMeAfterwards = false;
    Routine OnMouseUpEvent();
    REFLECT(ClickHideObjectCS) { c.FIELD(objectToHide).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

// Removes its own object in the same frame when asked to.
class ClickHideObject : public Behaviour {
public:
    Ref<Entity> objectToHide;
    bool destroyMeAfterwards = false;
    void OnMouseUpEvent();
    REFLECT(ClickHideObject) { c.FIELD(objectToHide).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

class ClickLoadLevelCS : public Behaviour {
public:
    std::string sceneFileName = "Level2";
    bool destroyMeAfterwards = false;
    Routine OnMouseUpEvent();
    REFLECT(ClickLoadLevelCS) { c.FIELD(sceneFileName).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

class ClickLoadLevel : public Behaviour {
public:
    std::string sceneFileName = "Level2";
    bool destroyMeAfterwards = false;
    void OnMouseUpEvent();
    REFLECT(ClickLoadLevel) { c.FIELD(sceneFileName).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

// Completes an address without a scheme with "http://" and keeps the completed one.
class ClickOpenWebsiteCS : public Behaviour {
public:
    std::string websiteURL = kDefaultWebsiteURL;
    bool destroyMeAfterwards = false;
    Routine OnMouseUpEvent();
    REFLECT(ClickOpenWebsiteCS) { c.FIELD(websiteURL).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

class ClickOpenWebsite : public Behaviour {
public:
    std::string websiteURL = kDefaultWebsiteURL;
    bool destroyMeAfterwards = false;
    void OnMouseUpEvent();
    REFLECT(ClickOpenWebsite) { c.FIELD(websiteURL).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

// Plays the default clip; removes its own object once the clip has played when asked to.
class ClickPlayAnimationCS : public Behaviour {
public:
    Ref<Animation> animationToPlay;
    bool destroyMeAfterwards = false;
    void Start();
    Routine OnMouseUpEvent();
    REFLECT(ClickPlayAnimationCS) { c.FIELD(animationToPlay).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

class ClickPlayAnimation : public Behaviour {
public:
    Ref<Animation> animationToPlay;
    bool destroyMeAfterwards = false;
    void Start();
    Routine OnMouseUpEvent();
    REFLECT(ClickPlayAnimation) { c.FIELD(animationToPlay).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

// Plays the source of its own object, which it gives `soundToPlay` at set-up.
class ClickPlaySoundCS : public Behaviour {
public:
    std::shared_ptr<AudioClip> soundToPlay;
    Ref<AudioSource> theAudio;
    bool destroyMeAfterwards = false;
    void Awake();
    Routine OnMouseUpEvent();
    REFLECT(ClickPlaySoundCS) {
        c.FIELD(soundToPlay).FIELD(theAudio).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent);
    }
};

class ClickPlaySound : public Behaviour {
public:
    std::shared_ptr<AudioClip> soundToPlay;
    Ref<AudioSource> theAudio;
    bool destroyMeAfterwards = false;
    void Start();
    Routine OnMouseUpEvent();
    REFLECT(ClickPlaySound) { c.FIELD(soundToPlay).FIELD(theAudio).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent); }
};

class ClickShowObjectCS : public Behaviour {
public:
    Ref<Entity> objectToShow;
    bool hideBeforeShow = false;
    bool destroyMeAfterwards = false;
    void Awake();
    void OnMouseUpEvent();
    REFLECT(ClickShowObjectCS) {
        c.FIELD(objectToShow).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent);
    }
};

// Its `objectToHide` is the object it shows; hidden at start unless told otherwise.
class ClickShowObject : public Behaviour {
public:
    Ref<Entity> objectToHide;
    bool hideBeforeShow = true;
    bool destroyMeAfterwards = false;
    void Start();
    void OnMouseUpEvent();
    REFLECT(ClickShowObject) {
        c.FIELD(objectToHide).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards).OP(OnMouseUpEvent);
    }
};

}  // namespace park
