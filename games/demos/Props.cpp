/*
 * Turns button messages into prop behaviour. The keypad, lever and door handlers record what is
 * wanted, and Update carries it out on later frames: the keypad notices a full code, while the
 * lever and door blend towards a stored end from a stored start time. The lamps change at once
 * inside the message, and a taken pickup comes back through a timed routine if it may. The lever
 * reports with FlippedDown and FlippedUp, the names the light switch answers to.
 */
#include "games/demos/Props.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Register.h"
#include "games/demos/Zapper.h"

namespace park {

REGISTER(ZUB_KeypadExample);
REGISTER(ZUB_Lever);
REGISTER(ZUB_LightSwitchDemo);
REGISTER(ZUB_SlidingDoor);
REGISTER(ZUB_PickupObject);

namespace {
constexpr const char* kKeysPath = "KeypadGroupExample/KEYS";
constexpr float kLit = 1, kDimmed = 0.05f;
}  // namespace

void ZUB_KeypadExample::Start() {
    keyIndex = 0;
    // The blocks also bound the code through Length(): with 3 blocks and the code 3 1 4 1 5,
    // entering 3 1 4 completes it.
    maxKey = emptyKeyAnswerBlocks.Count();
    correctAnswer.clear();
    for (int digit : kCode) correctAnswer.push_back(digit);
    currentAnswer.clear();
    toggleWindowScript = GetComponent<ZUB_HideShowWindow>();
    if (KeyedAnswerSprites.Count() < 10)
        Log::Warningf("ZUB_KeypadExample on '{}': {} digit sprites for ten digits; digits without one are not shown",
                      entity().Path(), KeyedAnswerSprites.Count());
    if (maxKey == 0) Log::Warningf("ZUB_KeypadExample on '{}': no answer blocks; no code can be entered", entity().Path());
    if (Entity* keys = Find(kKeysPath)) {
        for (Transform* t : keys->transform().Children())
            if (!t->entity().GetComponent<ZUB_ZapperAction>())
                Log::Warningf("ZUB_KeypadExample on '{}': key '{}' has no ZUB_ZapperAction; it is not re-armed",
                              entity().Path(), t->entity().Path());
    } else {
        Log::Warningf("ZUB_KeypadExample on '{}': no active \"{}\"; no key is re-armed", entity().Path(), kKeysPath);
    }
}

bool ZUB_KeypadExample::compareKeys(int key) {
    return keyIndex < correctAnswer.Count() && key == correctAnswer[keyIndex];
}

// A wrong digit is dropped without undoing earlier ones: 3, 9, 1 leaves keyIndex at 2.
void ZUB_KeypadExample::handleKey(int pressedKey) {
    // A complete code waits for the next frame's reset, which does not come while the keypad is
    // hidden; further digits are ignored until then.
    if (keyIndex >= Length() || !compareKeys(pressedKey)) return;
    sr = emptyKeyAnswerBlocks[keyIndex]->GetComponent<SpriteRenderer>();
    if (pressedKey < KeyedAnswerSprites.Count() && sr) sr->sprite = KeyedAnswerSprites[pressedKey];
    // Must grow in step with keyIndex: Update judges completion by this list, handleKey by the
    // index.
    currentAnswer.push_back(pressedKey);
    keyIndex += 1;
}

void ZUB_KeypadExample::Update() {
    // Without the first test, a keypad with no blocks would count as cracked on each frame, since
    // 0 entered digits reach a length of 0.
    if (Length() == 0 || currentAnswer.Count() < Length()) return;
    Log::Info("YOU CRACKED THE CODE YOU SMARTY PANTS!");
    currentAnswer.clear();
    keyIndex = 0;
    for (Ref<Entity>& block : emptyKeyAnswerBlocks)
        if (auto* r = block ? block->GetComponent<SpriteRenderer>() : nullptr) r->sprite = emptyAnswerBlock;
    // Comes before the window toggles, because the keys are looked up again by path and Find would
    // miss any the toggle made inactive.
    hardResetButtons();
    toggleWindowScript->doWindow();
}

void ZUB_KeypadExample::hardResetButtons() {
    Entity* keys = Find(kKeysPath);
    if (!keys) return;
    for (Transform* t : keys->transform().Children())
        if (auto* action = t->entity().GetComponent<ZUB_ZapperAction>()) {
            action->canActivate = true;
            action->isActivated = false;
        }
}

void ZUB_Lever::Begin(float amount) {
    canFlip = true;
    isFlipping = true;
    startTime = Time::SinceStart();
    journeylength = 90;
    Vector3 e = transform().EulerAngles();
    // Measured from the angle at the time of the message, and it may leave [0, 360): from z 300,
    // an amount of 90 gives 390.
    endRot = {e.x, e.y, e.z + amount};
}

void ZUB_Lever::Update() {
    if (canFlip && isFlipping) Swing(positionUp);
}

void ZUB_Lever::Swing(bool down) {
    // Serves as the share of the remaining turn covered this frame, since the blend below starts
    // from the current angles. At leverSpeed 1 it is 1/90 after one second.
    float t = journeylength > 0 ? (Time::SinceStart() - startTime) * leverSpeed / journeylength : 1.0f;
    Vector3 e = transform().EulerAngles();
    // By the shorter way round: an end angle past 360 (or below 0) is reached through the wrap.
    transform().SetEulerAngles({Mathf::LerpAngle(e.x, endRot.x, t), Mathf::LerpAngle(e.y, endRot.y, t),
                                Mathf::LerpAngle(e.z, endRot.z, t)});
    // The signed angle left, since the read-back angle never reaches an end outside [0, 360).
    double left = Mathf::DeltaAngle(transform().EulerAngles().z, endRot.z);
    // With a positive rotationAmount, a down swing raises z and an up swing lowers it, so `left`
    // nears 0 from opposite sides. Heading for 390, a read-back of 350 leaves 40 and the swing
    // goes on.
    if (down ? left > 0.1 : left < -0.1) return;
    canFlip = true;
    // Cleared before the message goes out, so a swing begun by the receiver in answer is not
    // cancelled here.
    isFlipping = false;
    positionUp = !down;
    Entity* receiver = (down ? callbackOnFlipDown : callbackOnFlipUp).Get();
    if (receiver) receiver->SendMessage(down ? "FlippedDown" : "FlippedUp", {}, SendOptions::RequireReceiver);
}

void ZUB_LightSwitchDemo::FlippedDown() {
    for (Ref<Light>& ref : LightArray) {
        Light& light = *ref;
        // Exactly lit lamps are dimmed; others only if isOn is still true on reaching them. With
        // isOn false, intensities 1, 0.5, 1 become 0.05, 0.5, 0.05.
        if (light.intensity == kLit) isOn = true;
        if (isOn) {
            light.intensity = kDimmed;
            isOn = false;
        }
    }
}

void ZUB_LightSwitchDemo::FlippedUp() {
    for (Ref<Light>& ref : LightArray) {
        Light& light = *ref;
        // The exact comparison holds because FlippedDown stored this same constant. A lamp at
        // another level is lit only if isOn is false on reaching it.
        if (light.intensity == kDimmed) isOn = false;
        if (!isOn) {
            light.intensity = kLit;
            isOn = true;
        }
    }
}

void ZUB_SlidingDoor::Start() {
    startPos = transform().Position();
    endPos = {startPos.x, startPos.y - moveDistance, startPos.z};
}

void ZUB_SlidingDoor::OpenDoor() {
    canOpen = true;
    canClose = false;
    isOpening = true;
    isClosing = false;
    startTime = Time::SinceStart();
    journeylength = Vector3::Distance(transform().Position(), endPos);
}

void ZUB_SlidingDoor::CloseDoor() {
    canOpen = false;
    canClose = true;
    isOpening = false;
    isClosing = true;
    startTime = Time::SinceStart();
    journeylength = Vector3::Distance(transform().Position(), startPos);
}

bool ZUB_SlidingDoor::Step(const Vector3& target) {
    // A slide of no length (a door already there, or a distance of 0) ends at once.
    float t = journeylength > 0 ? (Time::SinceStart() - startTime) * openSpeed / journeylength : 1.0f;
    // Starts from the current position with a growing t, so the door covers an increasing share of
    // what is left rather than moving at an even speed.
    Vector3 next = Vector3::Lerp(transform().Position(), target, t);
    if (!Vector3::Approximately(next, target)) {
        transform().SetPosition(next);
        return false;
    }
    transform().SetPosition(target);
    return true;
}

void ZUB_SlidingDoor::Update() {
    if (isOpening && canOpen && !isOpen) {
        if (!Step(endPos)) return;
        isOpen = true;
        isClosed = false;
        canOpen = false;
        canClose = true;
    } else if (isClosing && canClose && !isClosed) {
        if (!Step(startPos)) return;
        isClosed = true;
        isOpen = false;
        canOpen = true;
        canClose = false;
    } else {
        return;
    }
    // Reached only on arrival; clearing both requests sends later frames to the early return until
    // the next message.
    isOpening = false;
    isClosing = false;
}

void ZUB_PickupObject::Start() { ogPos = transform().Position(); }

void ZUB_PickupObject::Take(const char* line) {
    Log::Info(line);
    // Moved out of the way rather than deactivated, as the Respawn routine is started on this same
    // object.
    transform().SetPosition(transform().Position() + Vector3(0, 1000, 0));
    if (respawnMe) StartRoutine(Respawn(), "Respawn");
    else Destroy(&entity());
}

Routine ZUB_PickupObject::Respawn() {
    co_await Wait(respawnTime);
    // An absolute position, so a pickup raised more than once still returns to its place.
    transform().SetPosition(ogPos);
}

}  // namespace park
