/*
 * Runs the on-rails ride: the player travels from waypoint to waypoint, stops for enemies or a
 * choice of ways, and shoots with the current weapon until victory or death. Control goes round in
 * a loop: WaypointReached decides what happens at a stop, MoveToWaypoint carries the player on and
 * calls WaypointReached again, and Update starts the travel that follows a fight. Shots leave as
 * ray hits and by-name messages to whatever they strike, while the player's death comes back to
 * the controller as a "GameOver" message. The flags playerMoving and isGameOver keep these paths
 * from starting twice, and currentWaypoint changes only on arrival. HUD parts are found by child
 * name, and a missing one is skipped.
 */
#include "games/shooter/VNTGameController.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "games/shooter/VNTPickups.h"
#include "games/shooter/VNTTargets.h"

namespace park::Halvorine {

REGISTER(VNTWaypoint);
REGISTER(VNTWeapon);
REGISTER(VNTPlayer);
REGISTER(VNTCameraShake);
REGISTER(VNTGameController);

namespace {
// Plays a clip the Animation may not know yet: it is added under its own name on first use. A null
// transform or clip is ignored, so callers can pass the result of Find directly.
void PlayOn(Transform* t, const std::shared_ptr<AnimationClip>& clip) {
    if (!t || !clip) return;
    if (Animation* a = t->entity().GetComponent<Animation>()) {
        if (!a->GetClip(clip->name)) a->AddClip(clip, clip->name);
        a->Play(clip->name);
    }
}

// Here the clip must already belong to the Animation, since just its name is given.
void PlayOn(Transform* t, std::string_view clip) {
    if (!t) return;
    if (Animation* a = t->entity().GetComponent<Animation>()) a->Play(clip);
}

// Stopping first rewinds, so a shot fired while the last animation still runs shows it from the
// start.
void RestartAnimation(Animation* a) {
    if (!a) return;
    a->Stop();
    a->Play();
}
}  // namespace

void VNTWaypoint::Reflect(ClassBuilder<VNTWaypoint>& c) {
    c.FIELD(nextWaypoint)
        .FIELD(reachedWaypoint)
        .FIELD(enemies)
        .FIELD(waitForEnemies)
        .FIELD(removeEnemiesDelay)
        .FIELD(pickups)
        .FIELD(moveDelay)
        .FIELD(moveSpeed)
        .FIELD(moveAcceleration)
        .FIELD(turnSpeed)
        .FIELD(startAnimation)
        .FIELD(endAnimation)
        .FIELD(messageScreen)
        .FIELD(index)
        .FIELD(gizmoTime);
}

void VNTWaypoint::Start() {
    // A camera on a waypoint must not draw over the player's view during play.
    if (Camera* cam = GetComponent<Camera>()) cam->SetEnabled(false);
}

// Changes nothing despite its name: it returns the links that are set, in their order. The order
// matters, because the first one is taken when the player is given no choice.
List<VNTWaypoint*> VNTWaypoint::SetNextWaypoints() const {
    List<VNTWaypoint*> out;
    for (const Ref<VNTWaypoint>& w : nextWaypoint)
        if (w) out.push_back(w.Get());
    return out;
}

// Also a plain count: three entries of which one has no enemy give 2.
int VNTWaypoint::SetEnemyCount() const {
    int n = 0;
    for (const EnemySpawn& e : enemies)
        if (e.enemy) ++n;
    return n;
}

void VNTWeapon::Reflect(ClassBuilder<VNTWeapon>& c) {
    c.FIELD(weaponName)
        .FIELD(hitRange)
        .FIELD(damage)
        .FIELD(recoil)
        .FIELD(ammo)
        .FIELD(ammoCount)
        .FIELD(autoFire)
        .FIELD(fireRate)
        .FIELD(fireRateCount)
        .FIELD(pelletsPerShot)
        .FIELD(shotSpread)
        .FIELD(ammoIcon)
        .FIELD(ammoIconWidth)
        .FIELD(ammoShootAnimation)
        .FIELD(ammoReloadAnimation)
        .FIELD(soundShoot)
        .FIELD(soundEmpty)
        .FIELD(soundReload)
        .FIELD(crosshair);
}

void VNTPlayer::Reflect(ClassBuilder<VNTPlayer>& c) {
    c.FIELD(gameController)
        .FIELD(health)
        .FIELD(healthMax)
        .FIELD(isDead)
        .FIELD(hurtTime)
        .FIELD(hurtTimeCount)
        .FIELD(soundHurt)
        .FIELD(soundHit)
        .FIELD(currentWeapon)
        .FIELD(defaultWeapon)
        .OP(ChangeHealth)
        .OP(Die);
}

// The timer starts full, so the first loss animation is held back until hurtTime has passed.
void VNTPlayer::Awake() { hurtTimeCount = hurtTime; }

void VNTPlayer::Start() {
    if (!gameController) gameController = FindObjectOfType<VNTGameController>();
}

void VNTPlayer::Update() {
    if (hurtTimeCount > 0) hurtTimeCount -= Time::DeltaTime();
}

// Changes the health and animates the icon at the edge of the filled row. The gain is played
// before the change, on the first empty slot, and the loss after it, on the slot just emptied.
// With health 3 of 5, +1 animates slot 3 and gives 4; -1 then gives 3 and animates slot 3 again.
void VNTPlayer::ChangeHealth(int changeValue) {
    Transform* grid = gameController ? gameController->HudChild("HealthGrid") : nullptr;
    // Slots count from 0. One outside the grid gives null, which PlayOn ignores.
    auto icon = [&](int slot) -> Transform* {
        if (!grid || slot < 0 || slot >= grid->ChildCount()) return nullptr;
        return grid->GetChild(slot).Find("HealthIcon");
    };
    if (changeValue > 0 && health < healthMax) PlayOn(icon(health), "HealthGain");
    // Kept within 0 and healthMax, so -5 at health 3 gives 0. std::clamp needs healthMax to be at
    // least 0.
    health = std::clamp(health + changeValue, 0, healthMax);
    // The timer limits only the loss animation; the health above has already gone down.
    if (changeValue < 0 && hurtTimeCount <= 0) {
        hurtTimeCount = hurtTime;
        PlayOn(icon(health), "HealthLose");
    }
    // Reached again by each later hit on a dead player; Die itself lets just the first one
    // through.
    if (health <= 0) Die();
}

void VNTPlayer::Die() {
    if (isDead) return;
    isDead = true;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        // A kinematic body ignores forces, so this has to come before the explosion. The blast is
        // centred one unit ahead along the world's forward axis, which throws the body away from
        // it.
        body->isKinematic = false;
        body->AddExplosionForce(100, transform().Position() + Vector3::Forward(), 1, 1);
    }
    // A running animation would keep overwriting the pose that physics gives the body.
    if (Animation* a = GetComponent<Animation>()) a->Stop();
    // The 2 is the delay GameOver waits before it shows its screen.
    if (gameController) gameController->entity().SendMessage("GameOver", 2.0f, SendOptions::DontRequireReceiver);
}

