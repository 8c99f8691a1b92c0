#pragma once
// The archery range: an arrow taken from the quiver glides onto the bow; a press of the viewer's
// button draws it (it swings with a sine of time), a second looses it at a speed set by the swing
// at that instant, and it sticks in walls and the target, whose rings score. With the quiver
// empty the user walks forward and the range starts over. Also the range's small props: runes
// that reveal a door, a secret marker, exploding arrows and a keyboard restart.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/HeadsetViewer.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace park {
using namespace engine;

class BowAndArrow : public Behaviour {
public:
    static constexpr float kPressGap = 0.3f;  // presses closer than this count once

    int state = 0;  // 0 idle, 1 drawing, 2 release asked: counts the viewer's presses
    Ref<HeadsetViewer> CardB;  // its first child is the head; the walk moves it
    float arrowSpeed = 10;     // world units per second at full release
    Ref<Transform> arrowStart;
    // The string (`LineRendString`, of the world's decoration), reached through its fields by name.
    Ref<Behaviour> stringScript;
    Ref<Transform> arrowT;  // the nocked arrow
    float lastTrigger = 0;
    bool walk = false;
    float speed = 0.05f;  // world units per physics step

    void FixedUpdate();
    void moveArrow();
    void throwArrow();
    void freeString();

    REFLECT(BowAndArrow) {
        c.FIELD(state).FIELD(CardB).FIELD(arrowSpeed).FIELD(arrowStart).FIELD(stringScript).FIELD(arrowT)
            .FIELD(lastTrigger).FIELD(walk).FIELD(speed).OP(moveArrow).OP(throwArrow).OP(freeString);
    }
};

class PickArrow : public Behaviour {
public:
    Ref<Canvas> cv;  // the quiver's label; its first child carries the text
    Ref<BowAndArrow> BowScript;
    Ref<Behaviour> lineString;  // the bow's `LineRendString`
    Ref<Transform> refT;
    Ref<Transform> arrow;
    bool lerpMot = true;
    bool callRestart = false;

    void FixedUpdate();
    void pickArrow();
    void ShowCanvas();
    void HideCanvas();
    void stopLerp() { lerpMot = false; }
    void restartLevel();

    REFLECT(PickArrow) {
        c.FIELD(cv).FIELD(BowScript).FIELD(lineString).FIELD(refT).FIELD(arrow).FIELD(lerpMot).FIELD(callRestart)
            .OP(pickArrow).OP(ShowCanvas).OP(HideCanvas).OP(stopLerp).OP(restartLevel);
    }
};

class ScoreManager_ARR : public Behaviour {
public:
    int score = 0;
    Ref<Text> scoreText;
    List<float> r;  // ring radii, innermost first; ring i scores 10 - i

    // The points of a hit at distance d from the centre: 0 beyond the last ring.
    int PointsAt(float d) const;
    void updateScore(int sc);

    REFLECT(ScoreManager_ARR) { c.FIELD(score).FIELD(scoreText).FIELD(r).OP(updateScore); }
};

class ArrowMovement : public Behaviour {
public:
    Ref<Rigidbody> thisRB;
    Ref<ScoreManager_ARR> scoremg;

    void Start();
    void OnCollisionEnter(Collision& col);

    REFLECT(ArrowMovement) {}
};

class RuneManager : public Behaviour {
public:
    static float Counter;  // lit runes, over the whole run
    float EndCounter = 5;
    Ref<Entity> ActivateObject;

    void Start();
    // Counter changed: each manager whose count is reached shows its object.
    static void Counted();

    REFLECT(RuneManager) { c.FIELD(EndCounter).FIELD(ActivateObject); }

private:
    void Check();
};

class RuneActivator : public Behaviour {
public:
    void OnEnable();
    REFLECT(RuneActivator) {}
};

class Secret_Found : public Behaviour {
public:
    void Start();
    REFLECT(Secret_Found) {}
};

class ArrowsController : public Behaviour {
public:
    Ref<Animator> animator;
    float AnimationTime = 0;  // the "Explode" clip's length
    bool isRunning = false;

    void Start();
    void Update();

    REFLECT(ArrowsController) { c.FIELD(AnimationTime).FIELD(isRunning); }

private:
    Routine Explode();
};

class NewArrows : public Behaviour {
public:
    void Update();
    REFLECT(NewArrows) {}
};

}  // namespace park
