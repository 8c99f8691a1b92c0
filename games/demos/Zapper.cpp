/*
 * Two behaviours work as a pair: the zapper casts a ray along its forward axis each frame and adds
 * up the time spent on its latched button, and the button compares that time with its threshold,
 * fills its bar and fires. Control runs from the zapper's Update through CastRay and DoHit to
 * ActivateTimer, which starts WaitToActivate once enough time is gathered. Firing clears
 * canActivate, and the zapper reads that flag to let go of its latch until the routine arms the
 * button again. The gathered time lives in the zapper, but the button zeroes it in resetBar, both
 * on firing and when the gaze leaves.
 */
#include "games/demos/Zapper.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(ZUB_Zapper);
REGISTER(ZUB_ZapperAction);

Ref<ZUB_ZapperAction> ZUB_Zapper::za;

namespace {
constexpr int kIgnoreRaycast = 2;
constexpr const char* kBarNames[] = {"HorizontalFillBar", "HorizontalFillBarForMenu", "VerticalFillBar", "CircularFill"};

// The action of a latched entry, or null when the entry or its action is gone. A target hidden
// since it was latched (by its own message) would be timed through the button behind it and
// fire on an inactive object, so it counts as gone too.
ZUB_ZapperAction* ActionOf(const Ref<Entity>& e) {
    Entity* obj = e.Get();
    if (!obj || obj->IsDestroying() || !obj->ActiveInHierarchy()) return nullptr;
    return obj->GetComponent<ZUB_ZapperAction>();
}
}  // namespace

void ZUB_Zapper::Start() {
    sr = GetComponent<SpriteRenderer>();
    // With a sprite present, its own colour replaces whatever defaultColor the scene set, and that
    // is the colour restored when the gaze leaves.
    usingSprites = bool(sr);
    if (usingSprites) defaultColor = sr->color;
}

void ZUB_Zapper::Update() {
    CastRay(transform().Forward());
}

void ZUB_Zapper::SetSpriteColor(const Color& c) {
    if (usingSprites && sr) sr->color = c;
}

void ZUB_Zapper::LeaveButtons() {
    onButton = false;
    SetSpriteColor(defaultColor);
    // A button destroyed while latched (a pickup's own message) is not asked to reset.
    if (ZUB_ZapperAction* action = za.Get(); action && !action->IsDestroying()) action->resetBar(*this);
    // resetBar already zeroes this, but it is skipped when the action is gone, so the time is
    // cleared here as well.
    timeOnButton = 0;
    currentGameObject = nullptr;
    zappedObjects.clear();
}

// The button that gets the time is the latched one, not always the one under the ray. Sliding from
// button A straight onto button B keeps filling A; B can be latched only after a frame that hits
// no button, or after A has fired and is disarmed.
void ZUB_Zapper::CastRay(Vector3 dir) {
    // A latched target or shared action that no longer exists counts as a frame off buttons.
    if (!zappedObjects.empty() && (!ActionOf(zappedObjects.front()) || !za)) {
        // The frame ends here without a new ray, so another button can be latched on the next
        // frame at the earliest.
        LeaveButtons();
        return;
    }
    Entity* hitObject = nullptr;
    ZUB_ZapperAction* hitAction = nullptr;
    if (Physics::Raycast(transform().Position(), dir, hit, rayLength) && hit.collider) {
        hitObject = &hit.collider->entity();
        hitAction = hitObject->GetComponent<ZUB_ZapperAction>();
    }
    if (!hitAction) {
        // With nothing latched there is nothing to undo, so resetBar runs once per departure and
        // not on every idle frame.
        if (!zappedObjects.empty()) LeaveButtons();
        return;
    }
    onButton = true;
    currentGameObject = hitObject;
    if (zappedObjects.empty()) zappedObjects.push_back(hitObject);
    za = ActionOf(zappedObjects.front());
    ZUB_ZapperAction& action = *za;
    if (action.canActivate) SetSpriteColor(colorOnHover);
    DoHit(action);
}

// An armed button gets this frame's time added and passed on. A disarmed one drops the latch, so
// while the gaze rests on it each frame latches and releases it again, and timing restarts from
// zero once canActivate is back.
void ZUB_Zapper::DoHit(ZUB_ZapperAction& action) {
    if (action.canActivate) {
        Log::Info("GOOT TIMES");
        timeOnButton += Time::DeltaTime();
        action.ActivateTimer(*this, timeOnButton);
        return;
    }
    Log::Info("FARTING");
    SetSpriteColor(defaultColor);
    onButton = false;
    zappedObjects.clear();
}