void VNTCameraShake::Reflect(ClassBuilder<VNTCameraShake>& c) { c.FIELD(cameraTurn).FIELD(turnSpeed); }

// Fades cameraTurn out and writes it as the camera's whole local rotation, so the camera must rest
// at identity under its parent and be turned through that parent. At a turnSpeed of 5 and a frame
// of 0.02 s, a turn of 30 degrees becomes 27.
void VNTCameraShake::Update() {
    Camera* cam = Camera::Main();
    if (!cam) return;
    Transform& t = cam->transform();
    if (!Vector3::Approximately(cameraTurn, Vector3::Zero())) {
        cameraTurn = cameraTurn * (1 - std::min(1.0f, Time::DeltaTime() * turnSpeed));
        t.SetLocalEulerAngles(cameraTurn);
    } else if (t.LocalRotation() != Quaternion::Identity()) {
        t.SetLocalEulerAngles(Vector3::Zero());
    }
}

void VNTGameController::Reflect(ClassBuilder<VNTGameController>& c) {
    c.FIELD(playerMoving)
        .FIELD(playerObject)
        .FIELD(playerAnimation)
        .FIELD(currentWaypoint)
        .FIELD(waypointArrow)
        .FIELD(enemiesLeft)
        .FIELD(startDelay)
        .FIELD(crosshairSpeed)
        .FIELD(crosshair)
        .FIELD(shootButton)
        .FIELD(reloadButton)
        .FIELD(usingMouse)
        .FIELD(aimPosition)
        .FIELD(currentRecoil)
        .FIELD(score)
        .FIELD(scoreText)
        .FIELD(highScore)
        .FIELD(scoreMultiplier)
        .FIELD(isMobile)
        .FIELD(gameCanvas)
        .FIELD(pauseCanvas)
        .FIELD(gameOverCanvas)
        .FIELD(victoryCanvas)
        .FIELD(isGameOver)
        .FIELD(mainMenuLevelName)
        .FIELD(pauseButton)
        .FIELD(isPaused)
        .FIELD(soundSourceTag)
        .FIELD(soundSource)
        .FIELD(confirmButton)
        .FIELD(index)
        .FIELD(ammoIndex)
        .OP(ChangeScore)
        .OP(WaypointReached)
        .OP(MoveToWaypoint)
        .OP(Pause)
        .OP(Unpause)
        .OP(GameOver)
        .OP(SetWeapon)
        .OP(Reload)
        .OP(SetHealth)
        .OP(HitPlayer);
}

