#pragma once
#include <cstdint>
#include <optional>
#include <string>

typedef struct _ENetAddress ENetAddress;

namespace engine::net {

// ENet is initialised once per process, on first use, and shut down at exit.
bool EnsureEnet();

// "host:port" into its parts; nullopt (and `error` set) when malformed.
struct HostPort {
    std::string host;
    uint16_t port = 0;
};
std::optional<HostPort> ParseHostPort(const std::string& address, std::string& error);

std::string FormatAddress(const ENetAddress& address);

inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kTransformChannel = 1;
inline constexpr uint8_t kChannelCount = 2;

}  // namespace engine::net
