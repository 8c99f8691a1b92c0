#pragma once
// Stored-settings keys of the start and the stored position they share.
#include "engine/math/Vector3.h"

namespace park {

inline constexpr const char* kOnlineModeKey = "OnlineMode";
inline constexpr const char* kPlayerNameKey = "PlayerName";
inline constexpr const char* kPosXKey = "x";
inline constexpr const char* kPosYKey = "y";
inline constexpr const char* kPosZKey = "z";

// True when "x", "y" and "z" all exist (tested in that order); then reads them.
bool ReadStoredPosition(float& x, float& y, float& z);

}  // namespace park