// Null without a game canvas or without such a child; callers must check.
Transform* VNTGameController::HudChild(std::string_view path) const {
    return gameCanvas ? gameCanvas->transform().Find(path) : nullptr;
}

// Read afresh at each use, because pickups and Reload can change the weapon.
VNTWeapon* VNTGameController::CurrentWeapon() const {
    return playerObject ? playerObject->currentWeapon.Get() : nullptr;
}

void VNTGameController::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    if (!soundSource || !clip) return;
    // Sounds slow down with the game: at a time scale of 0.5 they play at half pitch.
    soundSource->pitch = Time::TimeScale();
    soundSource->PlayOneShot(clip);
}

void VNTGameController::Awake() {
    // Switched on so that the objects inside it wake; Start then hides it.
    if (pauseCanvas) pauseCanvas->entity().SetActive(true);
}

// Sets up the HUD, weapon and health before the ride begins. The order counts: the crosshair is
// found before SetWeapon gives it a sprite, the health maximum is set before SetHealth builds the
// icons, and WaypointReached comes last because it may start a travel.
void VNTGameController::Start() {
    // The scene may have been loaded from a paused or slowed game.
    Time::SetTimeScale(1);
    Input::SetMultiTouchEnabled(false);
    // Adds nothing, but writes the starting score to its label.
    ChangeScore(0);
    for (Canvas* c : {gameOverCanvas.Get(), victoryCanvas.Get(), pauseCanvas.Get()})
        if (c) c->entity().SetActive(false);
    // The middle of the screen, where the aim stays if there is no crosshair to move.
    aimPosition = Vector3(Screen::Width() * 0.5f, Screen::Height() * 0.5f, 0);
    if (gameCanvas) {
        if (playerObject) {
            if (VNTWeapon* weapon = CurrentWeapon()) {
                // Remembered as the weapon Reload goes back to when one from a pickup runs dry.
                playerObject->defaultWeapon = weapon;
                if (Transform* cross = HudChild("Crosshair")) crosshair = cross->entity().GetComponent<RectTransform>();
                // On a mobile platform the crosshair stays hidden; Shoot shows it for a shot and
                // Update hides it once the weapon is ready again.
                if (Application::IsMobilePlatform()) {
                    isMobile = true;
                    if (crosshair)
                        if (Image* img = crosshair->entity().GetComponent<Image>()) img->SetEnabled(false);
                }
                SetWeapon(weapon);
                // The listener asks for the weapon at the moment of the click, so it stays right
                // after a change of weapon.
                if (Transform* reload = HudChild("ButtonReload"))
                    if (Button* b = reload->entity().GetComponent<Button>())
                        b->onClick.AddListener([this] { Reload(CurrentWeapon()); }, this);
                Reload(weapon);
            }
            // The health set in the scene is also the maximum.
            playerObject->healthMax = playerObject->health;
            SetHealth();
        }
        if (Transform* reload = HudChild("ButtonReload")) reload->entity().SetActive(false);
        if (Transform* hurt = HudChild("HurtEffect")) hurt->entity().SetActive(false);
    }
    // The key contains the scene's name, so each level has its own record. EndScreen must build
    // the same key when it stores one.
    highScore = Settings::GetInt(World::Current().Scenes().ActiveSceneName() + "HighScore", 0);
    if (Entity* s = FindWithTag(soundSourceTag)) soundSource = s->GetComponent<AudioSource>();
    // The first waypoint is treated as one just reached, which sets the ride going. Without a
    // player or a waypoint the ride does not start.
    if (playerObject && currentWaypoint) {
        playerAnimation = playerObject->GetComponent<Animation>();
        playerObject->transform().SetPositionAndRotation(currentWaypoint->transform().Position(),
                                                         currentWaypoint->transform().Rotation());
        WaypointReached();
    }
}

