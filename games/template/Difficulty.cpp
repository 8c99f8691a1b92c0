/*
 * Handles what the player touches on the way and how the level changes with it. Passing a
 * Checkpoint raises the level in Difficulty, moves the checkpoint ahead after a delay and
 * recolours the scene through Spawner. An ObstacleHead either kills the player or, in destruction
 * mode, is destroyed; a PowerUp starts that mode, and the time bar follows it through
 * PlayerController's events. The contact handlers reach the player through GameManager, so that
 * instance and its playerController must exist before the first contact.
 */
#include "games/template/Difficulty.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/Selectable.h"
#include "games/template/CameraController.h"
#include "games/template/CasualServices.h"
#include "games/template/PlayerController.h"
#include "games/template/Spawner.h"

namespace park {

REGISTER(Difficulty);
REGISTER(Checkpoint);
REGISTER(ObstacleHead);
REGISTER(ObstacleBody);
REGISTER(PowerUp);
REGISTER(DestructionModeTimeSlider);

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kCheckpointTag = "Checkpoint";
constexpr float kCheckpointMoveDelay = 3;
constexpr float kParticleLifetime = 3;

PlayerController& ThePlayer() { return *GameManager::Instance->playerController; }
}  // namespace

// --- difficulty -----------------------------------------------------------------------------

void Difficulty::Reflect(ClassBuilder<Difficulty>& c) {
    c.FIELD(initLevel)
        .FIELD(minLevel)
        .FIELD(maxLevel)
        .FIELD(levelInfo)
        .Property("currentLevel", &Difficulty::currentLevel, &Difficulty::SetCurrentLevel)
        .OP(Up)
        .OP(Down);
}

void Difficulty::Awake() {
    // Here the newest object wins, and only the old component is destroyed, not its entity. The
    // old one's OnDestroy then finds another instance registered and leaves it in place.
    if (Difficulty* old = instance.Get(); old && old != this) Destroy(old);
    instance = this;
    currentLevel_ = initLevel;
    // Announces the starting level to whoever has subscribed by now. initLevel is taken as it is,
    // without clamping.
    onChanged.Raise(initLevel);
}

void Difficulty::OnDestroy() {
    if (instance == this) instance.Reset();
}

void Difficulty::Up() {
    // At maxLevel the number stays the same but the event is still raised, so listeners must
    // accept a repeated level. Down does likewise at minLevel.
    currentLevel_ = Mathf::Min(currentLevel_ + 1, maxLevel);
    onChanged.Raise(currentLevel_);
}

void Difficulty::Down() {
    currentLevel_ = Mathf::Max(currentLevel_ - 1, minLevel);
    onChanged.Raise(currentLevel_);
}

// Null tells the caller to keep its present tuning; with 3 entries, levels 0 to 2 succeed. The
// pointer refers into levelInfo, so it should not be kept across a change of that list.
const DifficultyInfo* Difficulty::GetDifficultyInfo() const {
    if (currentLevel_ >= 0 && currentLevel_ < levelInfo.Count()) return &levelInfo[size_t(currentLevel_)];
    Log::Warningf("Difficulty on '{}' has no levelInfo for level {} (it has {}): the tuning stays", entity().Path(),
                  currentLevel_, levelInfo.Count());
    return nullptr;
}

// --- checkpoint -----------------------------------------------------------------------------

void Checkpoint::Reflect(ClassBuilder<Checkpoint>& c) { c.OP(Move); }

void Checkpoint::OnEnable() { GameManager::GameStateChanged.Add(this, &Checkpoint::OnGameStateChanged); }
void Checkpoint::OnDisable() { GameManager::GameStateChanged.Remove(this, &Checkpoint::OnGameStateChanged); }

void Checkpoint::OnGameStateChanged(GameState now, GameState) {
    // Deactivating also runs OnDisable, which unsubscribes, so the checkpoint hears of no further
    // state until it is enabled again.
    if (now == GameState::GameOver) entity().SetActive(false);
}

void Checkpoint::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    // A dead player's body may still drift through the trigger; that must not raise the level.
    if (ThePlayer().isDie) return;
    Difficulty::instance->Up();
    Move(kCheckpointMoveDelay);
    Spawner& spawner = *Spawner::Instance;
    spawner.ChangeThemeColor();
    spawner.ChangeCheckpointColor();
}

void Checkpoint::Move(float delay) { StartRoutine(MoveLater(delay), "Move"); }

