/*
 * Compares the fixed step count at both ends of a frame to decide when the flags raised on the
 * enabled viewers drop.
 */
#include "engine/input/HeadsetViewer.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

REGISTER(HeadsetViewer);

void HeadsetViewer::OnEnable() {
    auto& v = entity().world().Get<HeadsetViewers>().viewers;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void HeadsetViewer::OnDisable() {
    auto& v = entity().world().Get<HeadsetViewers>().viewers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // EndOfFrame only visits listed viewers, so a raised flag would otherwise outlast the disable.
    triggered = false;
}

Transform* HeadsetViewer::Head() { return transform().ChildCount() > 0 ? &transform().GetChild(0) : nullptr; }

void HeadsetViewers::BeginFrame() {
    stepsAtStart_ = world_->time.fixedStepCount;
    if (!Headset::TriggerDown()) return;
    for (HeadsetViewer* v : viewers) v->triggered = true;
}

void HeadsetViewers::EndOfFrame() {
    const TimeState& t = world_->time;
    // With a time scale of 1, a count of 7 at both ends keeps the flags; 7 then 8 clears them.
    if (t.fixedStepCount == stepsAtStart_ && t.timeScale > 0) return;
    for (HeadsetViewer* v : viewers) v->triggered = false;
}

}  // namespace engine
