#pragma once

namespace engine {

// The phone the app runs on. There is no motor here: a vibration is recorded and logged.
namespace Handheld {
void Vibrate();
int VibrationCount();
void ResetVibrations();
}  // namespace Handheld

}  // namespace engine
