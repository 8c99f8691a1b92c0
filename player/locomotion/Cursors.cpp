/*
 * Places a 3-D cursor under the mouse, shows the system pointer again on Escape, and steps a
 * button's sprite strip from the clock. Pictures and offsets are written to the material of the
 * renderer on the same object, so the cursor and the button each need one.
 */
#include "player/locomotion/Cursors.h"

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(Cursor);
REGISTER(HideCursor);
REGISTER(SelectedButton);

namespace {
Material& OwnMaterial(const Component& c) {
    Renderer& r = *Ref<Renderer>(c.GetComponent<Renderer>());
    return *r.GetMaterial();
}
}  // namespace

void Cursor::Update() {
    engine::Camera& cam = *sceneCamera;
    Vector3 pointer = Input::MousePosition();
    Vector3 atDepth = cam.ScreenToWorldPoint({pointer.x, pointer.y, 1});
    transform().SetPosition(atDepth + cam.transform().TransformDirection({offset.x, offset.y, 0}));

    float now = Time::SinceStart();
    if (Input::GetMouseButtonDown(0)) {
        lastClickTime = now;
        clicked_ = true;
    }
    // lastClickTime starts at 0, so without clicked_ the click picture would also show during the
    // first 0.05 s of game time.
    bool showClick = clicked_ && now <= lastClickTime + clickImageDuration;
    OwnMaterial(*this).SetMainTexture(showClick ? clickTexture : defaultTexture);
}

void HideCursor::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) CursorState::SetVisible(true);
}

void SelectedButton::SetAnimationStart(float time) {
    animationStart = time;
    currentFrame = 0;
}

void SelectedButton::Update() {
    animationTime = Time::SinceStart() - animationStart;
    // The clamp holds frame 0 before the start time and frame 5 at the end. At one frame per
    // second, 2.5 s gives frame 2 and a texture offset of 2/6.
    currentFrame = Mathf::FloorToInt(Mathf::Clamp(animationTime * animationSpeed, 0.0f, float(maxFrame)));
    textureOffset = float(currentFrame) / (maxFrame + 1);
    OwnMaterial(*this).SetTextureOffset("_MainTex", {textureOffset, 0});
}

}  // namespace park
