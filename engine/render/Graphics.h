#pragma once
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/PixelImage.h"

namespace engine {

class World;
class Camera;
class Cubemap;

// Drawing on request: nothing is drawn unless someone asks (a screenshot, a window), so
// headless runs cost what they did before there was a renderer.
namespace Graphics {
// The process's off-screen device, made on first use. Null when EGL cannot draw; the reason
// is logged the first time and kept for `why`.
GraphicsDevice* Offscreen(std::string* why = nullptr);
// Records the world's current frame at that size, draws it off-screen and reads it back.
bool Capture(World& world, int width, int height, PixelImage& out, std::string& why);
// Draws the camera's view along each axis into the cubemap's faces and reads them back.
bool CaptureCubemap(World& world, Camera& camera, Cubemap& cubemap, std::string& why);
// Frees the off-screen device (before the process ends).
void Shutdown();
}  // namespace Graphics

}  // namespace engine
