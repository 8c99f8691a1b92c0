/*
 * Hands the object of a collider entering the trigger to SceneEdge::Enter.
 */
#include "engine/physics/Collider.h"
#include "player/scenes/SceneStreaming.h"

namespace park {

void SceneEdge::OnTriggerEnter(Collider& other) { Enter(other.entity()); }

}  // namespace park
