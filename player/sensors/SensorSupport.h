#pragma once
// Small pieces shared by the sensors, the click and trigger components and the popups.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace park {
using namespace engine;

// The address the open components start with until the scene data gives one.
inline const char* const kDefaultWebsiteURL = "https://duckduckgo.com/";

// Name of the root object of the component's hierarchy, as the configuration errors report it.
std::string RootName(const Component& c);

// True when the address names its scheme ("https://host", "mailto:x"); "host:8080/path" has none.
bool HasScheme(std::string_view address);
// Puts "http://" in front of an address without a scheme and logs the result; true when it did.
bool CompleteWebAddress(std::string& address);
// Completes the address in place, then asks the platform to open it.
void OpenWebAddress(std::string& address);

// Makes the box collider of the component's own object a trigger; throws a missing reference
// (logged by the caller's dispatcher) when there is none.
void MakeOwnBoxTrigger(const Component& c);

// For volumes that load a scene or quit: they act on a real entry only. A body found inside in
// its first physics step (spawned or resumed there, or there when the volume appeared) is let be
// until it has left, so that a start at a stored position inside one does not loop or lock out.
class EntryGate {
public:
    // On enter: true when `other` walked in.
    bool Admit(const Component& self, engine::Collider& other);
    // On exit: the next entry of `other` counts.
    void Leave(engine::Collider& other);

private:
    std::vector<engine::ObjectHandle> insideAtStart_;
};

// Takes the audio source of the component's own object, turns its play-on-start off and gives it
// `clip`; `stop` also stops it. Throws a missing reference when the object has no source.
void TakeOwnAudio(const Component& c, Ref<AudioSource>& theAudio, const std::shared_ptr<AudioClip>& clip, bool stop);

// An asset the scene data must give: an empty one is a missing reference like an unset object.
template <class A>
A& Need(const std::shared_ptr<A>& asset) {
    if (!asset) detail::ThrowMissing(typeid(A));
    return *asset;
}

}  // namespace park
