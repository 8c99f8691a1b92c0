/*
 * Animates showcase scenes with behaviours that work independently of each other. In
 * AnimationSelect a click becomes a ray, the ray a button and the button a clip name, and Select
 * fades the old clips out before it brings the new ones in. Parrots_Demo sends both carousel
 * directions through Show, which replaces the live instance. The others recompute their weights,
 * turn or texture offsets every frame from their fields and the clock.
 */
#include "world/animals/Showcases.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/HeadTracker.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(AnimationSelect);
REGISTER(Parrots_Demo);
REGISTER(BlendTwoAnimations);
REGISTER(CharacterSpin);
REGISTER(Animate);

namespace {
// The order must match the animal arrays in Start and Select, which are walked by the same index.
// The names are also the second half of the clip names, as in "Walk Lion".
const char* const kAnimals[] = {"Lion", "Giraffe", "Elephant", "Crocodile", "Hippo"};

Animation& AnimationOf(Entity& e) { return *Ref<Animation>(e.GetComponent<Animation>()); }
}  // namespace

void AnimationSelect::Start() {
    Entity* animals[] = {lion.Get(), giraffe.Get(), elephant.Get(), crocodile.Get(), hippo.Get()};
    for (int a = 0; a < 5; ++a) {
        if (!animals[a]) {
            Log::Errorf("AnimationSelect on {}: no {}", entity().name, kAnimals[a]);
            continue;
        }
        AnimationOf(*animals[a]).Play(std::string("Walk ") + kAnimals[a]);
    }
    // The marker is found by its registered name, so its type need not be known here. Select
    // relies on the reference being set.
    Component* marker = selectedButton ? selectedButton->entity().GetComponent("SelectedButton") : nullptr;
    selectedButtonScript = dynamic_cast<Behaviour*>(marker);
}

void AnimationSelect::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    Ray ray = sceneCamera->ScreenPointToRay(Input::MousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit) || !hit.transform) return;
    const std::pair<Ref<Transform>*, const char*> buttons[] = {
        {&idleButton, "Idle"},   {&talkButton, "Talk"},   {&rollingButton, "Rolling"}, {&successButton, "Success"},
        {&jumpButton, "Jump"},   {&idle2Button, "Idle 2"}, {&runButton, "Run"},        {&failureButton, "Failure"},
        {&sleepButton, "Sleep"}, {&walkButton, "Walk"}};
    for (const auto& [button, name] : buttons) {
        // The transform hit must be the button's own; a hit on anything else leaves the selection
        // as it is.
        if (button->Get() != hit.transform) continue;
        Select(**button, name);
        return;
    }
}

void AnimationSelect::Select(Transform& button, const std::string& animation) {
    // A click on the button already active ends here, so its clips are not faded out and started
    // again.
    if (currentAnimation == animation) return;
    // This has to come before the branch: it also switches jumping off, which would undo
    // SetJumping(true) if it ran later.
    BlendAllCharactersToZero();
    selectedButtonScript->entity().SendMessage("SetAnimationStart", Value(Time::SinceStart()));
    if (animation == "Jump") {
        SetJumping(true);
    } else {
        Entity* animals[] = {lion.Get(), giraffe.Get(), elephant.Get(), crocodile.Get(), hippo.Get()};
        // The clip name is built from button and animal: "Run" for index 0 gives "Run Lion". An
        // unset animal is passed over.
        for (int a = 0; a < 5; ++a)
            if (animals[a]) AnimationOf(*animals[a]).CrossFade(animation + " " + kAnimals[a]);
    }
    selectedButton->SetPosition(button.Position());
    currentAnimation = animation;
}

// An animal without a JumpTest is logged and the rest are still switched. Each new selection calls
// this with false first, so the message can return with every click.
void AnimationSelect::SetJumping(bool on) {
    for (Ref<Entity>* animal : {&lion, &giraffe, &elephant, &crocodile, &hippo}) {
        if (!*animal) continue;
        auto* jump = dynamic_cast<Behaviour*>((*animal)->GetComponent("JumpTest"));
        if (!jump) {
            Log::Errorf("AnimationSelect on {}: {} has no JumpTest", entity().name, (*animal)->name);
            continue;
        }
        jump->SetEnabled(on);
    }
}

void AnimationSelect::BlendAllCharactersToZero() {
    for (Ref<Entity>* animal : {&lion, &giraffe, &elephant, &crocodile, &hippo}) BlendAllToZero(animal->Get());
    SetJumping(false);
}

void AnimationSelect::BlendAllToZero(Entity* character) {
    Animation& anim = AnimationOf(*Ref<Entity>(character));
    // Each state is sent towards weight 0, whether it was playing or not, so no earlier clip keeps
    // a share of the pose.
    for (AnimationState* s : anim.States()) anim.Blend(s->name, 0);
}

namespace {
// (0, 120, 0, 0) as the scene data gives it: a half turn about up once normalised.
const Quaternion kParrotRotation = Quaternion(0, 120, 0, 0).Normalized();
constexpr const char* kParrotNames[] = {"Parrot A", "Parrot B", "Parrot C", "Parrot D"};
}  // namespace

