#pragma once
// The showcase scenes' animators: five animals that cross-fade together into the clip of the 3-D
// button clicked, a carousel of parrots, a two-clip blend, a spinning figure and scrolling textures.
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace park {
using namespace engine;

class AnimationSelect : public Behaviour {
public:
    Ref<engine::Camera> sceneCamera;
    std::string currentAnimation;
    Ref<Entity> lion, giraffe, elephant, crocodile, hippo;
    Ref<Transform> idleButton, talkButton, rollingButton, successButton, jumpButton, idle2Button, runButton,
        failureButton, sleepButton, walkButton;
    Ref<Transform> selectedButton;
    // The marker's frame animation, a SelectedButton, restarted by its "SetAnimationStart".
    Ref<Behaviour> selectedButtonScript;

    void Start();
    void Update();
    void BlendAllCharactersToZero();
    void BlendAllToZero(Entity* character);
    NOT_A_HOOK(BlendAllToZero);

    REFLECT(AnimationSelect) {
        c.FIELD(sceneCamera).FIELD(currentAnimation).FIELD(lion).FIELD(giraffe).FIELD(elephant).FIELD(crocodile)
            .FIELD(hippo).FIELD(idleButton).FIELD(talkButton).FIELD(rollingButton).FIELD(successButton)
            .FIELD(jumpButton).FIELD(idle2Button).FIELD(runButton).FIELD(failureButton).FIELD(sleepButton)
            .FIELD(walkButton).FIELD(selectedButton).FIELD(selectedButtonScript);
        c.OP(BlendAllCharactersToZero).OP(BlendAllToZero);
    }

private:
    // Each animal's JumpTest, by its registered name: the jump runs while it is enabled.
    void SetJumping(bool on);
    void Select(Transform& button, const std::string& animation);
};

// Shows one of four parrots at a time, with its name, while the main camera orbits.
class Parrots_Demo : public Behaviour {
public:
    List<Ref<Entity>> parrot;  // templates, A to D
    Ref<Entity> currParrot;
    int i = 0;
    Ref<Text> parrotText;
    Ref<Text> camRotateCheck;  // its object shows while the camera orbits
    bool camRotate = true;

    void Start();
    void Update();
    void NextChar();
    void PrevChar();
    void CamRotate();
    void changeText();

    REFLECT(Parrots_Demo) {
        c.FIELD(parrot).FIELD(currParrot).FIELD(i).FIELD(parrotText).FIELD(camRotateCheck).FIELD(camRotate);
        c.OP(NextChar).OP(PrevChar).OP(CamRotate).OP(changeText);
    }

private:
    void Show(int index);
};

// Mixes two clips by `blend`, the first clip's weight.
class BlendTwoAnimations : public Behaviour {
public:
    std::shared_ptr<AnimationClip> firstAnimation;
    std::shared_ptr<AnimationClip> secondAnimation;
    float blend = 0.5f;

    void Update();
    REFLECT(BlendTwoAnimations) { c.FIELD(firstAnimation).FIELD(secondAnimation).FIELD(blend); }
};

// Turns on the spot, faster while it faces the way the camera does.
class CharacterSpin : public Behaviour {
public:
    Ref<Transform> sceneCamera;
    float speed = 25;  // degrees per second
    float bias = 1;
    float facingCamera = 0;

    void Update();
    REFLECT(CharacterSpin) { c.FIELD(sceneCamera).FIELD(speed).FIELD(bias).FIELD(facingCamera); }
};

// Scrolls six textures of the material at constant speeds (given in tenths of a texture a second).
class Animate : public Behaviour {
public:
    Vector2 texture1Speed, texture1UV, texture2Speed, texture2UV;
    Vector2 bumpMap1Speed, bumpMap1UV, bumpMap2Speed, bumpMap2UV;
    Vector2 distort1Speed, distort1UV, distort2Speed, distort2UV;

    void Start();
    void Update();
    REFLECT(Animate) {
        c.FIELD(texture1Speed).FIELD(texture1UV).FIELD(texture2Speed).FIELD(texture2UV).FIELD(bumpMap1Speed)
            .FIELD(bumpMap1UV).FIELD(bumpMap2Speed).FIELD(bumpMap2UV).FIELD(distort1Speed).FIELD(distort1UV)
            .FIELD(distort2Speed).FIELD(distort2UV);
    }
};

}  // namespace park
