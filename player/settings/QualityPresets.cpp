/*
 * Applies fixed display, lighting and culling values, each from the Start of a small behaviour
 * placed in a scene. Frame rate, resolution and light count are global, so when two presets write
 * the same one the last Start wins. The culling presets instead go through GiveTable, which fills
 * in the camera beside them.
 */
#include "player/settings/QualityPresets.h"

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Application.h"

namespace park {

REGISTER(FrameRate);
REGISTER(resolution1080);
REGISTER(resolution720);
REGISTER(resolution800);
REGISTER(resolution900);
REGISTER(resolution900_2);
REGISTER(pixel_light0);
REGISTER(pixel_light1);
REGISTER(Culling_Distance_Layer);
REGISTER(Culling_Distance_Layer_funambule);
REGISTER(Culling_Distance_Layer_roller);
REGISTER(Culling_Distance_Layer_tyrolienne);

void FrameRate::Start() { Application::targetFrameRate = 60; }

void resolution1080::Start() { Screen::SetResolution(1920, 1080, true); }
void resolution720::Start() { Screen::SetResolution(1280, 720, true); }
void resolution800::Start() { Screen::SetResolution(1280, 800, true); }
void resolution900::Start() { Screen::SetResolution(1440, 900, true); }
// 1440 x 810 is 16:9, like 1920 x 1080 and 1280 x 720, while 1440 x 900 and 1280 x 800 are 16:10.
void resolution900_2::Start() { Screen::SetResolution(1440, 810, true); }

void pixel_light0::Start() { QualitySettings::pixelLightCount = 0; }
void pixel_light1::Start() { QualitySettings::pixelLightCount = 2; }

namespace CullingTables {
// Layers 0 ... 31.
const CullingTable kDefault = {0,   100, 50, 50, 100, 50, 50,  30, 60, 100, 15, 150, 200, 100, 250, 50,
                               100, 100, 100, 100, 100, 250, 60, 30, 50, 50, 50, 50, 100, 100, 32, 20};
// Must stay above kTyrolienne, which copies it, because constants in one file are initialised in
// order. The index is the layer: layer 10 gets 100 here but 15 in kDefault and kRoller.
const CullingTable kFunambule = {0,   150, 50,  50, 150, 50, 50, 30, 120, 200, 100, 200, 150, 150, 150, 120,
                                 120, 250, 250, 0,  100, 150, 60, 30, 0,  0,   0,   100, 0,   100, 32,  20};
// Keep 32 entries: a shorter list would still compile and fill the last layers with 0, which means
// the far clip distance.
const CullingTable kRoller = {0,   150, 50,  50, 150, 50, 50, 30, 60, 200, 15, 150, 250, 80, 250, 50,
                              100, 200, 200, 0,  100, 250, 60, 30, 0,  0,   0,  50,  0,   100, 32, 20};
// The zip line sees as far as the tightrope walk.
const CullingTable kTyrolienne = kFunambule;
}  // namespace CullingTables

namespace {
// The object must carry a camera, since the result is dereferenced at once.
void GiveTable(const Component& self, const CullingTable& table) {
    engine::Camera& cam = *Ref<engine::Camera>(self.GetComponent<engine::Camera>());
    // Replaces the camera's whole list with a copy, so the shared constant table stays untouched.
    cam.layerCullDistances.assign(table.begin(), table.end());
}
}  // namespace

void Culling_Distance_Layer::Start() { GiveTable(*this, CullingTables::kDefault); }
void Culling_Distance_Layer_funambule::Start() { GiveTable(*this, CullingTables::kFunambule); }
void Culling_Distance_Layer_roller::Start() { GiveTable(*this, CullingTables::kRoller); }
void Culling_Distance_Layer_tyrolienne::Start() { GiveTable(*this, CullingTables::kTyrolienne); }

}  // namespace park
