#pragma once
// The body rig of the locomotion tests: fixture scenes, the body's animator controller from the
// app's own content, and head and button input as the headset and touchpad give them.
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"

namespace locotest {
using namespace engine;

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Fixture(const std::string& name) {
    return ReadFile(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/locomotion/" + name);
}

// A controller of the app's content with its clips, put where scene data names them.
inline void UseController(const char* rel) {
    auto json = nlohmann::json::parse(ReadFile(std::string(VRPARK_SOURCE_DIR) + "/content/assets/" + rel));
    for (const auto& layer : json["layers"])
        for (const auto& state : layer["states"])
            if (state.contains("clip")) {
                std::string clip = state["clip"].get<std::string>();
                auto text = ReadFile(std::string(VRPARK_SOURCE_DIR) + "/content/assets/" + clip);
                Assets::Put(typeid(AnimationClip), clip, AnimationClip::FromJson(nlohmann::json::parse(text), clip));
            }
    Assets::Put(typeid(RuntimeAnimatorController), rel, RuntimeAnimatorController::FromJson(json, rel));
}
inline void UseBodyController() {
    UseController("player/VRBodyAnimController.controller.json");
    UseController("player/WaypointMarker.controller.json");
}

inline Scene* LoadFixture(World& w, const std::string& file) {
    UseBodyController();
    return w.Scenes().LoadJsonNow(Fixture(file), file);
}

// The headset pose: yaw to the right, pitch downwards, in degrees.
inline void Look(World& w, float yaw, float pitch = 0) {
    w.Get<InputSystem>().SetHeadRotation(Quaternion::Euler(pitch, yaw, 0));
}
inline void Hold(World& w, const char* button, bool down) { w.Get<InputSystem>().SetButton(button, down); }
// Down for one frame, up on the next.
inline void Press(World& w, const char* button) {
    Hold(w, button, true);
    Hold(w, button, false);
}
inline std::string FirstError(const LogCapture& log) {
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Error) return l.text;
    return {};
}

inline void Steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step();
}

// Pushes its character controller along a fixed world velocity every frame, so that the body
// has a speed without any walker.
class ConstantMover : public Behaviour {
public:
    Vector3 velocity;
    void Update() {
        if (auto* cc = GetComponent<CharacterController>()) cc->SimpleMove(velocity);
    }
    REFLECT(ConstantMover) { c.FIELD(velocity); }
};

}  // namespace locotest
