#include "engine/render/ImageEffects.h"

#include "engine/reflect/Register.h"

namespace engine {

REGISTER(CameraAura);
REGISTER(Bloom);
REGISTER(CartoonEffect);

}  // namespace engine
