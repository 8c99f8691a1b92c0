#pragma once
// Pointer-related behaviours: a 3-D cursor that follows the mouse, hiding the system pointer, and
// a six-frame sprite strip played on a button.
#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"  // CursorState
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace park {
using namespace engine;

// Sits one unit in front of the camera under the mouse, shifted by offset in the camera's screen
// plane, and shows the click picture for a moment after each click.
class Cursor : public Behaviour {
public:
    Ref<engine::Camera> sceneCamera;
    Vector2 offset;
    std::shared_ptr<Texture> defaultTexture;
    std::shared_ptr<Texture> clickTexture;
    float clickImageDuration = 0.05f;
    float lastClickTime = 0;

    void Update();
    REFLECT(Cursor) {
        c.FIELD(sceneCamera).FIELD(offset).FIELD(defaultTexture).FIELD(clickTexture).FIELD(clickImageDuration)
            .FIELD(lastClickTime);
    }

private:
    bool clicked_ = false;  // no click picture before the first click
};

// Hides the system pointer from its start until Escape is pressed.
class HideCursor : public Behaviour {
public:
    void Start() { CursorState::SetVisible(false); }
    void Update();
    REFLECT(HideCursor) {}
};

// Plays a strip of six frames side by side on the main texture, from animationStart on, and
// stops on the last one.
class SelectedButton : public Behaviour {
public:
    float animationStart = 0;  // seconds of game time
    float animationSpeed = 1;  // frames per second
    int currentFrame = 0;
    float animationTime = 0;
    float textureOffset = 0;
    static constexpr int maxFrame = 5;

    void SetAnimationStart(float time);
    void Update();
    REFLECT(SelectedButton) {
        c.FIELD(animationStart).FIELD(animationSpeed).FIELD(currentFrame).FIELD(animationTime).FIELD(textureOffset)
            .OP(SetAnimationStart);
    }
};

}  // namespace park
