#pragma once
// Gaze buttons: a zapper on the crosshair casts a ray every frame; resting it on a zapper action
// fills that button's timer, and a full timer fires the button's message, toggles it between
// "off" and "on" and disarms it for a while.
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"

namespace park {
using namespace engine;

class ZUB_ZapperAction;

class ZUB_Zapper : public Behaviour {
public:
    Color colorOnHover = Color::White();
    float rayLength = 2;
    Color defaultColor = Color::White();
    RaycastHit hit;
    float timeOnButton = 0;
    bool onButton = false;
    Ref<Entity> currentGameObject;
    List<Ref<Entity>> zappedObjects;  // at most one: the latched target
    // The target's action, shared by every zapper: the last one to see a button decides.
    static Ref<ZUB_ZapperAction> za;
    Ref<SpriteRenderer> sr;
    bool usingSprites = true;

    void Start();
    void Update();
    void CastRay(Vector3 fwd);
    void DoHit(ZUB_ZapperAction& za);

    REFLECT(ZUB_Zapper) {
        c.FIELD(colorOnHover)
            .FIELD(rayLength)
            .FIELD(defaultColor)
            .FIELD(timeOnButton)
            .FIELD(onButton)
            .FIELD(currentGameObject)
            .FIELD(zappedObjects)
            .FIELD(usingSprites);
    }

private:
    void LeaveButtons();
    void SetSpriteColor(const Color& c);
};

class ZUB_ZapperAction : public Behaviour {
public:
    bool changeColorOnHover = false;
    bool changeColorOnActivate = false;
    Color newColorOnHover{0, 0, 0, 0};
    bool rotateObjectWithCamera = false;
    bool rotateTooltipAndTimerOnHover = false;
    Ref<Entity> tooltipGameObject;
    std::shared_ptr<Sprite> ReplacementSprite;
    bool oneTimeUse = false;
    bool resetOnActivate = false;
    float timeToActivate = 1;
    float timeToDeactivate = 1;
    float waitTime = 3;
    std::string CallFunctionOnActivate;
    Ref<Entity> GameObjectToActivate;
    std::string CallFunctionOnDeactivate;
    Ref<Entity> GameObjectToDeactivate;
    bool debugSendMessage = false;
    bool canActivate = true;
    bool isActivated = false;
    Color originalColor = Color::White();

    void Start();
    void Update();

    // Gaze rests on the button with `time` gathered.
    void ActivateTimer(ZUB_Zapper& zap, float time);
    // Gaze left the button or it fired.
    void resetBar(ZUB_Zapper& zap);
    void setupTimerBars();
    void scaleTimer(float time);
    Routine WaitToActivate(float waitTime);

    bool RequiresTimer() const { return requireTimer; }
    Entity* TimerObject() const { return timerObject.Get(); }

    REFLECT(ZUB_ZapperAction) {
        c.FIELD(changeColorOnHover)
            .FIELD(changeColorOnActivate)
            .FIELD(newColorOnHover)
            .FIELD(rotateObjectWithCamera)
            .FIELD(rotateTooltipAndTimerOnHover)
            .FIELD(tooltipGameObject)
            .FIELD(ReplacementSprite)
            .FIELD(oneTimeUse)
            .FIELD(resetOnActivate)
            .FIELD(timeToActivate)
            .FIELD(timeToDeactivate)
            .FIELD(waitTime)
            .FIELD(CallFunctionOnActivate)
            .FIELD(GameObjectToActivate)
            .FIELD(CallFunctionOnDeactivate)
            .FIELD(GameObjectToDeactivate)
            .FIELD(debugSendMessage)
            .FIELD(canActivate)
            .FIELD(isActivated)
            .FIELD(originalColor)
            .OP(setupTimerBars)
            .OP(WaitToActivate);
    }

private:
    float Threshold() const { return isActivated ? timeToDeactivate : timeToActivate; }
    void Tint(const Color& c);
    void Send(Entity& receiver, const std::string& message);
    bool Gone() const;

    bool usingSprites = true;
    bool tooltipOnHover = false;
    bool requireTimer = false;
    Ref<Entity> timerObject;
    Ref<Entity> timerObjectFill;
    Ref<SpriteRenderer> sr;
    std::shared_ptr<Sprite> DefaultSprite;
    Ref<Entity> cam;
};

}  // namespace park
