/*
 * Enabled trackers sit in a per-world list, and each frame starts by writing one headset pose,
 * read once, to every transform listed.
 */
#include "engine/input/HeadTracker.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(HeadTracker);

void HeadTracker::OnEnable() {
    auto& t = entity().world().Get<HeadTracking>().trackers;
    if (std::find(t.begin(), t.end(), this) == t.end()) t.push_back(this);
    // A tracker enabled after this frame's BeginFrame would otherwise keep its old rotation until
    // the next; position waits for that pass.
    transform().SetLocalRotation(Headset::HeadRotation());
}

void HeadTracker::OnDisable() {
    auto& t = entity().world().Get<HeadTracking>().trackers;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void HeadTracking::BeginFrame() {
    Quaternion q = Headset::HeadRotation();
    Vector3 p = Headset::HeadPosition();
    for (HeadTracker* h : trackers) {
        h->transform().SetLocalRotation(q);
        if (h->trackPosition) h->transform().SetLocalPosition(p);
    }
}

}  // namespace engine
