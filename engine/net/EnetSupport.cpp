/*
 * Starts ENet on demand and converts between address text and the host and port that ENet needs.
 */
#include "engine/net/EnetSupport.h"

#include <enet/enet.h>

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine::net {

bool EnsureEnet() {
    // The static runs the lambda once, even with several threads calling. A failure is remembered
    // too, so later calls return false without a new attempt.
    static bool ok = [] {
        if (enet_initialize() != 0) {
            Log::Error("network: ENet failed to initialise");
            return false;
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

std::optional<HostPort> ParseHostPort(const std::string& address, std::string& error) {
    // The last colon splits the text: "a:b:80" gives host "a:b" and port 80.
    size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) {
        error = "address \"" + address + "\" is not host:port";
        return std::nullopt;
    }
    HostPort hp;
    hp.host = address.substr(0, colon);
    const char* first = address.data() + colon + 1;
    const char* last = address.data() + address.size();
    unsigned port = 0;
    auto [end, ec] = std::from_chars(first, last, port);
    // Parsing into unsigned lets "70000" be rejected by range instead of wrapping to 4464; "80x"
    // fails because parsing stops before last.
    if (ec != std::errc() || end != last || port == 0 || port > 65535) {
        error = "address \"" + address + "\" has no valid port";
        return std::nullopt;
    }
    hp.port = uint16_t(port);
    return hp;
}

std::string FormatAddress(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "?:" + std::to_string(address.port);
    return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace engine::net