void VNTGameController::Update() {
    // Until the delay has run out there is no aiming, shooting or pausing.
    if (startDelay > 0) {
        startDelay -= Time::DeltaTime();
        return;
    }
    // After the end the same buttons get other meanings: confirm restarts and pause leads to the
    // main menu, already during the wait before the end screen.
    if (isGameOver) {
        if (Input::GetButtonDown(confirmButton)) Restart();
        if (Input::GetButtonDown(pauseButton)) MainMenu();
        return;
    }
    Aim();
    VNTWeapon* weapon = CurrentWeapon();
    if (!weapon) {
        // The scene must give the player a weapon; without one only the ride and pause go on.
        if (!reportedNoWeapon_) Log::Error("VNTGameController: the player has no current weapon; shooting is off");
        reportedNoWeapon_ = true;
    } else {
        // Counts up from 0 after each shot, and Shoot refuses until fireRate is reached: a
        // fireRate of 0.2 allows about five shots a second.
        if (weapon->fireRateCount < weapon->fireRate) {
            weapon->fireRateCount += Time::DeltaTime();
        } else if (isMobile && crosshair) {
            if (Image* img = crosshair->entity().GetComponent<Image>(); img && img->Enabled()) img->SetEnabled(false);
        }
        EventSystem* es = EventSystem::Current();
        // A click on a button of the interface must not fire the weapon behind it.
        if (!(es && es->IsPointerOverGameObject())) {
            // At most one of the three happens per frame. Automatic weapons fire while the button
            // is held, others once per press, and the reload button counts only when the weapon is
            // empty.
            if (!weapon->autoFire && Input::GetButtonDown(shootButton))
                Shoot(aimPosition);
            else if (weapon->autoFire && Input::GetButton(shootButton))
                Shoot(aimPosition);
            else if (weapon->ammoCount <= 0 && Input::GetButtonDown(reloadButton))
                Reload(weapon);
            // Independent of the shot above, so items can be collected with an empty weapon.
            if (Input::GetButton(shootButton)) PickUpItem(aimPosition);
        }
    }
    VNTWaypoint* here = currentWaypoint.Get();
    // Leaves a waypoint that has enemies: at once if it does not wait for them, otherwise when
    // enemiesLeft has come down to 0. Waypoints without enemies are handled in WaypointReached.
    // The two flags stop the travel or the victory from being started again while it runs.
    if (here && here->SetEnemyCount() > 0 && !playerMoving && !isGameOver &&
        (!here->waitForEnemies || enemiesLeft <= 0)) {
        List<VNTWaypoint*> ways = here->SetNextWaypoints();
        if (ways.empty()) {
            StartRoutine(Victory(0.5f), "Victory");
        } else {
            StartTravel(ways[0]);
            // Enemies left behind are switched off after this delay; with 0 they stay.
            if (here->removeEnemiesDelay > 0)
                for (EnemySpawn& e : here->enemies)
                    if (e.enemy)
                        StartRoutine(DeactivateObject(&e.enemy->entity(), here->removeEnemiesDelay), "DeactivateObject");
        }
    }
    if (Input::GetButtonDown(pauseButton)) {
        if (isPaused) Unpause();
        else Pause(true);
    }
}

