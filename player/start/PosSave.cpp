/*
 * Each update copies the position into the reflected fields first and stores those, so fields and
 * settings hold the same three values.
 */
#include "player/start/PosSave.h"

#include "engine/reflect/Register.h"
#include "engine/settings/Settings.h"
#include "player/start/StartKeys.h"

namespace park {

REGISTER(PosSave);

void PosSave::Update() {
    Vector3 p = transform().Position();
    x = p.x;
    y = p.y;
    z = p.z;
    Settings::SetFloat(kPosXKey, x);
    Settings::SetFloat(kPosYKey, y);
    Settings::SetFloat(kPosZKey, z);
    Settings::SaveAtEndOfFrame();
}

}  // namespace park
