/*
 * Runs a round of whack-a-mole as a small state machine that starts and stops the waves and ends
 * by reloading the scene. The parts meet through statics: GameManagerWack publishes its progress
 * in `time`, from which MoleManager sizes each wave, and the hammer adds to ScoreManagerWack's
 * score. Each mole runs its own cycle of rising, waiting and sinking, and the manager merely asks
 * it to start. Statics outlive the reload, so the score is zeroed in Awake and `time` is rewritten
 * once play begins.
 */
#include "games/demos/WhackAMole.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"

namespace park {

REGISTER(MoleController);
REGISTER(MoleManager);
REGISTER(HummerController);
REGISTER(GameManagerWack);
REGISTER(ScoreManagerWack);
REGISTER(CameraControllerWack);

float GameManagerWack::time = 0;
int ScoreManagerWack::score = 0;
Ref<ScoreManagerWack> ScoreManagerWack::shown;

// The unnamed parameter only selects the overload. The table is built on first call and lives
// until the program ends, so the returned reference stays valid.
const std::vector<std::pair<std::string, MoleController::State>>& EnumNames(MoleController::State) {
    using S = MoleController::State;
    static const std::vector<std::pair<std::string, S>> n = {
        {"UNDER_GROUND", S::UNDER_GROUND}, {"UP", S::UP}, {"ON_GROUND", S::ON_GROUND}, {"DOWN", S::DOWN}};
    return n;
}

const std::vector<std::pair<std::string, GameManagerWack::State>>& EnumNames(GameManagerWack::State) {
    using S = GameManagerWack::State;
    static const std::vector<std::pair<std::string, S>> n = {{"START", S::START}, {"PLAY", S::PLAY}, {"GAMEOVER", S::GAMEOVER}};
    return n;
}

namespace {
bool Tapped() { return Input::GetMouseButtonDown(0); }
}  // namespace

// --- moles ------------------------------------------------------------------------------------

void MoleController::SetHeight(float y) {
    Vector3 p = transform().Position();
    p.y = y;
    transform().SetPosition(p);
}

void MoleController::Update() {
    switch (state) {
        case State::UP:
            // A fixed step per frame, so speed follows the frame rate. With the default 0.1 and an
            // unscaled, upright mole, the climb from -1.65 passes -0.1 on the 16th frame and is
            // then set back to exactly TOP.
            transform().Translate(Vector3(0, moveSpeed, 0), Space::Self);
            if (transform().Position().y > TOP) {
                SetHeight(TOP);
                // Restarted on each arrival, as the previous stay leaves its count behind.
                tmpTime = 0;
                state = State::ON_GROUND;
            }
            break;
        case State::ON_GROUND:
            tmpTime += Time::DeltaTime();
            if (tmpTime > waitTime) state = State::DOWN;
            break;
        case State::DOWN:
            transform().Translate(Vector3(0, -moveSpeed, 0), Space::Self);
            if (transform().Position().y < BOTTOM) {
                SetHeight(BOTTOM);
                state = State::UNDER_GROUND;
            }
            break;
        case State::UNDER_GROUND:
            break;
    }
}

void MoleController::Up() {
    if (state != State::UNDER_GROUND) return;
    // A mole that cannot move would rise for good and never come back down.
    if (!(moveSpeed > 0)) {
        if (!warnedSpeed_) Log::Warningf("'{}': moveSpeed {} is not above 0; the mole stays at rest", entity().Path(), moveSpeed);
        warnedSpeed_ = true;
        return;
    }
    state = State::UP;
}

bool MoleController::Hit() {
    // A mole already knocked down gives false, so a second tap on it earns nothing.
    if (state == State::UNDER_GROUND) return false;
    SetHeight(BOTTOM);
    state = State::UNDER_GROUND;
    return true;
}

// --- waves ------------------------------------------------------------------------------------

void MoleManager::Start() {
    moles.clear();
    // Gathered once; moles created later take no part in the waves.
    for (Entity* e : FindEntitiesWithTag("Mole"))
        if (MoleController* m = e->GetComponent<MoleController>()) moles.push_back(m);
    if (moles.empty()) Log::Warningf("'{}': no mole (an object tagged \"Mole\" with a MoleController); the waves raise none", entity().Path());
}

void MoleManager::StartGenerate() { StartRoutine("Generate"); }

Routine MoleManager::Generate() {
    generate = true;
    // Stopping does not cut a wave short: if `generate` falls during the one-second wait, that
    // wave still rises in full before the loop ends.
    while (generate) {
        co_await Wait(1);
        int n = moles.Count();
        // Truncated, so 2.9 gives 2 moles. The curve is read after the wait, by which time the
        // game's Update has replaced any value left from the previous round.
        int maxNum = int(maxMoles.Evaluate(GameManagerWack::time));
        // With no moles the loop is skipped and Range is never asked for an empty span; the wait
        // above still paces the outer loop.
        for (int i = 0; n > 0 && i < maxNum; ++i) {
            // The same mole may be drawn twice, and Up ignores one already out, so a wave can
            // raise fewer than maxNum.
            if (MoleController* m = moles[size_t(Random::Range(0, n))].Get()) m->Up();
            // Spaces out the moles and lengthens the cycle: a wave of 3 takes 1 + 3 * 0.3 = 1.9
            // seconds.
            co_await Wait(0.3f);
        }
    }
}

// --- the hammer -------------------------------------------------------------------------------

void HummerController::Start() { audio = GetComponent<AudioSource>(); }

void HummerController::Update() {
    if (!Tapped()) return;
    Camera* cam = Camera::Main();
    if (!cam) throw MissingReferenceError("there is no camera tagged \"MainCamera\"");
    RaycastHit hit;
    // Aims along the camera's forward axis; where the screen was tapped plays no part. The reach
    // is 100 units.
    if (!Physics::Raycast(cam->transform().Position(), cam->transform().Forward(), hit, 100)) return;
    MoleController* mole = hit.collider ? hit.collider->entity().GetComponent<MoleController>() : nullptr;
    // Hit both tests and lowers the mole, so it must run once per tap and before the points are
    // given.
    if (!mole || !mole->Hit()) return;
    StartRoutine(Hit(mole->transform().Position()), "Hit");
    ScoreManagerWack::Add(10);
}

// Takes the position by value: the coroutine keeps its own copy, where a reference could outlive
// the caller's temporary.
Routine HummerController::Hit(Vector3 target) {
    // Only x and z come from the mole, which has already been dropped to BOTTOM; the hammer
    // strikes at height 0.
    transform().SetPosition(Vector3(target.x, 0, target.z));
    Instantiate(*particle, transform().Position(), Quaternion::Identity());
    Camera* cam = Camera::Main();
    if (!cam) throw MissingReferenceError("there is no camera tagged \"MainCamera\"");
    CameraControllerWack* shaker = cam->GetComponent<CameraControllerWack>();
    if (!shaker) throw MissingReferenceError("the main camera has no CameraControllerWack");
    shaker->Shake();
    audio->PlayOneShot(hitSE);
    co_await Wait(0.1f);
    // After the pause the hammer backs off along its own z axis, one unit a frame for six frames,
    // and stays there until the next hit.
    for (int i = 0; i < 6; ++i) {
        transform().Translate(Vector3(0, 0, 1), Space::Self);
        co_await NextFrame();
    }
}

// --- the game ---------------------------------------------------------------------------------

void GameManagerWack::Start() {
    Application::targetFrameRate = 60;
    state = State::START;
    timer = 0;
    // Update uses these references without testing them, so the scene must supply all three names
    // with their components.
    if (Entity* e = Find("Canvas")) anim = e->GetComponent<Animator>();
    if (Entity* e = Find("GameManagerWack")) moleManager = e->GetComponent<MoleManager>();
    if (Entity* e = Find("RemainingTime")) remainingTIme = e->GetComponent<Text>();
    audio = GetComponent<AudioSource>();
}

void GameManagerWack::Update() {
    switch (state) {
        case State::START:
            if (!Tapped()) return;
            state = State::PLAY;
            anim->SetTrigger("StartTrigger");
            moleManager->StartGenerate();
            audio->Play();
            return;
        case State::PLAY:
            timer += Time::DeltaTime();
            // Ends slightly above 1, since the round closes on the first frame past the limit.
            time = timer / timeLimit;
            if (timer > timeLimit) {
                state = State::GAMEOVER;
                anim->SetTrigger("GameOverTrigger");
                moleManager->StopGenerate();
                // The same timer now counts the seconds from game over to the reload.
                timer = 0;
                audio->loop = false;  // the current pass plays out
            }
            // Truncated to whole seconds: 25.2 seconds into a limit of 30 leaves 4.8 and shows
            // "Time: 04".
            remainingTIme->text = fmt::format("Time: {:02d}", int(timeLimit - timer));
            return;
        case State::GAMEOVER:
            timer += Time::DeltaTime();
            if (timer > waitTime) World::Current().Scenes().ReloadActiveScene();
            remainingTIme->text.clear();
            return;
    }
}

// --- score and camera -------------------------------------------------------------------------

void ScoreManagerWack::Awake() {
    score = 0;
    text = GetComponent<Text>();
    // Lets the static Add reach the text on screen; points are counted even when no display is
    // alive.
    shown = this;
    Show();
}

void ScoreManagerWack::Add(int points) {
    score += points;
    if (ScoreManagerWack* m = shown.Get()) m->Show();
}

void ScoreManagerWack::Show() { text->text = "Score: " + std::to_string(score); }

void CameraControllerWack::Start() { defaultPos = transform().Position(); }

void CameraControllerWack::Shake() { StartRoutine(ShakeFrames()); }

Routine CameraControllerWack::ShakeFrames() {
    for (int i = 0; i <= 360; i += 60) {
        // Offsets are taken from the stored rest position, not the current one, so overlapping
        // shakes cannot add up to a drift. The heights run 0, 0.35, 0.35, 0, -0.35, -0.35, 0, and
        // the step at 360 brings the camera back.
        transform().SetPosition(defaultPos + Vector3(0, Mathf::Sin(float(i) * Mathf::Deg2Rad) * MAGNITUDE, 0));
        co_await NextFrame();
    }
}

}  // namespace park