void ZUB_ZapperAction::Start() {
    // The camera is looked up only if a follow flag is set at this point. A flag turned on later
    // finds cam empty, and Update then does nothing.
    if (rotateObjectWithCamera || rotateTooltipAndTimerOnHover) {
        cam = FindWithTag("MainCamera");
        if (!cam || !cam->ActiveInHierarchy()) Log::Warning("NO CAMERA WAS FOUND ON YOUR SCENE. DID YOU FORGET TO ADD A PLAYER PREFAB?");
    }
    // The zapper looks for the action on the very entity whose collider its ray hit, so the
    // collider has to sit on this object, not on a child.
    if (!GetComponent<Collider>()) {
        entity().AddComponent<BoxCollider>();
        Log::Warning(Name() + ": Did not detect Physics Collider. Adding box collider for you.");
    }
    sr = GetComponent<SpriteRenderer>();
    usingSprites = bool(sr);
    if (usingSprites) {
        DefaultSprite = sr->sprite;
        originalColor = sr->color;
    }
    setupTimerBars();
    if (tooltipGameObject) {
        tooltipGameObject->SetActive(false);
        tooltipOnHover = true;
    } else {
        tooltipOnHover = false;
    }
    canActivate = true;
    isActivated = false;
    if (usingSprites && (changeColorOnActivate || changeColorOnHover)) originalColor = sr->color;
}

void ZUB_ZapperAction::Update() {
    if (!rotateObjectWithCamera && !rotateTooltipAndTimerOnHover) return;
    Entity* camera = cam.Get();
    if (!camera) return;
    // Only the yaw is copied; pitch and roll stay as they were, so the target turns with the
    // camera without tipping.
    const float yToBe = camera->transform().EulerAngles().y;
    auto follow = [&](Transform& t) {
        Vector3 e = t.EulerAngles();
        t.SetEulerAngles({e.x, yToBe, e.z});
    };
    if (rotateObjectWithCamera) {
        follow(transform());
        // The timer bar is a child of this object and has already turned with it, so it needs no
        // turn of its own.
        return;
    }
    if (tooltipOnHover && tooltipGameObject) follow(tooltipGameObject->transform());
    if (requireTimer && timerObject) follow(timerObject->transform());
}

// Picks the timer bar among the named children. The second name is tried only when the first is
// missing, not when it is inactive; the third and fourth are tried when the choice so far is
// missing or inactive. The bar must be active to be chosen, and the last step hides it, so a
// repeat call passes over a bar that is still hidden.
void ZUB_ZapperAction::setupTimerBars() {
    auto active = [](Transform* t) { return t && t->entity().ActiveInHierarchy(); };
    Transform* barT = transform().Find(kBarNames[0]);
    if (!barT) barT = transform().Find(kBarNames[1]);
    if (!active(barT)) {
        barT = transform().Find(kBarNames[2]);
        if (!active(barT)) barT = transform().Find(kBarNames[3]);
        if (!active(barT)) barT = nullptr;
    }
    requireTimer = barT != nullptr;
    if (!barT) return;
    Entity* bar = &barT->entity();
    timerObject = bar;
    Transform* fillT = barT->Find("fill");
    Entity* fill = fillT ? &fillT->entity() : nullptr;
    timerObjectFill = fill;
    // The circular bar is drawn through a material cutoff, while the others stretch their fill
    // along x from a scale of 0. scaleTimer makes the same split by name.
    if (fill && bar->name == kBarNames[3]) {
        if (Renderer* r = fill->GetComponent<Renderer>()) r->GetMaterial()->SetFloat("_Cutoff", 0);
    } else if (fill) {
        fill->transform().SetLocalScale({0, 1, 1});
    }
    bar->SetActive(false);
}

void ZUB_ZapperAction::Tint(const Color& c) {
    if (usingSprites && sr) sr->color = c;
}

// Called on each frame of gaze while the button is armed. The threshold holds even without a bar,
// since requireTimer governs only what is shown.
void ZUB_ZapperAction::ActivateTimer(ZUB_Zapper& zap, float time) {
    if (changeColorOnHover) Tint(newColorOnHover);
    if (!canActivate) return;
    // The bar has to be shown before scaleTimer runs, because that skips a bar that is not active.
    if (requireTimer && timerObject) timerObject->SetActive(true);
    if (tooltipOnHover && tooltipGameObject) tooltipGameObject->SetActive(true);
    if (requireTimer) scaleTimer(time);
    // A threshold of 0 or less fires at once, with the bar shown full.
    if (time < Threshold() && Threshold() > 0) return;
    // The bar is reset while isActivated still holds the old state, and the routine changes state
    // and tint afterwards. canActivate is cleared before the routine starts, because the routine
    // is what sets it again.
    resetBar(zap);
    canActivate = false;
    StartRoutine(WaitToActivate(waitTime), "WaitToActivate");
}

