#pragma once
// The talking head's puppet: each frame it moves the mouth, lids, brows, eyes and the prop
// towards what its public state asks for; the menu of the head's screen writes that state.
#include <array>
#include <string>
#include <utility>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class HeadScript : public Behaviour {
public:
    enum class EyebrowState { normal = 0, mean = 1, sad = 2 };
    enum class LidState { normal = 0, crazy = 1, cool = 2 };

    EyebrowState eyebrowState = EyebrowState::normal;
    LidState eyelidState = LidState::normal;
    float mouthOpenPercent = 0.5f;
    std::string eyeTargets;  // a request: keypad digits the eyes are to follow
    bool isSmiling = false;
    bool isShowingBroccoli = false;
    Ref<Entity> normalMouth, smilingMouth, lids, leftBrow, rightBrow, eyes, broccoli;
    std::string eyeTargetQueue;  // the digits of the current path not reached yet

    void Start();
    void Update();

    void updateMouth();
    void updateLids();
    void updateLeftBrow();
    void updateRightBrow();
    void updateBrows();
    void updateEyes();
    void updateBroccoli();

private:
    void FindParts();

public:

    REFLECT(HeadScript) {
        c.FIELD(eyebrowState)
            .FIELD(eyelidState)
            .FIELD(mouthOpenPercent)
            .FIELD(eyeTargets)
            .FIELD(isSmiling)
            .FIELD(isShowingBroccoli)
            .FIELD(normalMouth)
            .FIELD(smilingMouth)
            .FIELD(lids)
            .FIELD(leftBrow)
            .FIELD(rightBrow)
            .FIELD(eyes)
            .FIELD(broccoli)
            .FIELD(eyeTargetQueue)
            .OP(updateMouth)
            .OP(updateLids)
            .OP(updateLeftBrow)
            .OP(updateRightBrow)
            .OP(updateBrows)
            .OP(updateEyes)
            .OP(updateBroccoli);
    }
};

const std::array<std::pair<const char*, HeadScript::EyebrowState>, 3>& EnumNames(HeadScript::EyebrowState);
const std::array<std::pair<const char*, HeadScript::LidState>, 3>& EnumNames(HeadScript::LidState);

}  // namespace park
