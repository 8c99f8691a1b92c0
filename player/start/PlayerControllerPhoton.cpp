#include "player/start/PlayerControllerPhoton.h"

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/reflect/SetField.h"
#include "player/start/PlayerParts.h"
#include "player/start/PosSave.h"
#include "player/start/QAV_GameManager.h"

namespace park {

REGISTER(PlayerControllerPhoton);
REGISTER(StartOffline);

void MarkControllable(Entity* player, const char* who) {
    if (!player) return;
    auto* pcp = player->GetComponent<PlayerControllerPhoton>();
    if (!pcp) {
        Log::Errorf("{}: the player '{}' has no PlayerControllerPhoton, it is not marked controllable", who,
                    player->Path());
        return;
    }
    pcp->isControllable = true;
}

void PlayerControllerPhoton::Start() {
    if (isControllable) TakeControl();
    else LeaveToOwner();
}

void PlayerControllerPhoton::TakeControl() {
    playerCamera->SetActive(true);
    skin->SetLayer(kLocalPlayerLayer);
    if (!skin->ActiveSelf()) return;
    auto relayer = [](auto& self, Transform& t) -> void {
        for (Transform* child : t.Children()) {
            if (!child->entity().ActiveInHierarchy()) continue;
            child->entity().SetLayer(kLocalPlayerLayer);
            self(self, *child);
        }
    };
    relayer(relayer, skin->transform());
    auto* saver = player->GetComponent<PosSave>();
    if (!saver) throw MissingReferenceError("there is no PosSave on '" + player->Path() + "'");
    saver->SetEnabled(true);
}

void PlayerControllerPhoton::LeaveToOwner() {
    // Each switch on its own: one missing part must not leave another user's copy saving its
    // position into this user's settings.
    auto step = [this](auto&& fn) {
        try {
            fn();
        } catch (const MissingReferenceError& e) {
            World::ReportError(this, "Start", e);
        }
    };
    step([&] { playerCamera->SetActive(false); });
    step([&] { SetBehaviourEnabled(*player, "VRAutowalk2", false); });
    step([&] {
        // The money display lives in the park, so a body without one is the usual case.
        if (auto* money = player->GetComponent<QAV_GameManager>()) money->SetEnabled(false);
    });
    step([&] { SetBehaviourEnabled(*player, "CharacterController", false); });
    step([&] {
        // The body turner follows the main camera, which is this user's head: on another user's
        // copy it would turn that body to where this user looks. The owner's poses turn it.
        SetBehaviourEnabled(*player, "NvrBody", false);
    });
    step([&] { SetField(RequireBehaviour(*player, "PlayerControllerMoney"), "isControllable", false); });
    step([&] { SetBehaviourEnabled(*rotatex, "gvrHeadRotationX", false); });
    step([&] {
        auto* saver = player->GetComponent<PosSave>();
        if (!saver) throw MissingReferenceError("there is no PosSave on '" + player->Path() + "'");
        saver->SetEnabled(false);
    });
}

void StartOffline::Awake() {
    if (auto* pcp = GetComponent<PlayerControllerPhoton>()) pcp->isControllable = true;
}

void StartOffline::Start() {
    auto* pcp = GetComponent<PlayerControllerPhoton>();
    if (!pcp) throw MissingReferenceError("there is no PlayerControllerPhoton on '" + entity().Path() + "'");
    pcp->isControllable = true;
}

}  // namespace park