// Moves the crosshair by mouse or touch, or by the axes, whichever was used last. Without a
// crosshair aimPosition is left unchanged.
void VNTGameController::Aim() {
    if (!crosshair) return;
    if (Input::GetAxisRaw("Mouse X") != 0 || Input::GetAxisRaw("Mouse Y") != 0 || Input::GetMouseButtonDown(0) ||
        Input::TouchCount() > 0)
        usingMouse = true;
    // Set from the pointer anew each frame, with the recoil on top, so the aim drifts back to the
    // pointer as the recoil fades.
    if (usingMouse) aimPosition = Input::MousePosition() + currentRecoil;
    // Checked after the mouse, so when both are used in one frame the axes take over from the
    // next.
    if (Input::GetAxisRaw("Horizontal") != 0 || Input::GetAxisRaw("Vertical") != 0) usingMouse = false;
    // With a crosshairSpeed of 1000, a full axis and a frame of 0.02 s this moves 20 pixels.
    aimPosition += Vector3(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"), 0) * crosshairSpeed * Time::DeltaTime();
    aimPosition.x = std::clamp(aimPosition.x, 0.0f, float(Screen::Width()));
    aimPosition.y = std::clamp(aimPosition.y, 0.0f, float(Screen::Height()));
    aimPosition.z = 0;
    crosshair->transform().SetPosition(aimPosition);
    // Loses 6 percent in a frame of 0.02 s, so a recoil of 50 becomes 47.
    currentRecoil = Vector3::Lerp(currentRecoil, Vector3::Zero(), std::min(1.0f, 3 * Time::DeltaTime()));
}

void VNTGameController::ChangeScore(int changeValue) {
    score += changeValue;
    if (scoreText) scoreText->text = std::to_string(score);
}

void VNTGameController::StartTravel(VNTWaypoint* target) { StartRoutine(MoveToWaypoint(target), "MoveToWaypoint"); }

// Decides what a stop does, in a fixed order: message and pickups first, then enemies, then a
// choice of ways, then the only way on, and victory where no way is left. Enemies end the decision
// early; Update goes on from there.
void VNTGameController::WaypointReached() {
    VNTWaypoint* here = currentWaypoint.Get();
    if (!here) return;
    if (here->messageScreen) Instantiate(*here->messageScreen);
    if (!here->pickups.empty()) {
        for (Ref<VNTPickup>& p : here->pickups)
            if (p) p->entity().SetActive(true);
        playerMoving = false;
    }
    if (!here->enemies.empty()) {
        // Set before the enemies appear, so a long spawnDelay does not make the waypoint look
        // cleared.
        enemiesLeft = here->SetEnemyCount();
        for (EnemySpawn& e : here->enemies)
            if (e.enemy) StartRoutine(ActivateObject(&e.enemy->entity(), e.spawnDelay), "ActivateObject");
        playerMoving = false;
        return;
    }
    List<VNTWaypoint*> ways = here->SetNextWaypoints();
    // A choice is offered only with at least two ways and an arrow to copy; otherwise the first
    // way is taken. The arrows all stand at the waypoint, each turned towards its own target, and
    // the ride waits until one is picked.
    if (ways.size() >= 2 && waypointArrow) {
        playerMoving = false;
        for (VNTWaypoint* way : ways) {
            VNTWaypointArrow* arrow = Instantiate(*waypointArrow, here->transform().Position(), Quaternion::Identity());
            if (!arrow) continue;
            arrow->transform().LookAt(way->transform().Position());
            arrow->targetWaypoint = way;
        }
        return;
    }
    if (!ways.empty()) StartTravel(ways[0]);
    else StartRoutine(Victory(0.5f), "Victory");
}

// Carries the player to the target and makes it the current waypoint. Delay, speeds and animations
// come from the waypoint being left; without one the speeds are 10 and 100. The references are
// held as Ref because objects may disappear while the routine waits.
Routine VNTGameController::MoveToWaypoint(Ref<VNTWaypoint> targetWaypoint) {
    if (!playerObject || !targetWaypoint) co_return;
    playerMoving = true;
    Ref<VNTWaypoint> leaving = currentWaypoint;
    if (leaving) co_await Wait(leaving->moveDelay);
    if (leaving && leaving->startAnimation && playerAnimation) {
        playerAnimation->Stop();
        PlayOn(&playerAnimation->transform(), leaving->startAnimation);
    }
    Transform& player = playerObject->transform();
    // Arrival needs both: within 0.5 units and within 1 degree. Exact equality might not be met by
    // the easing turn below.
    auto far = [&] { return Vector3::Distance(player.Position(), targetWaypoint->transform().Position()) > 0.5f; };
    auto turned = [&] { return Quaternion::Angle(player.Rotation(), targetWaypoint->transform().Rotation()) > 1; };
    while (playerObject && targetWaypoint && (far() || turned())) {
        // Checked at each step, so a player who dies on the way stops there.
        if (isGameOver) {
            if (playerAnimation) playerAnimation->Stop();
            co_return;
        }
        // A travel that can never arrive would hold the ride for good: the player is put there.
        bool stuck = leaving && ((far() && leaving->moveSpeed <= 0 && leaving->moveAcceleration <= 0) ||
                                 (!far() && turned() && leaving->turnSpeed <= 0));
        // For example, a player 8 units away with moveSpeed and moveAcceleration both 0 would stay
        // in this loop; the same goes for one who has arrived but has no turnSpeed left to line up
        // with.
        if (stuck) {
            Log::Error("VNTGameController: the travel from '" + leaving->entity().name + "' to '" +
                       targetWaypoint->entity().name + "' cannot arrive (moveSpeed or turnSpeed is 0); the player is put there");
            player.SetPositionAndRotation(targetWaypoint->transform().Position(), targetWaypoint->transform().Rotation());
            break;
        }
        co_await Wait(Time::DeltaTime());
        // Either object may have been destroyed during the wait, and the lines below use both.
        if (!playerObject || !targetWaypoint) co_return;
        float speed = leaving ? leaving->moveSpeed : 10;
        float turn = leaving ? leaving->turnSpeed : 100;
        player.SetPosition(Vector3::MoveTowards(player.Position(), targetWaypoint->transform().Position(),
                                                Time::DeltaTime() * speed));
        if (leaving) leaving->moveSpeed += leaving->moveAcceleration;
        // On the way the player turns at a steady rate, 2 degrees per frame of 0.02 s at a turn of
        // 100. Near the target the rest is eased instead, by a fifth of the remaining angle per
        // such frame.
        if (far()) {
            player.SetRotation(Quaternion::RotateTowards(player.Rotation(), targetWaypoint->transform().Rotation(),
                                                         Time::DeltaTime() * turn));
        } else {
            if (playerAnimation) playerAnimation->Stop();
            player.SetRotation(Quaternion::Slerp(player.Rotation(), targetWaypoint->transform().Rotation(),
                                                 Time::DeltaTime() * turn * 0.1f));
        }
    }
    // The loop also ends when an object disappears or the game is over, and neither may count as
    // an arrival.
    if (isGameOver || !targetWaypoint) co_return;
    if (leaving && leaving->endAnimation && playerAnimation) {
        playerAnimation->Stop();
        PlayOn(&playerAnimation->transform(), leaving->endAnimation);
    }
    // Must come before the call, which reads the stop from currentWaypoint.
    currentWaypoint = targetWaypoint;
    WaypointReached();
}

// Takes a Ref and tests it after the wait, since the object may be gone by then.
Routine VNTGameController::ActivateObject(Ref<Entity> object, float activateDelay) {
    co_await Wait(activateDelay);
    if (object) object->SetActive(true);
}

Routine VNTGameController::DeactivateObject(Ref<Entity> object, float deactivateDelay) {
    co_await Wait(deactivateDelay);
    if (object) object->SetActive(false);
}

// Without showMenu the game freezes but the pause screen stays hidden.
void VNTGameController::Pause(bool showMenu) {
    isPaused = true;
    Time::SetTimeScale(0);
    if (showMenu && pauseCanvas) pauseCanvas->entity().SetActive(true);
}

void VNTGameController::Unpause() {
    isPaused = false;
    // Always back to full speed, whatever the scale was before the pause.
    Time::SetTimeScale(1);
    if (pauseCanvas) pauseCanvas->entity().SetActive(false);
}

// Fills in and shows a final screen. The record is raised between the two labels, so a score of
// 500 against a record of 300 shows 500 in both. Without a screen it returns early and stores no
// record.
void VNTGameController::EndScreen(Canvas* screen) {
    if (!screen) return;
    screen->entity().SetActive(true);
    if (Transform* t = screen->transform().Find("Base/TextScore"))
        if (Text* text = t->entity().GetComponent<Text>()) text->text = "SCORE " + std::to_string(score);
    if (score > highScore) {
        highScore = score;
        Settings::SetInt(World::Current().Scenes().ActiveSceneName() + "HighScore", highScore);
        Settings::SaveAtEndOfFrame();
    }
    if (Transform* t = screen->transform().Find("Base/TextHighScore"))
        if (Text* text = t->entity().GetComponent<Text>()) text->text = "HIGH SCORE " + std::to_string(highScore);
}

// The flag is set before the wait, so aiming, shooting and travel end at once while the screen
// comes later.
Routine VNTGameController::GameOver(float delay) {
    isGameOver = true;
    co_await Wait(delay);
    if (pauseCanvas) pauseCanvas->entity().SetActive(false);
    if (gameCanvas) gameCanvas->entity().SetActive(false);
    EndScreen(gameOverCanvas.Get());
}

// Shares the flag with GameOver, so Update does not start a second victory.
Routine VNTGameController::Victory(float delay) {
    isGameOver = true;
    co_await Wait(delay);
    if (pauseCanvas) Destroy(&pauseCanvas->entity());
    if (gameCanvas) Destroy(&gameCanvas->entity());
    EndScreen(victoryCanvas.Get());
}

void VNTGameController::Restart() { World::Current().Scenes().ReloadActiveScene(); }
void VNTGameController::MainMenu() { World::Current().Scenes().LoadScene(mainMenuLevelName); }

// Makes the weapon current with full ammunition and rebuilds the row of ammo icons. The shot timer
// starts at 0, so the first shot has to wait for one fireRate.
void VNTGameController::SetWeapon(VNTWeapon* weapon) {
    if (!playerObject || !weapon) return;
    playerObject->currentWeapon = weapon;
    weapon->fireRateCount = 0;
    weapon->ammoCount = weapon->ammo;
    Transform* grid = HudChild("AmmoGrid");
    if (!grid) return;
    // All slots are hidden first, so a weapon with fewer rounds does not show those of the last
    // one.
    for (int i = 0; i < grid->ChildCount(); ++i) grid->GetChild(i).entity().SetActive(false);
    if (GridLayoutGroup* layout = grid->entity().GetComponent<GridLayoutGroup>(); layout && weapon->ammoIcon &&
                                                                                weapon->ammoIcon->texture)
        layout->cellSize = Vector2(float(weapon->ammoIcon->texture->width()), float(weapon->ammoIcon->texture->height()));
    if (crosshair)
        if (Image* img = crosshair->entity().GetComponent<Image>()) img->sprite = weapon->crosshair;
    Transform* first = grid->Find("Ammo");
    // Existing slots are reused and the rest are cloned: with 3 slots and 5 rounds, slots 0 to 2
    // are switched on and two clones are added. Cloning starts only after every existing slot has
    // been switched on and given its icon, so the clones come out ready.
    for (ammoIndex = 0; ammoIndex < weapon->ammo; ++ammoIndex) {
        if (ammoIndex < grid->ChildCount()) {
            Transform& slot = grid->GetChild(ammoIndex);
            slot.entity().SetActive(true);
            if (Transform* icon = slot.Find("AmmoIcon"))
                if (Image* img = icon->entity().GetComponent<Image>()) img->sprite = weapon->ammoIcon;
        } else if (first) {
            Instantiate(first->entity(), grid);
        }
    }
}

// The argument is ignored: the player's current weapon is the one reloaded.
void VNTGameController::Reload(VNTWeapon*) {
    if (!playerObject) return;
    VNTWeapon* weapon = CurrentWeapon();
    if (!weapon) return;
    // A weapon taken from a pickup is given up when it runs dry; without a default it is refilled.
    if (weapon->ammoCount <= 0 && playerObject->defaultWeapon && weapon != playerObject->defaultWeapon.Get()) {
        SetWeapon(playerObject->defaultWeapon.Get());
        // SetWeapon has replaced the current weapon, and the lines below must fill and sound the
        // new one.
        weapon = CurrentWeapon();
    }
    weapon->ammoCount = weapon->ammo;
    if (Transform* reload = HudChild("ButtonReload")) reload->entity().SetActive(false);
    if (weapon->ammoReloadAnimation)
        if (Transform* grid = HudChild("AmmoGrid"))
            for (int i = 0; i < weapon->ammo && i < grid->ChildCount(); ++i)
                PlayOn(grid->GetChild(i).Find("AmmoIcon"), weapon->ammoReloadAnimation);
    PlaySound(weapon->soundReload);
}

// "HitObject" carries the whole ray hit, which a by-name argument cannot: it goes to the
// hittables from the hit object up to its root, as the message would.
static void SendHitUpwards(Entity& from, const RaycastHit& hit) {
    // Disabled hittables are skipped. Each routine is started on the hittable itself, so it
    // belongs to the object that was hit.
    for (Transform* t = &from.transform(); t; t = t->Parent())
        for (VNTHittable* h : t->entity().GetComponents<VNTHittable>())
            if (h->IsActiveAndEnabled()) h->StartRoutine(h->HitObject(hit), "HitObject");
}

// Fires one round, if the weapon is ready, as one or more pellets. An empty weapon gets as far as
// the timer reset and the empty sound, so dry clicks are held to the fire rate too.
void VNTGameController::Shoot(Vector3 hitPosition) {
    VNTWeapon* weapon = CurrentWeapon();
    if (!weapon) return;
    if (weapon->fireRateCount < weapon->fireRate) return;
    weapon->fireRateCount = 0;
    if (weapon->ammoCount > 0) {
        weapon->ammoCount -= 1;
        // After the decrement ammoCount is the index of the slot just spent: from 6 rounds it
        // drops to 5, the last of slots 0 to 5.
        if (gameCanvas && weapon->ammoShootAnimation)
            if (Transform* grid = HudChild("AmmoGrid"); grid && weapon->ammoCount < grid->ChildCount())
                PlayOn(grid->GetChild(weapon->ammoCount).Find("AmmoIcon"), weapon->ammoShootAnimation);
        if (crosshair)
            if (Animation* a = crosshair->entity().GetComponent<Animation>()) {
                if (isMobile)
                    if (Image* img = crosshair->entity().GetComponent<Image>()) img->SetEnabled(true);
                RestartAnimation(a);
            }
        Camera* cam = Camera::Main();
        // Rounded once: the receivers take whole health changes.
        int change = -int(std::lround(weapon->damage));
        // Each pellet has its own spread and its own hit, while the whole shot costs a single
        // round. A damage of 1.5 rounds to 2, so each hit sends a change of -2.
        for (int p = 0; cam && p < weapon->pelletsPerShot; ++p) {
            Ray ray = cam->ScreenPointToRay(hitPosition);
            float a = Random::Range(-weapon->shotSpread, weapon->shotSpread);
            float b = Random::Range(-weapon->shotSpread, weapon->shotSpread);
            Ray pellet(ray.origin, (ray.direction + Vector3(0, a, b)).Normalized());
            RaycastHit hit;
            if (!Physics::Raycast(pellet, hit, weapon->hitRange) || !hit.collider) continue;
            // Held as a Ref because handling the hit may destroy the object before the health
            // message is sent.
            Ref<Entity> target = &hit.collider->entity();
            SendHitUpwards(*target, hit);
            if (target) target->SendMessageUpwards("ChangeHealth", change, SendOptions::DontRequireReceiver);
        }
        Vector3 s = gameCanvas ? gameCanvas->transform().LocalScale() : Vector3::One();
        // Added to what is left of earlier recoil, so rapid fire climbs. The canvas scale turns it
        // into screen distance: a recoil.y of 50 at a scale of 2 kicks by 100.
        currentRecoil += Vector3(Random::Range(-weapon->recoil.x * s.x, weapon->recoil.x * s.x), weapon->recoil.y * s.y, 0);
        PlaySound(weapon->soundShoot);
    }
    // Tested after the shot, so the round that empties the weapon already brings up the reload
    // button.
    if (weapon->ammoCount <= 0) {
        if (Transform* reload = HudChild("ButtonReload")) reload->entity().SetActive(true);
        PlaySound(weapon->soundEmpty);
    }
}

// Reaches as far as the weapon's hitRange, and needs a weapon for that reason. The struck object
// itself must carry a pickup or an arrow; the message then also goes to its parents and hands over
// this controller's entity.
void VNTGameController::PickUpItem(Vector3 hitPosition) {
    Camera* cam = Camera::Main();
    VNTWeapon* weapon = CurrentWeapon();
    if (!cam || !weapon) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(hitPosition), hit, weapon->hitRange) || !hit.collider) return;
    Entity& e = hit.collider->entity();
    if (e.GetComponent<VNTPickup>() || e.GetComponent<VNTWaypointArrow>())
        e.SendMessageUpwards("Pickup", entity().Handle(), SendOptions::DontRequireReceiver);
}

