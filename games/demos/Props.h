#pragma once
// The props of the gaze demo, each driven by the messages of gaze buttons: a keypad that takes a
// code digit by digit, a lever that swings and reports it, a light switch over a group of lamps,
// a door that slides down to open, and pickups that vanish and may come back.
#include <algorithm>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "games/demos/DemoMenus.h"

namespace park {
using namespace engine;

class ZUB_KeypadExample : public Behaviour {
public:
    List<std::shared_ptr<Sprite>> KeyedAnswerSprites;  // by digit, 0 to 9
    List<Ref<Entity>> emptyKeyAnswerBlocks;            // one per code position
    std::shared_ptr<Sprite> emptyAnswerBlock;
    List<int> correctAnswer;
    List<int> currentAnswer;
    int keyIndex = 0;
    int maxKey = 0;
    Ref<SpriteRenderer> sr;  // the block last written
    Ref<ZUB_HideShowWindow> toggleWindowScript;

    // The code, in the order it must be entered.
    static constexpr int kCode[] = {3, 1, 4, 1, 5};

    void Start();
    void Update();

    void pressed0() { handleKey(0); }
    void pressed1() { handleKey(1); }
    void pressed2() { handleKey(2); }
    void pressed3() { handleKey(3); }
    void pressed4() { handleKey(4); }
    void pressed5() { handleKey(5); }
    void pressed6() { handleKey(6); }
    void pressed7() { handleKey(7); }
    void pressed8() { handleKey(8); }
    void pressed9() { handleKey(9); }
    void handleKey(int pressedKey);
    bool compareKeys(int key);
    void hardResetButtons();

    REFLECT(ZUB_KeypadExample) {
        c.FIELD(KeyedAnswerSprites)
            .FIELD(emptyKeyAnswerBlocks)
            .FIELD(emptyAnswerBlock)
            .FIELD(correctAnswer)
            .FIELD(currentAnswer)
            .FIELD(keyIndex)
            .FIELD(maxKey)
            .OP(pressed0)
            .OP(pressed1)
            .OP(pressed2)
            .OP(pressed3)
            .OP(pressed4)
            .OP(pressed5)
            .OP(pressed6)
            .OP(pressed7)
            .OP(pressed8)
            .OP(pressed9);
    }

private:
    // Digits past the code or past the blocks have nowhere to go: the code completes there.
    int Length() const { return std::min(maxKey, correctAnswer.Count()); }
};

class ZUB_Lever : public Behaviour {
public:
    bool positionUp = true;  // the next swing goes down
    float leverSpeed = 1;
    Ref<Entity> callbackOnFlipDown;
    Ref<Entity> callbackOnFlipUp;
    float rotationAmount = 90;
    Vector3 endRot;
    float startTime = 0;
    float journeylength = 90;
    bool canFlip = true;
    bool isFlipping = false;

    void Update();
    void leverDown() { Begin(rotationAmount); }
    void leverUp() { Begin(-rotationAmount); }

    REFLECT(ZUB_Lever) {
        c.FIELD(positionUp)
            .FIELD(leverSpeed)
            .FIELD(callbackOnFlipDown)
            .FIELD(callbackOnFlipUp)
            .FIELD(rotationAmount)
            .FIELD(endRot)
            .FIELD(startTime)
            .FIELD(journeylength)
            .FIELD(canFlip)
            .FIELD(isFlipping)
            .OP(leverDown)
            .OP(leverUp);
    }

private:
    void Begin(float amount);
    void Swing(bool down);
};

class ZUB_LightSwitchDemo : public Behaviour {
public:
    List<Ref<Light>> LightArray;
    bool isOn = false;  // carried from light to light and from call to call

    void FlippedDown();
    void FlippedUp();

    REFLECT(ZUB_LightSwitchDemo) { c.FIELD(LightArray).FIELD(isOn).OP(FlippedDown).OP(FlippedUp); }
};

class ZUB_SlidingDoor : public Behaviour {
public:
    float openSpeed = 1;
    float moveDistance = 5.1f;  // slid down to open
    Vector3 startPos;
    Vector3 endPos;
    float startTime = 0;
    float journeylength = 0;
    bool canOpen = true;
    bool canClose = false;
    bool isOpening = false;
    bool isClosing = false;
    bool isOpen = false;
    bool isClosed = true;

    void Start();
    void Update();
    void OpenDoor();
    void CloseDoor();

    REFLECT(ZUB_SlidingDoor) {
        c.FIELD(openSpeed)
            .FIELD(moveDistance)
            .FIELD(startPos)
            .FIELD(endPos)
            .FIELD(startTime)
            .FIELD(journeylength)
            .FIELD(canOpen)
            .FIELD(canClose)
            .FIELD(isOpening)
            .FIELD(isClosing)
            .FIELD(isOpen)
            .FIELD(isClosed)
            .OP(OpenDoor)
            .OP(CloseDoor);
    }

private:
    // Moves towards `target`; true once there.
    bool Step(const Vector3& target);
};

class ZUB_PickupObject : public Behaviour {
public:
    bool respawnMe = false;
    float respawnTime = 5;
    Vector3 ogPos;

    void Start();
    void doGun() { Take("YOU PICKED UP A SWEEEEET GUN, YO!"); }
    void doAmmo() { Take("YOU PICKED UP SOME AMMO!"); }

    REFLECT(ZUB_PickupObject) { c.FIELD(respawnMe).FIELD(respawnTime).FIELD(ogPos).OP(doGun).OP(doAmmo); }

private:
    void Take(const char* line);
    Routine Respawn();
};

}  // namespace park
