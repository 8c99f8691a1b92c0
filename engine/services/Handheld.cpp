/*
 * Counts vibration requests in one function-local static, which the recording, reading and
 * resetting calls all share.
 */
#include "engine/services/Handheld.h"

#include "engine/core/Log.h"

namespace engine::Handheld {
namespace {
int& Count() {
    static int n = 0;
    return n;
}
}  // namespace

void Vibrate() {
    ++Count();
    Log::Info("Handheld vibrate");
}
int VibrationCount() { return Count(); }
void ResetVibrations() { Count() = 0; }

}  // namespace engine::Handheld
