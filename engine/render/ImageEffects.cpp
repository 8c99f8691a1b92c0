/*
 * Registers the camera effects and keeps cartoon edges the same share of the picture's height as
 * the screen changes.
 */
#include "engine/render/ImageEffects.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(CameraAura);
REGISTER(Bloom);
REGISTER(CartoonEffect);

void CartoonEffect::Initialise() {
    baseEdgeWidth_ = std::max(0.0f, edgeWidth);
    levels = std::max(levels, 2);
    UpdateParameters();
}

void CartoonEffect::UpdateParameters() {
    if (!Initialised() || referenceHeight <= 0) return;
    // A base width of 2 at reference height 1080 becomes 1 on a 540-high screen.
    edgeWidth = baseEdgeWidth_ * float(Screen::Height()) / referenceHeight;
}

}  // namespace engine
