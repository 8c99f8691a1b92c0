/*
 * Holds the steps the sensors and popups share: completing and opening web addresses, preparing an
 * object's own box and audio source, and telling a real entry into a volume from a body that was
 * there at the start. Apart from EntryGate, the helpers keep no state and write their results into
 * the caller's component.
 */
#include "player/sensors/SensorSupport.h"

#include <cctype>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/services/Application.h"

namespace park {

std::string RootName(const Component& c) { return c.transform().Root().entity().name; }

bool HasScheme(std::string_view a) {
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
    if (a.empty() || !std::isalpha(static_cast<unsigned char>(a[0]))) return false;
    size_t i = 1;
    // The cast matters because the character tests are undefined for negative values, which bytes
    // above 127 can be as plain char.
    while (i < a.size() && (std::isalnum(static_cast<unsigned char>(a[i])) || a[i] == '+' || a[i] == '-' || a[i] == '.'))
        ++i;
    // For "mailto:x" the scan stops at index 6 on the colon and the next character is no digit, so
    // it has a scheme; a plain "host/page" stops at the slash and has none.
    if (i >= a.size() || a[i] != ':') return false;
    // "host:8080" is a host and a port, not a scheme.
    return !(i + 1 < a.size() && std::isdigit(static_cast<unsigned char>(a[i + 1])));
}

bool CompleteWebAddress(std::string& address) {
    if (address.empty() || HasScheme(address)) return false;
    // Changes the caller's string, so a second call finds the scheme and leaves it alone.
    address = "http://" + address;
    Log::Info(address);
    return true;
}

void OpenWebAddress(std::string& address) {
    CompleteWebAddress(address);
    Application::OpenURL(address);
}

void MakeOwnBoxTrigger(const Component& c) {
    Ref<BoxCollider> box = c.GetComponent<BoxCollider>();
    box->SetTrigger(true);
}

bool EntryGate::Admit(const Component& self, Collider& other) {
    Collider* own = self.GetComponent<Collider>();
    // The age of either side decides: a body 500 steps old is still refused if the volume itself
    // is in its first step. Without an own collider only the body's age counts.
    bool appeared = other.StepsInWorld() <= 1 || (own && own->StepsInWorld() <= 1);
    if (!appeared) return true;
    insideAtStart_.push_back(other.Handle());
    Log::Infof("'{}' found '{}' inside it as it appeared; it acts when the body next walks in", self.entity().Path(),
               other.entity().Path());
    return false;
}

void EntryGate::Leave(Collider& other) {
    std::erase(insideAtStart_, other.Handle());
}

void TakeOwnAudio(const Component& c, Ref<AudioSource>& theAudio, const std::shared_ptr<AudioClip>& clip, bool stop) {
    // Replaces whatever source the scene data had put in the field.
    theAudio = c.GetComponent<AudioSource>();
    theAudio->playOnAwake = false;
    theAudio->clip = clip;
    if (stop) theAudio->Stop();
}

}  // namespace park
