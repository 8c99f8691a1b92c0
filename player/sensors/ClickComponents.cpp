/*
 * Turns pointer events on a clickable object into actions. A sensor's Start adds the matching
 * transmitter to the parent, whose own Start then looks back down for the sensor and makes the
 * collider a trigger. From then on each pointer event is checked against the sensor's flag and
 * broadcast under its "Event" name, which the action components answer. The flags start as false,
 * so no click action runs through a transmitter until detectMouseUp is set on the sensor.
 */
#include "player/sensors/ClickComponents.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"

namespace park {

REGISTER(ClickSensorCS);
REGISTER(ClickSensor);
REGISTER(ClickSensorTransmitCS);
REGISTER(ClickSensorTransmit);
REGISTER(ClickExitCS);
REGISTER(ClickExit);
REGISTER(ClickHideObjectCS);
REGISTER(ClickHideObject);
REGISTER(ClickLoadLevelCS);
REGISTER(ClickLoadLevel);
REGISTER(ClickOpenWebsiteCS);
REGISTER(ClickOpenWebsite);
REGISTER(ClickPlayAnimationCS);
REGISTER(ClickPlayAnimation);
REGISTER(ClickPlaySoundCS);
REGISTER(ClickPlaySound);
REGISTER(ClickShowObjectCS);
REGISTER(ClickShowObject);

namespace {
// The transmitter has to sit on the parent because that object carries the collider. Without a
// parent the error is logged and nothing is added, so the sensor passes on no events.
template <class Transmit>
void AddTransmitToParent(Behaviour& sensor) {
    Transform* parent = sensor.transform().Parent();
    if (!parent) {
        Log::Errorf("{} on '{}' needs a parent object with a collider to be clicked", sensor.Type().name,
                    sensor.entity().Path());
        return;
    }
    parent->entity().AddComponent<Transmit>();
}

template <class Sensor>
void WireTransmit(Behaviour& transmit, Ref<Sensor>& cs) {
    // Replaces whatever reference the scene data held with the sensor found below this object.
    cs = transmit.entity().template GetComponentInChildren<Sensor>();
    // A trigger no longer blocks movement but still takes the pointer.
    Ref<Collider> collider = transmit.template GetComponent<Collider>();
    // Used without a check, so the clickable object must have a collider by the time the
    // transmitter starts.
    collider->SetTrigger(true);
}

// Passes the event on only when the sensor asks for it; a broadcast without receiver is fine.
void Forward(Behaviour& transmit, bool detect, const char* message) {
    if (detect) transmit.entity().BroadcastMessage(message, {}, SendOptions::DontRequireReceiver);
}

void LoadSingle(const std::string& scene) { World::Current().Scenes().LoadScene(scene); }
}  // namespace

// --- sensors and transmitters ---------------------------------------------------------------

void ClickSensorCS::Start() { AddTransmitToParent<ClickSensorTransmitCS>(*this); }
void ClickSensor::Start() { AddTransmitToParent<ClickSensorTransmit>(*this); }

void ClickSensorTransmitCS::Start() { WireTransmit(*this, cs); }
// The flag is read at each event, so switching it on the sensor while running takes effect with
// the next one. These handlers rely on Start having set cs.
void ClickSensorTransmitCS::OnMouseDown() { Forward(*this, cs->detectMouseDown, "OnMouseDownEvent"); }
void ClickSensorTransmitCS::OnMouseUp() { Forward(*this, cs->detectMouseUp, "OnMouseUpEvent"); }
void ClickSensorTransmitCS::OnMouseDrag() { Forward(*this, cs->detectMouseDrag, "OnMouseDragEvent"); }
void ClickSensorTransmitCS::OnMouseEnter() { Forward(*this, cs->detectMouseEnter, "OnMouseEnterEvent"); }
void ClickSensorTransmitCS::OnMouseExit() { Forward(*this, cs->detectMouseExit, "OnMouseExitEvent"); }

void ClickSensorTransmit::Start() { WireTransmit(*this, cs); }
void ClickSensorTransmit::OnMouseDown() { Forward(*this, cs->detectMouseDown, "OnMouseDownEvent"); }
void ClickSensorTransmit::OnMouseUp() { Forward(*this, cs->detectMouseUp, "OnMouseUpEvent"); }
void ClickSensorTransmit::OnMouseDrag() { Forward(*this, cs->detectMouseDrag, "OnMouseDragEvent"); }
void ClickSensorTransmit::OnMouseEnter() { Forward(*this, cs->detectMouseEnter, "OnMouseEnterEvent"); }
void ClickSensorTransmit::OnMouseExit() { Forward(*this, cs->detectMouseExit, "OnMouseExitEvent"); }

// --- action components ------------------------------------------------------------------------

void ClickExitCS::OnMouseUpEvent() { Application::Quit(); }
void ClickExit::OnMouseUpEvent() { Application::Quit(); }

// The target is hidden at once; only the removal of this object waits.
Routine ClickHideObjectCS::OnMouseUpEvent() {
    objectToHide->SetActive(false);
    if (destroyMeAfterwards) {
        co_await Wait{2};
        Destroy(&entity());
    }
}

void ClickHideObject::OnMouseUpEvent() {
    objectToHide->SetActive(false);
    if (destroyMeAfterwards) Destroy(&entity());
}

Routine ClickLoadLevelCS::OnMouseUpEvent() {
    LoadSingle(sceneFileName);
    if (destroyMeAfterwards) {
        co_await Wait{2};
        Destroy(&entity());
    }
}

// Unlike the CS variant, removal is requested right after the load call, with no wait in between.
void ClickLoadLevel::OnMouseUpEvent() {
    LoadSingle(sceneFileName);
    if (destroyMeAfterwards) Destroy(&entity());
}

Routine ClickOpenWebsiteCS::OnMouseUpEvent() {
    OpenWebAddress(websiteURL);
    if (destroyMeAfterwards) {
        co_await Wait{2};
        Destroy(&entity());
    }
}

void ClickOpenWebsite::OnMouseUpEvent() {
    OpenWebAddress(websiteURL);
    if (destroyMeAfterwards) Destroy(&entity());
}

void ClickPlayAnimationCS::Start() {
    // The clip may already have started by itself before this Start, so it is stopped as well as
    // kept from starting automatically.
    animationToPlay->Stop();
    animationToPlay->playAutomatically = false;
}

Routine ClickPlayAnimationCS::OnMouseUpEvent() {
    animationToPlay->Play();
    if (destroyMeAfterwards) {
        // The wait is the clip's own length: a clip of 1.5 s removes the object 1.5 s after the
        // click. The clip is only needed here, when removal is asked for.
        co_await Wait{Need(animationToPlay->clip).length()};
        Destroy(&entity());
    }
}

// Does not stop the animation, so one already playing at this point runs on.
void ClickPlayAnimation::Start() { animationToPlay->playAutomatically = false; }

Routine ClickPlayAnimation::OnMouseUpEvent() {
    animationToPlay->Play();
    if (destroyMeAfterwards) {
        co_await Wait{Need(animationToPlay->clip).length()};
        Destroy(&entity());
    }
}

// Must come before the first click, since OnMouseUpEvent uses theAudio unchecked.
void ClickPlaySoundCS::Awake() { TakeOwnAudio(*this, theAudio, soundToPlay, true); }

Routine ClickPlaySoundCS::OnMouseUpEvent() {
    theAudio->Play();
    if (destroyMeAfterwards) {
        // Timed by soundToPlay rather than by the source, so it is soundToPlay that has to be set
        // for the removal.
        co_await Wait{Need(soundToPlay).length()};
        Destroy(&entity());
    }
}

void ClickPlaySound::Start() { TakeOwnAudio(*this, theAudio, soundToPlay, false); }

Routine ClickPlaySound::OnMouseUpEvent() {
    theAudio->Play();
    if (destroyMeAfterwards) {
        co_await Wait{Need(soundToPlay).length()};
        Destroy(&entity());
    }
}

void ClickShowObjectCS::Awake() {
    if (hideBeforeShow) objectToShow->SetActive(false);
}

void ClickShowObjectCS::OnMouseUpEvent() {
    objectToShow->SetActive(true);
    // No delay here, unlike ClickHideObjectCS, which removes itself 2 seconds later.
    if (destroyMeAfterwards) Destroy(&entity());
}

// Hides in Start, where ClickShowObjectCS does so in Awake.
void ClickShowObject::Start() {
    if (hideBeforeShow) objectToHide->SetActive(false);
}

void ClickShowObject::OnMouseUpEvent() {
    objectToHide->SetActive(true);
    if (destroyMeAfterwards) Destroy(&entity());
}

}  // namespace park
