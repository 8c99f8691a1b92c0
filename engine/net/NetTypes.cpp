/*
 * Gives client states and RPC targets as text, spelled like their enumerators.
 */
#include "engine/net/NetTypes.h"

namespace engine::net {

const char* ClientStateName(ClientState state) {
    switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::Connecting: return "Connecting";
    case ClientState::Joined: return "Joined";
    case ClientState::Failed: return "Failed";
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new enumerator has no case.
    return "?";
}

const char* RpcTargetName(RpcTarget target) {
    switch (target) {
    case RpcTarget::All: return "All";
    case RpcTarget::Others: return "Others";
    case RpcTarget::MasterClient: return "MasterClient";
    }
    return "?";
}

}  // namespace engine::net
