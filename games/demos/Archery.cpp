/*
 * Runs the range in physics steps. PickArrow hands the next quiver arrow to BowAndArrow by writing
 * the bow's arrowT, state and lastTrigger directly, and steers the string script through fields
 * set by name. The bow counts presses in state and clears arrowT when it looses, which lets the
 * next pick through. ArrowMovement stops its body at a hit and passes the ring points to
 * ScoreManager_ARR. The runes share a static counter, and the remaining props work on their own.
 */
#include "games/demos/Archery.h"

#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Register.h"
#include "engine/reflect/SetField.h"
#include "engine/scene/Scene.h"

namespace park {

REGISTER(BowAndArrow);
REGISTER(PickArrow);
REGISTER(ScoreManager_ARR);
REGISTER(ArrowMovement);
REGISTER(RuneManager);
REGISTER(RuneActivator);
REGISTER(Secret_Found);
REGISTER(ArrowsController);
REGISTER(NewArrows);

float RuneManager::Counter = 0;

// --- the bow ----------------------------------------------------------------------------------

void BowAndArrow::FixedUpdate() {
    float now = Time::FixedTime();
    // lastTrigger moves only on an accepted press: after one at 10.0 s, a press at 10.2 s is
    // ignored and one at 10.4 s counts.
    if (CardB->Triggered() && now - lastTrigger > kPressGap) {
        ++state;
        lastTrigger = now;
    }
    // With no arrow on the bow, presses can still raise state past 2; pickArrow sets it back to 0,
    // so a new arrow starts undrawn.
    if (state == 1 && arrowT) moveArrow();
    if (state == 2 && arrowT) throwArrow();
    // The limit reads this object's z while the viewer is what moves, so the walk ends only if
    // this object travels along with the viewer.
    if (walk && transform().Position().z < 16) CardB->transform().Translate(Vector3(0, 0, speed), Space::World);
}

void BowAndArrow::moveArrow() {
    Transform* head = CardB->Head();
    if (!head) throw MissingReferenceError("the viewer '" + CardB->entity().Path() + "' has no head (first child)");
    Transform& a = *arrowT;
    // Rotation comes first, because the swing below runs along the new Forward(). The arrow moves
    // up to 0.5 units either side of arrowStart, one full swing taking about 6.28 s.
    a.SetRotation(head->Rotation());
    a.SetPosition(arrowStart->Position() + a.Forward() * 0.5f * std::sin(Time::FixedTime()));
}

// Reads the same sine of fixed time as moveArrow, so the speed matches the visible swing: with
// arrowSpeed 10, a sine of 0 gives 10 and a sine of 0.5 gives 5. The Rigidbody is checked before
// anything changes, so a missing one leaves the arrow on the bow.
void BowAndArrow::throwArrow() {
    Transform& a = *arrowT;
    Rigidbody* rb = a.entity().GetComponent<Rigidbody>();
    if (!rb) throw MissingReferenceError("the arrow '" + a.entity().Path() + "' has no Rigidbody");
    a.SetParent(nullptr, true);
    // Pulled fully back (sine -1) it flies at twice the speed; pushed fully forward it drops.
    rb->SetVelocity(a.Forward() * arrowSpeed * (1 - std::sin(Time::FixedTime())));
    rb->useGravity = true;
    Invoke("freeString", 0.1f);
    // A null arrowT marks the bow as empty for pickArrow and ends a glide still running in
    // PickArrow.
    arrowT = nullptr;
    state = 0;
}

// Runs from the delayed call in throwArrow, 0.1 s after the loose. That call and the cancel in
// pickArrow name it by string, so a rename must reach both.
void BowAndArrow::freeString() { SetField(*stringScript, "followArrow", false); }

// --- the quiver -------------------------------------------------------------------------------

void PickArrow::FixedUpdate() {
    // lerpMot starts out true, so before refT is set it is the second test that stops the glide.
    if (!lerpMot || !refT) return;
    // Once the bow draws or looses the arrow, a glide would pull it back from the swing or the flight.
    BowAndArrow& bow = *BowScript;
    if (bow.state != 0 || bow.arrowT.Get() != arrow.Get()) {
        lerpMot = false;
        return;
    }
    Transform& a = *arrow;
    // Each step covers a tenth of the remaining gap, fast at first and then slower: after 22 steps
    // about a tenth of the distance is left.
    a.SetPosition(Vector3::Lerp(a.Position(), refT->Position(), 0.1f));
    a.SetRotation(Quaternion::Lerp(a.Rotation(), refT->Rotation() * Quaternion::Euler(0, -90, 0), 0.1f));
}

// With arrows left and an empty bow, a tap nocks the next one; with arrows left and one already
// nocked, it does nothing. Once the quiver is empty, a tap starts the walk and the restart, even
// if the last arrow is still on the bow.
void PickArrow::pickArrow() {
    Transform& quiver = transform();
    BowAndArrow& bow = *BowScript;
    if (quiver.ChildCount() >= 1 && !bow.arrowT) {
        // Child 0 is the next arrow, since each pick moves its arrow out from under the quiver. An
        // arrow's own first child must be its tail, which the string follows.
        Transform& taken = quiver.GetChild(0);
        Transform& tail = taken.GetChild(0);
        arrow = &taken;
        refT = &bow.transform();
        // A loose just before must not free the string of this arrow when its delayed call comes.
        bow.CancelInvoke("freeString");
        SetField(*lineString, "arrowEndT", tail.Handle());
        SetField(*lineString, "followArrow", true);
        bow.arrowT = &taken;
        bow.state = 0;
        // The tap that takes the arrow is the quiver's: kept for the bow's next step, it would draw at once.
        bow.lastTrigger = Time::SinceStart();
        taken.SetParent(&bow.transform(), true);
        lerpMot = true;
        // Each glide has its own time; an earlier pick's end must not cut this one short.
        CancelInvoke("stopLerp");
        Invoke("stopLerp", 1.5f);
        // Counted after the reparenting: taking the last arrow brings the count from 1 to 0, and
        // the label changes at once.
        if (quiver.ChildCount() == 0) {
            Text* label = cv->transform().GetChild(0).entity().GetComponent<Text>();
            if (!label) throw MissingReferenceError("the quiver's canvas has no text on its first child");
            label->text = "RestartGame";
        }
        return;
    }
    // callRestart keeps further taps during the 12 s wait from queuing more restarts.
    if (quiver.ChildCount() == 0 && !callRestart) {
        Invoke("restartLevel", 12);
        callRestart = true;
        bow.walk = true;
    }
}

void PickArrow::ShowCanvas() { cv->SetEnabled(true); }
void PickArrow::HideCanvas() { cv->SetEnabled(false); }

void PickArrow::restartLevel() {
    SceneManager& sm = World::Current().Scenes();
    Scene* s = sm.ActiveScene();
    if (!s) return;
    // A negative build index means the scene can't be loaded by number.
    if (s->BuildIndex() >= 0) {
        sm.LoadScene(s->BuildIndex());
        return;
    }
    Log::Warningf("'{}' is not in the build list; the range is reloaded by name", s->Name());
    sm.LoadScene(s->Name());
}

// --- arrows and the target --------------------------------------------------------------------

int ScoreManager_ARR::PointsAt(float d) const {
    // The first radius greater than d wins, so r must ascend. With radii 0.1, 0.2, 0.3, a hit at
    // 0.15 gives 9, and one at exactly 0.2 falls to the next ring and gives 8.
    for (int i = 0; i < r.Count(); ++i)
        if (r[size_t(i)] > d) return 10 - i;
    return 0;
}

void ScoreManager_ARR::updateScore(int sc) {
    score += sc;
    scoreText->text = "Score = " + std::to_string(score);
}

void ArrowMovement::Start() {
    thisRB = GetComponent<Rigidbody>();
    if (Entity* m = FindWithTag("manager")) scoremg = m->GetComponent<ScoreManager_ARR>();
}

// Sticks the arrow by clearing its motion and freezing the body. A "cube" only holds it; a
// "bullseye" also sets its depth and scores.
void ArrowMovement::OnCollisionEnter(Collision& col) {
    Entity& other = col.entity();
    bool bullseye = other.CompareTag("bullseye");
    if (!bullseye && !other.CompareTag("cube")) return;
    Rigidbody& rb = *thisRB;
    rb.SetVelocity(Vector3());
    rb.SetAngularVelocity(Vector3());
    rb.constraints = RigidbodyConstraints::FreezeAll;
    transform().SetRotation(other.transform().Rotation());
    if (!bullseye) return;
    Vector3 p = transform().Position();
    Vector3 centre = other.transform().Position();
    transform().SetPosition(Vector3(p.x, p.y, centre.z - 0.8f));
    // Only x and y count, so the target is taken to face along z. An offset of 0.3 across and 0.4
    // up gives a distance of 0.5.
    float d = Vector2::Distance(Vector2(p.x, p.y), Vector2(centre.x, centre.y));
    if (!scoremg) {
        Log::Warningf("'{}' hit the target, but no object tagged \"manager\" has a ScoreManager_ARR: no points", entity().Path());
        return;
    }
    scoremg->updateScore(scoremg->PointsAt(d));
}

// --- the range's props ------------------------------------------------------------------------

void RuneManager::Start() { Check(); }

void RuneManager::Counted() {
    for (RuneManager* m : FindObjectsOfType<RuneManager>()) m->Check();
}

void RuneManager::Check() {
    // The match is exact, so EndCounter has to be a whole number that the count lands on. Start
    // checks too, for runes lit before this manager started.
    if (Counter == EndCounter) ActivateObject->SetActive(true);
}

// Every enabling adds one, so a rune switched off and on again counts twice. The count must rise
// before the managers check it.
void RuneActivator::OnEnable() {
    RuneManager::Counter += 1;
    RuneManager::Counted();
}

void Secret_Found::Start() {
    Entity* e = FindWithTag("secretfound");
    if (!e) {
        Log::Warningf("'{}': no active object tagged \"secretfound\"", entity().Path());
        return;
    }
    e->SetActive(true);
}

void ArrowsController::Start() {
    animator = GetComponent<Animator>();
    Animator& a = *animator;
    if (!a.runtimeAnimatorController) throw MissingReferenceError("the animator of '" + entity().Path() + "' has no controller");
    // Without a clip of this name AnimationTime keeps its field value, which Explode then waits
    // for.
    for (const auto& clip : a.runtimeAnimatorController->animationClips())
        if (clip && clip->name == "Explode") AnimationTime = clip->length();
}

void ArrowsController::Update() {
    if (!Input::GetKeyDown(KeyCode::Space) || isRunning) return;
    // Never cleared, because Explode ends by destroying the entity; it keeps a second press from
    // starting another routine.
    isRunning = true;
    animator->SetTrigger("Explode");
    StartRoutine(Explode(), "Explode");
}

Routine ArrowsController::Explode() {
    co_await Wait(AnimationTime);
    Destroy(&entity());
}

void NewArrows::Update() {
    if (Input::GetKeyDown(KeyCode::Return)) World::Current().Scenes().ReloadActiveScene();
}

}  // namespace park
