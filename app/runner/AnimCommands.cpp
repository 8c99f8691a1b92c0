// Checks on animation and the system pointer: an animator's parameter, a clip's weight, and the
// cursor's visible and locked state.
#include <fmt/format.h>

#include <cmath>

#include "app/runner/Commands.h"
#include "app/runner/Probe.h"
#include "app/runner/Runner.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace runner {
namespace {

using namespace engine;
using Args = std::vector<std::string>;

// A malformed line gives Error, while a well-formed check that does not hold gives Failed with the
// value found. The animator may sit on the object or below it.
CommandResult ExpectParam(Runner& r, const Args& a) {
    if (a.size() != 3) return CommandResult::Error("expected PATH NAME VALUE");
    Entity* e = r.FindObject(a[0]);
    if (!e) return CommandResult::Failed("there is no object '" + a[0] + "'");
    Animator* anim = e->GetComponentInChildren<Animator>(true);
    if (!anim) return CommandResult::Failed("'" + e->Path() + "' has no animator");
    // The parameter is looked up first because its declared type decides how VALUE is read. A name
    // the animator does not declare falls out of the loop to the last message.
    for (const AnimatorControllerParameter& p : anim->parameters()) {
        if (p.name != a[1]) continue;
        using T = AnimatorControllerParameterType;
        // A trigger is read through GetBool like a bool, so "true" asks whether it is set at this
        // moment.
        if (p.type == T::Bool || p.type == T::Trigger) {
            if (a[2] != "true" && a[2] != "false") return CommandResult::Error("a bool is true or false");
            bool found = anim->GetBool(p.name);
            if (found == (a[2] == "true")) return CommandResult::Ok();
            return CommandResult::Failed(fmt::format("'{}' \"{}\" is {}", e->Path(), p.name, found));
        }
        // Parsed only to refuse text that is not a number. The comparison itself is left to
        // SameValue, which takes the text.
        double want = 0;
        if (!ParseDouble(a[2], want)) return CommandResult::Error("'" + a[2] + "' is not a number");
        double found = p.type == T::Int ? anim->GetInteger(p.name) : anim->GetFloat(p.name);
        if (SameValue(found, a[2])) return CommandResult::Ok();
        return CommandResult::Failed(fmt::format("'{}' \"{}\" is {}", e->Path(), p.name, found));
    }
    return CommandResult::Failed(fmt::format("'{}' has no parameter \"{}\"", e->Path(), a[1]));
}

// A clip that is not playing weighs 0.
CommandResult ExpectWeight(Runner& r, const Args& a) {
    // The default tolerance accepts 0.9995 for a wanted 1 but not 0.998. The argument count is
    // tested first in the condition below, so a[2] and a[3] are read only when present.
    double want = 0, tolerance = 1e-3;
    if ((a.size() != 3 && a.size() != 4) || !ParseDouble(a[2], want) || (a.size() == 4 && !ParseDouble(a[3], tolerance)))
        return CommandResult::Error("expected PATH CLIP WEIGHT [TOLERANCE]");
    Entity* e = r.FindObject(a[0]);
    if (!e) return CommandResult::Failed("there is no object '" + a[0] + "'");
    Animation* anim = e->GetComponent<Animation>();
    if (!anim) return CommandResult::Failed("'" + e->Path() + "' has no Animation");
    AnimationState* s = (*anim)[a[1]];
    if (!s) return CommandResult::Failed(fmt::format("'{}' has no clip \"{}\"", e->Path(), a[1]));
    double found = s->enabled ? s->weight : 0.0;
    if (std::fabs(found - want) <= tolerance) return CommandResult::Ok();
    return CommandResult::Failed(fmt::format("'{}' \"{}\" weighs {}{}", e->Path(), a[1], found,
                                             s->enabled ? "" : " (not playing)"));
}

// A word a script may use and the test it stands for. The test reads the cursor's state when
// called, not when the table is built.
struct CursorWord {
    const char* word;
    bool (*held)();
};
// The words cover two independent properties, visibility and lock state, so a line can combine one
// of each, such as "hidden locked".
const CursorWord kCursorWords[] = {
    {"visible", [] { return CursorState::Visible(); }},
    {"hidden", [] { return !CursorState::Visible(); }},
    {"locked", [] { return CursorState::LockState() == CursorLockMode::Locked; }},
    {"confined", [] { return CursorState::LockState() == CursorLockMode::Confined; }},
    {"free", [] { return CursorState::LockState() == CursorLockMode::None; }},
};

CommandResult ExpectCursor(Runner&, const Args& a) {
    if (a.empty()) return CommandResult::Error("expected visible, hidden, locked, free or confined");
    // Built before the loop so that a failure on one word still reports both properties.
    std::string found = fmt::format("{} and {}", CursorState::Visible() ? "visible" : "hidden",
                                    CursorState::LockState() == CursorLockMode::Locked     ? "locked"
                                    : CursorState::LockState() == CursorLockMode::Confined ? "confined"
                                                                                           : "free");
    // Words are taken from left to right and the first that does not hold ends the check. With a
    // visible, locked cursor, "locked hidden" passes the first word and fails on the second with
    // "the cursor is visible and locked".
    for (const std::string& w : a) {
        const CursorWord* known = nullptr;
        for (const CursorWord& c : kCursorWords)
            if (w == c.word) known = &c;
        if (!known) return CommandResult::Error("'" + w + "' is not visible, hidden, locked, free or confined");
        if (!known->held()) return CommandResult::Failed("the cursor is " + found);
    }
    return CommandResult::Ok();
}

// The initialiser runs during static initialisation, so the commands are registered without a call
// from elsewhere. The object file has to be linked into the program for that to happen.
[[maybe_unused]] const bool added = [] {
    CommandRegistry::Add("expect param", "expect param PATH NAME VALUE", ExpectParam);
    CommandRegistry::Add("expect weight", "expect weight PATH CLIP WEIGHT [TOLERANCE]", ExpectWeight);
    CommandRegistry::Add("expect cursor", "expect cursor visible|hidden|locked|free|confined ...", ExpectCursor);
    return true;
}();

}  // namespace
}  // namespace runner