void ZUB_ZapperAction::scaleTimer(float time) {
    if (!requireTimer) return;
    Entity* bar = timerObject.Get();
    Entity* fill = timerObjectFill.Get();
    if (!bar || !fill || !bar->ActiveInHierarchy()) return;
    // With 0.5 gathered of a threshold of 2, t is 0.25: a straight bar gets an x scale of 0.25,
    // the circular one a cutoff of 0.75.
    float t = Threshold() > 0 ? time / Threshold() : 1.0f;
    if (bar->name == kBarNames[3]) {
        if (Renderer* r = fill->GetComponent<Renderer>()) r->GetMaterial()->SetFloat("_Cutoff", 1 - t);
    } else {
        fill->transform().SetLocalScale({t, 1, 1});
    }
}

void ZUB_ZapperAction::resetBar(ZUB_Zapper& zap) {
    // A button that is on and colours itself when activated keeps that colour after the gaze
    // leaves; otherwise the starting colour returns.
    if (changeColorOnHover || changeColorOnActivate) Tint(isActivated && changeColorOnActivate ? newColorOnHover : originalColor);
    if (tooltipOnHover && tooltipGameObject) tooltipGameObject->SetActive(false);
    if (timerObject) timerObject->SetActive(false);
    zap.timeOnButton = 0;
}

bool ZUB_ZapperAction::Gone() const { return IsDestroying() || entity().IsDestroying(); }

void ZUB_ZapperAction::Send(Entity& receiver, const std::string& message) {
    receiver.SendMessage(message, {}, debugSendMessage ? SendOptions::RequireReceiver : SendOptions::DontRequireReceiver);
}

// Sends the message for the current state, flips the state, then waits before arming the button
// again. isActivated keeps its old value until after the messages, so the first block serves a
// button going on and the second one going off.
Routine ZUB_ZapperAction::WaitToActivate(float wait) {
    // A receiver may destroy this button (a pickup): from then on the firing step ends quietly.
    ObjectHandle self = Handle();
    // The handle is asked first, so Gone() is not called on an object that no longer exists.
    auto gone = [&] { return !self.Get() || Gone(); };
    const std::string name = Name();
    if (!isActivated) {
        if (!CallFunctionOnActivate.empty() && GameObjectToActivate) {
            Send(*GameObjectToActivate, CallFunctionOnActivate);
            if (gone()) co_return;
            // Only a button whose message was sent changes layer; in the branches that just warn,
            // a one-time button keeps its own.
            if (oneTimeUse) entity().SetLayer(kIgnoreRaycast);
        } else if (!CallFunctionOnActivate.empty()) {
            Log::Warning("You have entered a function to call on " + name +
                         " but forgot to set the game object that the function resides. Drag your game object with "
                         "the correct function into the Game Object to Activate slot.");
        } else {
            Log::Warning("This object, " + name +
                         ", does not have a function or game object attached to it and therefore will do nothing. "
                         "Consider adding a function call and game object.");
        }
    }
    // One-time and self-resetting buttons send no message for going off. Without a receiver of its
    // own, that message goes to the activation's receiver.
    if (isActivated && !CallFunctionOnDeactivate.empty() && !oneTimeUse && !resetOnActivate) {
        if (GameObjectToDeactivate) {
            Send(*GameObjectToDeactivate, CallFunctionOnDeactivate);
        } else if (!CallFunctionOnActivate.empty() && GameObjectToActivate) {
            Send(*GameObjectToActivate, CallFunctionOnDeactivate);
        } else {
            // Also when only the activation's name is set: there is no receiver to fall back to.
            Log::Warning("This object, " + name +
                         ", is Active, but you forgot to set the game object that the function resides. Drag your "
                         "game object with the correct function into the Game Object to Deactivate slot.");
        }
        if (gone()) co_return;
    }
    // With resetOnActivate the state ends at off after each firing, so the next one sends the
    // activation message again instead of alternating.
    if (isActivated || resetOnActivate) {
        isActivated = false;
        if (changeColorOnActivate || changeColorOnHover) Tint(originalColor);
    } else {
        isActivated = true;
        if (changeColorOnActivate) Tint(newColorOnHover);
    }
    if (usingSprites && sr) {
        if (ReplacementSprite && isActivated) sr->sprite = ReplacementSprite;
        else if (DefaultSprite && !isActivated) sr->sprite = DefaultSprite;
    }
    // A self-resetting button hidden by its own message is armed at once and skips the wait, so it
    // is ready when shown again.
    if (resetOnActivate && !entity().ActiveInHierarchy()) {
        canActivate = true;
        co_return;
    }
    co_await Wait(wait);
    canActivate = true;
}

}  // namespace park