// The checkpoint stays where it was passed for three seconds before jumping ahead along its own
// forward axis. A game over in between deactivates it and with that ends the pending move.
Routine Checkpoint::MoveLater(float delay) {
    co_await Wait{delay};
    // The distance of the level reached by passing, read when the move happens.
    Transform& t = transform();
    t.SetPosition(t.Position() + t.Forward() * GameManager::Instance->distanceBetweenCheckpoint);
}

// --- obstacles ------------------------------------------------------------------------------

void ObstacleHead::Reflect(ClassBuilder<ObstacleHead>&) {}

void ObstacleHead::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    // Played before the outcome is decided, so it is heard for a smashed obstacle and a fatal hit
    // alike.
    CasualServices::PlayEffect(*this, CasualSound::obstacleHit);
    PlayerController& player = ThePlayer();
    // The tag tested here is that of the head itself: one tagged as a checkpoint kills even in
    // destruction mode.
    if (player.inDestructionMode && !CompareTag(kCheckpointTag)) {
        // The head is just one part, so the entity that carries the RecyclableObject is destroyed,
        // or the root of the hierarchy if no parent has one.
        RecyclableObject* obstacle = GetComponentInParent<RecyclableObject>(true);
        Destroy(obstacle ? &obstacle->entity() : &transform().Root().entity());
        GameManager::Instance->cameraController->ShakeCamera();
        return;
    }
    player.Die();
}

void ObstacleBody::Reflect(ClassBuilder<ObstacleBody>&) {}

// Touching the body is not fatal. For as long as contact lasts, the handler asks the player to
// restore its z velocity.
void ObstacleBody::OnCollisionStay(Collision& collision) {
    if (!collision.collider || !collision.collider->CompareTag(kPlayerTag)) return;
    ThePlayer().RestoreVelocityZ();
}

// --- power-up -------------------------------------------------------------------------------

void PowerUp::Reflect(ClassBuilder<PowerUp>& c) { c.FIELD(particle); }

void PowerUp::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    ThePlayer().EnableDestructionMode();
    CasualServices::PlayEffect(*this, CasualSound::powerUp);
    if (particle) {
        Entity* effect = Instantiate(*particle, transform().Position(), Quaternion::Identity());
        // The effect is an entity of its own, so it plays on for three seconds after the power-up
        // is gone.
        if (effect) Destroy(effect, kParticleLifetime);
    }
    Destroy(&entity());
}

// --- time bar -------------------------------------------------------------------------------

void DestructionModeTimeSlider::Reflect(ClassBuilder<DestructionModeTimeSlider>& c) {
    c.FIELD(slider).FIELD(background).FIELD(fill);
}

// The events are static and outlive this object, so each Add here needs its matching Remove in
// OnDisable.
void DestructionModeTimeSlider::OnEnable() {
    PlayerController::DestructionModeActivated.Add(this, &DestructionModeTimeSlider::OnActivated);
    PlayerController::DestructionModeDeactivated.Add(this, &DestructionModeTimeSlider::OnDeactivated);
}

void DestructionModeTimeSlider::OnDisable() {
    PlayerController::DestructionModeActivated.Remove(this, &DestructionModeTimeSlider::OnActivated);
    PlayerController::DestructionModeDeactivated.Remove(this, &DestructionModeTimeSlider::OnDeactivated);
}

void DestructionModeTimeSlider::OnActivated() {
    background->SetActive(true);
    fill->SetActive(true);
    StartRoutine(Countdown(), "Countdown");
}

void DestructionModeTimeSlider::OnDeactivated() {
    background->SetActive(false);
    fill->SetActive(false);
    // This is what ends Countdown, whose loop has no exit of its own.
    StopAllRoutines();
}

// Takes the full length from the player at the start, then counts down by frame time: with a
// duration of 5, the bar stands near 3 after two seconds. The slider must exist at the start but
// is tested again each frame, as it may disappear while the routine runs.
Routine DestructionModeTimeSlider::Countdown() {
    Slider& bar = *slider;
    bar.maxValue = ThePlayer().destructionModeDuration;
    bar.SetValue(bar.maxValue);
    float elapsed = 0;
    for (;;) {
        elapsed += Time::DeltaTime();
        // The slider clamps what falls below its minimum.
        if (slider) slider->SetValue(slider->maxValue - elapsed);
        co_await NextFrame{};
    }
}

}  // namespace park
