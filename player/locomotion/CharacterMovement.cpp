/*
 * Holds three separate components that move an object up and down. CharMovement turns keys into
 * animator parameters and reads them back as its state; its FixedUpdate refreshes grounded, which
 * gates many of the keys, and adds the hover force. JumpOnClick steps its own height and speed
 * each frame. JumpTest takes the height from a curve and derives from it the vertical speed and
 * the blend weights of four clips.
 */
#include "player/locomotion/CharacterMovement.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"
#include "engine/ui/Gui.h"

namespace park {

REGISTER(CharMovement);
REGISTER(JumpOnClick);
REGISTER(JumpTest);

// --- CharMovement ----------------------------------------------------------------------------

void CharMovement::FixedUpdate() {
    grounded = Physics::CheckSphere(groundCheck->Position(), groundRadius, whatIsGround);
    anim->SetBool("grounded", grounded);
    vSpeed = rb->velocity().y;
    anim->SetFloat("vSpeed", vSpeed);

    // Hover: a spring with damping that holds the creature at hoverHeight while flying.
    RaycastHit hit;
    if (Physics::Raycast(transform().Position(), Vector3::Down(), hit) && anim->GetBool("flyMode") &&
        hit.distance < hoverHeight) {
        // At hoverHeight 2 and a distance of 1.5 the spring gives 0.5 * hoverForce. The damping
        // term takes force away while rising and adds some while falling, which calms the bobbing.
        float lift = (hoverHeight - hit.distance) * hoverForce - rb->velocity().y * hoverDamp;
        rb->AddForce(Vector3::Up() * lift);
    }
}

void CharMovement::Update() {
    Animator& a = *anim;
    // Shared by jump and flight; the other keys test their own sets of flags.
    auto free = [&] { return !a.GetBool("isStun") && !a.GetBool("isWaiting") && !a.GetBool("death"); };

    if (Input::GetKeyDown("w") && !a.GetBool("death") && grounded) a.SetBool("isWalk", true);
    if (Input::GetKeyDown("s") && grounded) a.SetBool("isWalk", false);
    if (grounded) a.SetBool("isJump", false);
    if (Input::GetKeyDown("space") && free()) Jump();
    if (Input::GetKeyDown("f") && free()) {
        if (a.GetBool("flyMode")) {
            a.SetBool("flyMode", false);
        } else {
            a.SetBool("flyMode", true);
            // A seventh of the jump impulse, so jumpSpeed 7 pushes with 1. Grounded is not asked
            // for, so flight can also begin in the air.
            rb->AddForce(Vector3::Up() * (jumpSpeed / 7), ForceMode::Impulse);
        }
    }
    if (Input::GetKeyDown("a")) Attack();
    if (Input::GetKeyDown("b") && grounded) a.SetBool("isStun", !a.GetBool("isStun"));
    if (Input::GetKeyDown("t") && grounded && !a.GetBool("isWalk") && !a.GetBool("isStun"))
        a.SetBool("isWaiting", !a.GetBool("isWaiting"));
    // A toggle: a second press of d ends the death state.
    if (Input::GetKeyDown("d") && !a.GetBool("isStun") && grounded && !a.GetBool("isWaiting"))
        a.SetBool("death", !a.GetBool("death"));
    if (Input::GetKeyDown("g") && grounded && !a.GetBool("isStun") && !a.GetBool("isWaiting"))
        a.SetTrigger("damage");
}

// grounded dates from the last physics step and may still hold when the body already rises; the
// speed test keeps a second press from adding another impulse then.
void CharMovement::Jump() {
    if (grounded && std::fabs(rb->velocity().y) < kStandingSpeed) rb->AddForce(Vector3::Up() * jumpSpeed, ForceMode::Impulse);
}

// The two tests are independent: in flyMode and still grounded, both triggers are set.
void CharMovement::Attack() {
    Animator& a = *anim;
    if (a.GetBool("flyMode") && !a.GetBool("isWaiting") && !a.GetBool("death")) a.SetTrigger("attackAir");
    if (grounded && !a.GetBool("isWaiting") && !a.GetBool("death")) a.SetTrigger("attackGround");
}

// --- JumpOnClick -----------------------------------------------------------------------------

void JumpOnClick::Update() {
    Transform& t = transform();
    Vector3 p = t.Position();
    if (p.y > groundY) {
        ySpeed -= gravity * Time::DeltaTime();
        p.y += ySpeed;
    }
    // Tested after the fall step, so a step that overshoots is put back on groundY in the same
    // frame.
    if (p.y <= groundY) {
        p.y = groundY;
        ySpeed = 0;
    }
    t.SetPosition(p);

    if (Input::GetMouseButtonDown(0)) {
        Ray ray = sceneCamera->ScreenPointToRay(Input::MousePosition());
        RaycastHit hit;
        Collider* own = GetComponent<Collider>();
        // A click counts only when the ray hits this object's own collider; without a collider
        // none does.
        if (Physics::Raycast(ray, hit) && own && hit.collider == own) {
            ySpeed = jumpSpeed;
            // Lifts the object off at once: left at groundY, the next frame would skip the fall
            // step and clear ySpeed.
            t.SetPosition({p.x, groundY + jumpSpeed, p.z});
        }
    }
}

// --- JumpTest --------------------------------------------------------------------------------

AnimationState& JumpTest::StateOf(const std::shared_ptr<AnimationClip>& clip) {
    // Each missing piece throws, so callers get a reference to an existing state.
    if (!clip) throw MissingReferenceError("JumpTest on '" + entity().Path() + "' misses one of its clips");
    Animation& animation = *Ref<Animation>(GetComponent<Animation>());
    AnimationState* s = animation[clip->name];
    if (!s) throw MissingReferenceError("the Animation on '" + entity().Path() + "' has no clip '" + clip->name + "'");
    return *s;
}

void JumpTest::BlendTo(const std::shared_ptr<AnimationClip>& clip, float weight) {
    StateOf(clip);  // a missing clip is a missing reference, not a log line of the component
    GetComponent<Animation>()->Blend(clip->name, weight, kBlendTime);
}

void JumpTest::Start() {
    StateOf(upAnimation).layer = 1;
    StateOf(downAnimation).layer = 1;
    StateOf(landAnimation).layer = 0;
    StateOf(idleAnimation).layer = 0;
}

void JumpTest::Update() {
    float now = Time::SinceStart();
    float dt = Time::DeltaTime();
    float y = heightCurve.Evaluate(timeOffset + (now - startTime)) * multiplier + offset;
    Vector3 local = transform().LocalPosition();
    transform().SetLocalPosition({local.x, y, local.z});
    // Paused, the frame has no time: the height stands still, and so does the speed.
    verticalSpeed = dt > 0 ? (y - previousYPosition) / dt : 0.0f;
    previousYPosition = y;

    // Maps speeds from -maxVerticalSpeed to maxVerticalSpeed onto 0 to 1 before the curve: with a
    // maximum of 10, a speed of 5 gives 15 / 20 = 0.75. Faster speeds are clamped.
    upDownBlend = upDownBlendCurve.Evaluate(
        Mathf::Clamp01((verticalSpeed + maxVerticalSpeed) / (2 * maxVerticalSpeed)));

    // Heights within kGroundBand above offset count as ground, so the curve need not come down to
    // offset exactly.
    if (y >= offset + kGroundBand) {
        isGrounded = false;
        isLanding = false;
        BlendTo(upAnimation, upDownBlend);
        BlendTo(downAnimation, 1 - upDownBlend);
        idleLandBlend = 0;
    } else {
        isGrounded = true;
        BlendTo(upAnimation, 0);
        BlendTo(downAnimation, 0);
        // Stamps the time on the first grounded frame only; leaving the ground clears isLanding,
        // so the next landing starts a new fade.
        if (!isLanding) {
            isLanding = true;
            landStartTime = now;
        }
        // With landBlendDuration at 0.5, 0.1 s after touchdown gives land 0.8 and idle 0.2; from
        // 0.5 s on idle has the full weight.
        idleLandBlend = 1 - Mathf::Clamp01((now - landStartTime) / landBlendDuration);
        BlendTo(landAnimation, idleLandBlend);
        BlendTo(idleAnimation, 1 - idleLandBlend);
    }
}

void JumpTest::OnGUI() {
    if (!debug) return;
    GUI::Label(Rect(10, 10, 300, 20), fmt::format("Vertical Speed: {}", verticalSpeed));
    GUI::Label(Rect(10, 30, 300, 20), fmt::format("Up & Down Blend: {}", upDownBlend));
    GUI::Label(Rect(10, 50, 300, 20), fmt::format("Idle & Land Blend: {}", idleLandBlend));
}

}  // namespace park
