/*
 * Holds one slot for each of the sound, score and character managers and hands out their
 * interfaces to callers that must cope with a missing one. A manager registers itself through a
 * Set function; the plain getters return null silently, while the Need functions also log a
 * warning. PlayEffect is built on the latter, so a contact without a sound manager simply makes no
 * sound.
 */
#include "games/template/CasualServices.h"

#include <set>
#include <tuple>

#include "engine/core/Log.h"

namespace park {

namespace {
// Pairs the interface pointer with a handle to its owner. The pointer is returned only while the
// handle still resolves, so a destroyed manager needs no call to clear its slot.
template <class I>
struct Slot {
    ObjectHandle owner;
    I* impl = nullptr;
    I* Get() const { return owner.Get() ? impl : nullptr; }
    void Set(Behaviour* o, I* i) {
        owner = o ? o->Handle() : ObjectHandle{};
        impl = o ? i : nullptr;
    }
};
Slot<CasualSounds> g_sounds;
Slot<CasualScore> g_score;
Slot<CasualCharacters> g_characters;

// Who was told about which missing manager: a handle's generation makes a new object a new asker.
std::set<std::tuple<uint32_t, uint32_t, int>>& Told() {
    static std::set<std::tuple<uint32_t, uint32_t, int>> told;
    return told;
}

// The kind number is part of the key in Told, so it must differ for each manager; otherwise one
// warning would silence another.
template <class I>
I* Need(const Slot<I>& slot, int kind, const char* manager, const Behaviour& who, std::string_view step) {
    if (I* i = slot.Get()) return i;
    ObjectHandle h = who.Handle();
    // The second member of emplace's result is true just for a new key, which limits the log to
    // the first request.
    if (Told().emplace(h.index, h.gen, kind).second)
        Log::Warningf("{} on '{}': there is no {} manager, so {} is skipped", who.Type().name, who.entity().Path(),
                      manager, step);
    return nullptr;
}
}  // namespace

namespace CasualServices {
void SetSounds(Behaviour* owner, CasualSounds* sounds) { g_sounds.Set(owner, sounds); }
void SetScore(Behaviour* owner, CasualScore* score) { g_score.Set(owner, score); }
void SetCharacters(Behaviour* owner, CasualCharacters* characters) { g_characters.Set(owner, characters); }
CasualSounds* Sounds() { return g_sounds.Get(); }
CasualScore* Score() { return g_score.Get(); }
CasualCharacters* Characters() { return g_characters.Get(); }

CasualSounds* NeedSounds(const Behaviour& who, std::string_view step) {
    return Need(g_sounds, 0, "sound", who, step);
}
CasualScore* NeedScore(const Behaviour& who, std::string_view step) { return Need(g_score, 1, "score", who, step); }
CasualCharacters* NeedCharacters(const Behaviour& who, std::string_view step) {
    return Need(g_characters, 2, "character", who, step);
}

void PlayEffect(const Behaviour& who, CasualSound sound) {
    if (CasualSounds* s = NeedSounds(who, "its sound")) s->PlaySound(sound, true, 1);
}
}  // namespace CasualServices

}  // namespace park
