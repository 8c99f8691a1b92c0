#pragma once
// Whack-a-mole: a tap starts a timed game; waves of moles rise from their holes, stay up a
// moment and sink; a tap cast from the view's centre knocks down a mole that is above its rest,
// and the hammer strikes it with a puff, a sound and a camera shake.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace park {
using namespace engine;

class MoleController : public Behaviour {
public:
    enum class State { UNDER_GROUND = 0, UP = 1, ON_GROUND = 2, DOWN = 3 };
    static constexpr float TOP = -0.1f;     // world height of a risen mole
    static constexpr float BOTTOM = -1.65f;  // world height of a mole at rest

    float moveSpeed = 0.1f;  // world units per frame, not per second
    float waitTime = 1;      // seconds up
    float tmpTime = 0;
    State state = State::UNDER_GROUND;

    void Update();
    // A mole at rest starts rising; any other is left as it is.
    void Up();
    // Knocks a mole that is above its rest straight down; false for a mole at rest.
    bool Hit();

    REFLECT(MoleController) { c.FIELD(moveSpeed).FIELD(waitTime).FIELD(tmpTime).FIELD(state).OP(Up).OP(Hit); }

private:
    void SetHeight(float y);
    bool warnedSpeed_ = false;
};
const std::vector<std::pair<std::string, MoleController::State>>& EnumNames(MoleController::State);

class MoleManager : public Behaviour {
public:
    List<Ref<MoleController>> moles;
    bool generate = false;
    AnimationCurve maxMoles;  // moles per wave over the game's progress, 0 to 1

    void Start();
    void StartGenerate();
    void StopGenerate() { generate = false; }
    // One wave a second while `generate` holds; read only before each wait.
    Routine Generate();

    REFLECT(MoleManager) {
        c.FIELD(moles).FIELD(generate).FIELD(maxMoles).OP(StartGenerate).OP(StopGenerate).OP(Generate);
    }
};

class HummerController : public Behaviour {
public:
    Ref<Entity> particle;  // the hit effect's template
    std::shared_ptr<AudioClip> hitSE;
    Ref<AudioSource> audio;

    void Start();
    void Update();
    Routine Hit(Vector3 target);

    REFLECT(HummerController) { c.FIELD(particle).FIELD(hitSE).FIELD(audio); }
};

class GameManagerWack : public Behaviour {
public:
    enum class State { START = 0, PLAY = 1, GAMEOVER = 2 };
    static float time;  // the game's progress: elapsed time over the limit
    static constexpr float waitTime = 5;  // from game over to the reload

    float timeLimit = 30;
    Ref<Animator> anim;
    Ref<MoleManager> moleManager;
    Ref<Text> remainingTIme;
    Ref<AudioSource> audio;  // the game's music
    State state = State::START;
    float timer = 0;

    void Start();
    void Update();

    REFLECT(GameManagerWack) { c.FIELD(timeLimit).FIELD(state).FIELD(timer); }
};
const std::vector<std::pair<std::string, GameManagerWack::State>>& EnumNames(GameManagerWack::State);

class ScoreManagerWack : public Behaviour {
public:
    static int score;
    Ref<Text> text;

    void Awake();
    // The text follows the score only through here.
    static void Add(int points);

    REFLECT(ScoreManagerWack) {}

private:
    void Show();
    static Ref<ScoreManagerWack> shown;
};

class CameraControllerWack : public Behaviour {
public:
    static constexpr float MAGNITUDE = 0.4f;
    Vector3 defaultPos;

    void Start();
    // Seven frames up and down about the rest position; overlapping shakes each run their own.
    void Shake();

    REFLECT(CameraControllerWack) { c.FIELD(defaultPos).OP(Shake); }

private:
    Routine ShakeFrames();
};

}  // namespace park