void VNTGameController::SetHealth() {
    Transform* grid = HudChild("HealthGrid");
    Transform* first = grid ? grid->Find("Health") : nullptr;
    if (!playerObject || !first) return;
    // Starts at 1 because the first icon is already in the grid: a healthMax of 5 adds four. Each
    // call adds more without removing any, so it belongs in the set-up alone.
    for (index = 1; index < playerObject->healthMax; ++index) Instantiate(first->entity(), grid);
}

// Gives the camera a random turn for VNTCameraShake to fade out. With x at 200, y at 100 and a
// scale of 1 the turn is (20, 10, 6) degrees; a scale of 0.3 gives (6, 3, 6), as the roll is not
// scaled. The unscaled offsets are returned even when no camera shakes.
Vector2 VNTGameController::ShakeCamera(float scale) {
    int x = Random::Range(-300, 300);
    int y = Random::Range(-200, 200);
    if (Camera* cam = Camera::Main())
        if (VNTCameraShake* shake = cam->GetComponent<VNTCameraShake>())
            shake->cameraTurn = Vector3(scale * x, scale * y, 0.3f * x) * 0.1f;
    return Vector2(float(x), float(y));
}

void VNTGameController::HurtEffect(std::shared_ptr<Sprite> hurtEffect) {
    // The same random offset shakes the camera and places the splash, so both go with one blow.
    Vector2 offset = ShakeCamera(1);
    if (playerObject) {
        if (Transform* hurt = HudChild("HurtEffect")) {
            // Switched on before its animation is restarted, since Start left it inactive and an
            // inactive object does not play.
            hurt->entity().SetActive(true);
            hurt->Rotate(Vector3(0, 0, float(Random::Range(0, 360))));
            if (RectTransform* r = hurt->entity().GetComponent<RectTransform>()) r->SetAnchoredPosition(offset);
            if (Image* img = hurt->entity().GetComponent<Image>()) img->sprite = hurtEffect;
            RestartAnimation(hurt->entity().GetComponent<Animation>());
        }
        PlaySound(playerObject->soundHurt);
    }
}

// A lighter shake than HurtEffect, with its own sound and no splash on the screen.
void VNTGameController::HitPlayer() {
    ShakeCamera(0.3f);
    if (playerObject) PlaySound(playerObject->soundHit);
}

}  // namespace park::Halvorine