void Parrots_Demo::Start() {
    if (parrot.Count() < 4)
        Log::Warningf("Parrots_Demo on {}: {} parrots of 4; the parrot on show stays when the next is missing",
                      entity().name, parrot.Count());
    if (!parrot.empty() && parrot[0]) currParrot = Instantiate(*parrot[0], Vector3::Zero(), kParrotRotation);
}

void Parrots_Demo::Update() {
    if (!camRotate) return;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    // A head-tracked camera's own rotation is the headset's, so turning it would be undone next
    // frame and the camera would slide round the parrot facing one way: orbit the rig it rides.
    Transform* orbiting = &cam->transform();
    if (cam->entity().GetComponent<HeadTracker>() && orbiting->Parent()) orbiting = orbiting->Parent();
    // At 40 degrees a second a full orbit takes 9 seconds at any frame rate.
    orbiting->RotateAround(Vector3::Zero(), Vector3::Up(), 40 * Time::DeltaTime());
}

// The flag and the check mark change together here, so after a toggle the mark shows whether the
// camera orbits.
void Parrots_Demo::CamRotate() {
    camRotate = !camRotate;
    camRotateCheck->entity().SetActive(camRotate);
}

void Parrots_Demo::Show(int index) {
    // A short list keeps the parrot on show rather than leaving none.
    if (index >= parrot.Count() || !parrot[index]) return;
    if (currParrot) Destroy(currParrot.Get());
    // The index changes only once the request has passed the guard, so index, label and parrot
    // stay in step. With three parrots, NextChar from 2 asks for 3, is refused and leaves i at 2.
    i = index;
    currParrot = Instantiate(*parrot[i], Vector3::Zero(), kParrotRotation);
    changeText();
}

// Both directions wrap over four places, whatever the list's length: 3 goes on to 0, and 0 goes
// back to 3.
void Parrots_Demo::NextChar() { Show(i + 1 > 3 ? 0 : i + 1); }
void Parrots_Demo::PrevChar() { Show(i - 1 < 0 ? 3 : i - 1); }

void Parrots_Demo::changeText() {
    if (i < 0 || i > 3) return;
    parrotText->text = kParrotNames[i];
}

void BlendTwoAnimations::Update() {
    blend = std::clamp(blend, 0.0f, 1.0f);
    Animation& anim = AnimationOf(entity());
    if (!firstAnimation || !secondAnimation) throw MissingReferenceError("a clip of the two is not set");
    // The two weights add up to 1: a blend of 0.3 gives 0.3 to the first clip and 0.7 to the
    // second. The 0.05 fade softens a sudden change of blend.
    anim.Blend(firstAnimation->name, blend, 0.05f);
    anim.Blend(secondAnimation->name, 1 - blend, 0.05f);
}

void CharacterSpin::Update() {
    // A quaternion and its negative are the same rotation, so the sign is dropped: 1 means the
    // same orientation as the camera, 0 a half turn apart.
    facingCamera = std::abs(Quaternion::Dot(transform().Rotation(), sceneCamera->Rotation()));
    // The floor keeps 1 / bias finite, at most 100. With speed 25 and bias 1 the figure turns at
    // 50 degrees a second when aligned with the camera and at 25 when a half turn away.
    bias = std::max(bias, 0.01f);
    transform().Rotate(Vector3(0, speed * Time::DeltaTime() * (facingCamera + 1 / bias), 0), Space::Self);
}

void Animate::Start() {
    // The speeds are scaled in place, once: a given 5 becomes 0.5. A speed assigned after Start is
    // therefore taken as whole textures a second.
    for (Vector2* s : {&texture1Speed, &texture2Speed, &bumpMap1Speed, &bumpMap2Speed, &distort1Speed, &distort2Speed})
        *s = *s / 10;
}

void Animate::Update() {
    // Offsets come from the total time rather than a running sum, so they do not depend on frame
    // rate. Changing a speed midway makes its texture jump, since the new speed applies to all the
    // time passed.
    float now = Time::SinceStart();
    texture1UV = texture1Speed * now;
    texture2UV = texture2Speed * now;
    bumpMap1UV = bumpMap1Speed * now;
    bumpMap2UV = bumpMap2Speed * now;
    distort1UV = distort1Speed * now;
    distort2UV = distort2Speed * now;
    Material& m = *Ref<Renderer>(GetComponent<Renderer>())->GetMaterial();
    m.SetTextureOffset("_Texture1", texture1UV);
    m.SetTextureOffset("_Texture2", texture2UV);
    m.SetTextureOffset("_BumpMap1", bumpMap1UV);
    m.SetTextureOffset("_BumpMap2", bumpMap2UV);
    m.SetTextureOffset("_DistortionMap1", distort1UV);
    m.SetTextureOffset("_DistortionMap2", distort2UV);
}

}  // namespace park
