/*
 * Drives a puppet head from its public fields, which other code sets and Update reads each frame.
 * Missing parts are looked up by name first, then each update method handles one part: mouth and
 * brows take their new look at once, while lids, eyes and the prop move at a fixed speed scaled by
 * the frame time. The eyes also keep state between frames, a queue of digits they visit in order.
 */
#include "media/head/HeadScript.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(HeadScript);

// The unnamed parameter only selects the overload by enum type; its value is not read. The table
// is static, so the returned reference stays valid.
const std::array<std::pair<const char*, HeadScript::EyebrowState>, 3>& EnumNames(HeadScript::EyebrowState) {
    using E = HeadScript::EyebrowState;
    static const std::array<std::pair<const char*, E>, 3> names{{{"normal", E::normal}, {"mean", E::mean}, {"sad", E::sad}}};
    return names;
}
const std::array<std::pair<const char*, HeadScript::LidState>, 3>& EnumNames(HeadScript::LidState) {
    using L = HeadScript::LidState;
    static const std::array<std::pair<const char*, L>, 3> names{{{"normal", L::normal}, {"crazy", L::crazy}, {"cool", L::cool}}};
    return names;
}

namespace {
// The eyes' keypad: 7 8 9 on top, 1 2 3 below; z is always 0.75.
bool KeypadTarget(char digit, Vector3& out) {
    static constexpr float xs[3] = {-0.057f, -0.022f, -0.003f};
    static constexpr float ys[3] = {0.367f, 0.405f, 0.428f};
    if (digit < '1' || digit > '9') return false;
    int i = digit - '1';
    // The column is the remainder and the row the quotient: '6' gives i = 5, so column 2 and row
    // 1, which is x -0.003 and y 0.405.
    out = Vector3(xs[i % 3], ys[i / 3], 0.75f);
    return true;
}
}  // namespace

// A part missing at start is looked up again each frame; until it comes, each frame's use of it
// is the engine's missing-reference line.
void HeadScript::Start() { FindParts(); }

void HeadScript::FindParts() {
    auto find = [](Ref<Entity>& part, const char* name) {
        // A part that is already set is kept, so references assigned beforehand win over the
        // lookup by name.
        if (!part) part = Find(name);
    };
    find(normalMouth, "mouth");
    find(smilingMouth, "smileMouth");
    find(lids, "lids");
    find(leftBrow, "leftBrow");
    find(rightBrow, "rightBrow");
    find(eyes, "eyes");
    find(broccoli, "broccoli");
}

void HeadScript::Update() {
    if (!normalMouth || !smilingMouth || !lids || !leftBrow || !rightBrow || !eyes || !broccoli) FindParts();
    updateMouth();
    updateLids();
    updateBrows();
    updateEyes();
    updateBroccoli();
}

void HeadScript::updateMouth() {
    Ref<Renderer>(normalMouth->GetComponent<Renderer>())->SetEnabled(!isSmiling);
    Ref<Renderer>(smilingMouth->GetComponent<Renderer>())->SetEnabled(isSmiling);
    Transform& mouth = (isSmiling ? smilingMouth : normalMouth)->transform();
    Vector3 s = mouth.LocalScale();
    // An opening of 0 still gives a scale of 0.1, so the mouth does not collapse to nothing;
    // values above 1 stop at 1.
    s.y = std::clamp(mouthOpenPercent, 0.1f, 1.0f);
    mouth.SetLocalScale(s);
}

void HeadScript::updateLids() {
    float y = eyelidState == LidState::crazy ? 0.524f : eyelidState == LidState::cool ? 0.473f : 0.5f;
    Transform& t = lids->transform();
    // At 0.5 units a second, going from normal to crazy (0.5 to 0.524) takes about 0.05 seconds.
    t.SetLocalPosition(Vector3::MoveTowards(t.LocalPosition(), Vector3(-0.025f, y, 0.5f), 0.5f * Time::DeltaTime()));
}

void HeadScript::updateLeftBrow() {
    // 350 degrees is the same as -10, so the right brow, with the two values swapped, mirrors this
    // one.
    float z = eyebrowState == EyebrowState::mean ? 350.0f : eyebrowState == EyebrowState::sad ? 10.0f : 0.0f;
    leftBrow->transform().SetLocalEulerAngles(Vector3(0, 0, z));
}

void HeadScript::updateRightBrow() {
    float z = eyebrowState == EyebrowState::mean ? 10.0f : eyebrowState == EyebrowState::sad ? 350.0f : 0.0f;
    rightBrow->transform().SetLocalEulerAngles(Vector3(0, 0, z));
}

void HeadScript::updateBrows() {
    updateLeftBrow();
    updateRightBrow();
}

void HeadScript::updateEyes() {
    // a new request drops whatever was left of the old path; an empty one changes nothing
    if (!eyeTargets.empty()) {
        eyeTargetQueue = eyeTargets;
        // Clearing marks the request as taken. Left in place, it would refill the queue each frame
        // and the eyes would not get past the first digit.
        eyeTargets.clear();
    }
    if (eyeTargetQueue.empty()) return;
    Vector3 target;
    if (!KeypadTarget(eyeTargetQueue[0], target)) {
        Log::Error(std::string("unexpected target - ") + eyeTargetQueue[0]);
        return;
    }
    Transform& t = eyes->transform();
    t.SetLocalPosition(Vector3::MoveTowards(t.LocalPosition(), target, 0.2f * Time::DeltaTime()));
    // A reached digit is dropped and the next one is followed from the next frame. For "79" the
    // eyes go to 7, then cover 0.054 units to 9 in about 0.27 seconds.
    if (Vector3::Distance(t.LocalPosition(), target) <= 0.00001f) eyeTargetQueue.erase(0, 1);
}

void HeadScript::updateBroccoli() {
    Transform& t = broccoli->transform();
    // The two positions are about 0.91 apart, so the way out takes about 6 seconds and the way
    // back under 2.
    if (isShowingBroccoli)
        t.SetLocalPosition(Vector3::MoveTowards(t.LocalPosition(), Vector3(0.762f, 0.355f, 11), 0.15f * Time::DeltaTime()));
    else
        t.SetLocalPosition(Vector3::MoveTowards(t.LocalPosition(), Vector3(-0.125f, 0.173f, 11), 0.5f * Time::DeltaTime()));
}

}  // namespace park
