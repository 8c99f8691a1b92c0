/*
 * Animates an entity's position, rotation or scale, or a free value passed to callbacks, over
 * time. Starting calls turn named or typed arguments into a Record and hand it to TweenSystem,
 * which moves the records forward in PostUpdate. A record reads its starting pose when its delay
 * has run out, not when it is created, so chained handle calls can still adjust it before then.
 * Stopping marks a record done and the list is swept later, because callbacks may stop or start
 * tweens while the list is being walked. Handles hold just an id and look the record up on each
 * use.
 */
#include "engine/services/Tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

// --- easing ----------------------------------------------------------------------------------

namespace {
// Compares without regard to case, so "easeInQuad" matches "easeinquad". The cast to unsigned char
// is needed because std::tolower is undefined for negative values, which a plain char may hold.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr float kPi = Mathf::PI;

float Power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float In(float t, int n) { return Power(t, n); }
// The ease-in curve turned around: the time left is raised to the power and taken from 1. With n =
// 2 and t = 0.5 this gives 1 - 0.25 = 0.75.
float Out(float t, int n) { return 1 - Power(1 - t, n); }
// Two halves that meet at 0.5. The factor 2^(n-1) scales the first half to reach exactly that: for
// n = 3, t = 0.25 gives 4 * 0.015625 = 0.0625, and t = 0.75 gives 1 - 0.125 * 0.5 = 0.9375.
float InOut(float t, int n) {
    return t < 0.5f ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) * 0.5f;
}

// Four parabolas in a row, each with the same steepness n. As d * d equals n, the first one
// reaches 1 exactly at t = 1 / d. The later ones are shifted to their own centre and raised so
// that they touch 1 again at their ends. For t = 0.5 the second applies: the shifted t is about
// -0.045, which gives 0.015625 + 0.75 = 0.765625.
float BounceOut(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

// Maps progress to a blend factor. The result may leave 0..1 for the spring, back and elastic
// curves, so callers must blend with an unclamped lerp or the overshoot is lost.
float Ease(EaseType type, float t) {
    // The ends are pinned because some formulas miss them: EaseInExpo at 0 would give 2^-10, about
    // 0.001. It also keeps the square roots of the circular curves away from negative input.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float back = 1.70158f, back3 = back + 1, backIO = back * 1.525f;
    switch (type) {
    case EaseType::Linear: return t;
    case EaseType::Spring:
        // overshoots, then settles like a released spring
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
    case EaseType::EaseInQuad: return In(t, 2);
    case EaseType::EaseOutQuad: return Out(t, 2);
    case EaseType::EaseInOutQuad: return InOut(t, 2);
    case EaseType::EaseInCubic: return In(t, 3);
    case EaseType::EaseOutCubic: return Out(t, 3);
    case EaseType::EaseInOutCubic: return InOut(t, 3);
    case EaseType::EaseInQuart: return In(t, 4);
    case EaseType::EaseOutQuart: return Out(t, 4);
    case EaseType::EaseInOutQuart: return InOut(t, 4);
    case EaseType::EaseInQuint: return In(t, 5);
    case EaseType::EaseOutQuint: return Out(t, 5);
    case EaseType::EaseInOutQuint: return InOut(t, 5);
    case EaseType::EaseInSine: return 1 - std::cos(t * kPi * 0.5f);
    case EaseType::EaseOutSine: return std::sin(t * kPi * 0.5f);
    case EaseType::EaseInOutSine: return -(std::cos(kPi * t) - 1) * 0.5f;
    case EaseType::EaseInExpo: return std::pow(2.f, 10 * t - 10);
    case EaseType::EaseOutExpo: return 1 - std::pow(2.f, -10 * t);
    case EaseType::EaseInOutExpo:
        return t < 0.5f ? std::pow(2.f, 20 * t - 10) * 0.5f : (2 - std::pow(2.f, -20 * t + 10)) * 0.5f;
    case EaseType::EaseInCirc: return 1 - std::sqrt(1 - t * t);
    case EaseType::EaseOutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::EaseInOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) * 0.5f
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) * 0.5f;
    // Dips below zero first: at t = 0.3 it is about 0.073 - 0.153 = -0.08, so the tween backs away
    // from its goal before it sets off.
    case EaseType::EaseInBack: return back3 * t * t * t - back * t * t;
    case EaseType::EaseOutBack: return 1 + back3 * Power(t - 1, 3) + back * Power(t - 1, 2);
    case EaseType::EaseInOutBack:
        return t < 0.5f ? (Power(2 * t, 2) * ((backIO + 1) * 2 * t - backIO)) * 0.5f
                        : (Power(2 * t - 2, 2) * ((backIO + 1) * (t * 2 - 2) + backIO) + 2) * 0.5f;
    case EaseType::EaseInBounce: return 1 - BounceOut(1 - t);
    case EaseType::EaseOutBounce: return BounceOut(t);
    // Each half runs a bounce over its own doubled time and is scaled to half height. At t = 0.25
    // it is (1 - BounceOut(0.5)) * 0.5, about 0.117.
    case EaseType::EaseInOutBounce:
        return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) * 0.5f : (1 + BounceOut(2 * t - 1)) * 0.5f;
    case EaseType::EaseInElastic:
        return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case EaseType::EaseOutElastic: return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case EaseType::EaseInOutElastic: {
        const float c = 2 * kPi / 4.5f;
        return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) * 0.5f
                        : std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) * 0.5f + 1;
    }
    }
    return t;
}

// The parameter has no name because its value is not used; its type just picks the overload. The
// array size must equal the number of entries, since a spare one would hold a null name that
// ParseEaseType would then read.
const std::array<std::pair<const char*, EaseType>, 32>& EnumNames(EaseType) {
    static const std::array<std::pair<const char*, EaseType>, 32> names = {{
        {"linear", EaseType::Linear},
        {"spring", EaseType::Spring},
        {"easeInQuad", EaseType::EaseInQuad},
        {"easeOutQuad", EaseType::EaseOutQuad},
        {"easeInOutQuad", EaseType::EaseInOutQuad},
        {"easeInCubic", EaseType::EaseInCubic},
        {"easeOutCubic", EaseType::EaseOutCubic},
        {"easeInOutCubic", EaseType::EaseInOutCubic},
        {"easeInQuart", EaseType::EaseInQuart},
        {"easeOutQuart", EaseType::EaseOutQuart},
        {"easeInOutQuart", EaseType::EaseInOutQuart},
        {"easeInQuint", EaseType::EaseInQuint},
        {"easeOutQuint", EaseType::EaseOutQuint},
        {"easeInOutQuint", EaseType::EaseInOutQuint},
        {"easeInSine", EaseType::EaseInSine},
        {"easeOutSine", EaseType::EaseOutSine},
        {"easeInOutSine", EaseType::EaseInOutSine},
        {"easeInExpo", EaseType::EaseInExpo},
        {"easeOutExpo", EaseType::EaseOutExpo},
        {"easeInOutExpo", EaseType::EaseInOutExpo},
        {"easeInCirc", EaseType::EaseInCirc},
        {"easeOutCirc", EaseType::EaseOutCirc},
        {"easeInOutCirc", EaseType::EaseInOutCirc},
        {"easeInBack", EaseType::EaseInBack},
        {"easeOutBack", EaseType::EaseOutBack},
        {"easeInOutBack", EaseType::EaseInOutBack},
        {"easeInBounce", EaseType::EaseInBounce},
        {"easeOutBounce", EaseType::EaseOutBounce},
        {"easeInOutBounce", EaseType::EaseInOutBounce},
        {"easeInElastic", EaseType::EaseInElastic},
        {"easeOutElastic", EaseType::EaseOutElastic},
        {"easeInOutElastic", EaseType::EaseInOutElastic},
    }};
    return names;
}

const std::array<std::pair<const char*, LoopType>, 3>& EnumNames(LoopType) {
    static const std::array<std::pair<const char*, LoopType>, 3> names = {
        {{"none", LoopType::None}, {"loop", LoopType::Loop}, {"pingPong", LoopType::PingPong}}};
    return names;
}

// Leaves out untouched when the name is unknown, so a caller keeps the default it put there.
// Reader::Common relies on this to fall back to easeOutExpo.
bool ParseEaseType(std::string_view name, EaseType& out) {
    for (auto& [n, v] : EnumNames(EaseType{}))
        if (SameName(n, name)) {
            out = v;
            return true;
        }
    return false;
}

// Same contract as ParseEaseType: on false the caller's value stands, which for a fresh record is
// LoopType::None.
bool ParseLoopType(std::string_view name, LoopType& out) {
    for (auto& [n, v] : EnumNames(LoopType{}))
        if (SameName(n, name)) {
            out = v;
            return true;
        }
    return false;
}

// --- arguments -------------------------------------------------------------------------------

float TweenArg::AsFloat(float fallback) const {
    // Integers are accepted as numbers, so 3 reads as 3.0f. Other types, bool among them, give the
    // fallback.
    if (auto* i = std::get_if<int>(&v_)) return float(*i);
    if (auto* f = std::get_if<float>(&v_)) return *f;
    return fallback;
}

// Replaces the value of a name already present, in whatever case, and keeps the first spelling and
// place. Setting "Time" to 1 and then "time" to 2 leaves one item, "Time" with 2.
TweenArgs& TweenArgs::Set(std::string name, TweenArg value) {
    for (auto& [k, v] : items_)
        if (SameName(k, name)) {
            v = std::move(value);
            return *this;
        }
    items_.emplace_back(std::move(name), std::move(value));
    return *this;
}

// Returns null when the name is absent. The pointer leads into items_, so it must not be kept
// longer than the arguments themselves.
const TweenArg* TweenArgs::Find(std::string_view name) const {
    // the last one given wins
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (SameName(it->first, name)) return &it->second;
    return nullptr;
}

// --- records ---------------------------------------------------------------------------------

namespace {
enum class Prop : uint8_t { Position, Rotation, Scale, Value };
enum class Mode : uint8_t { To, By, Add };
enum class Kind : uint8_t { Float, Vector, Color };

// One callback slot. It can hold a function, an operation name to send as a message, or both at
// once: the arguments fill one of them, and a handle's OnStart, OnUpdate or OnComplete may add the
// function later. Fire then runs both.
struct Call {
    std::string op;
    ObjectHandle target;
    // Kept apart from target so that Fire can tell "no target named", which means the tweened
    // entity, from "the named target is gone", which means send nothing.
    bool hasTarget = false;
    Value params;
    std::function<void()> fn;
    bool Any() const { return fn || !op.empty(); }
};
}  // namespace

// State of one tween. For transform tweens, from and to are empty until Resolve fills them at the
// start; for value tweens they are set at creation. A done record is dead to lookups and counts
// but stays in its list until the next sweep.
struct TweenSystem::Record {
    uint64_t id = 0;
    ObjectHandle target;
    Prop prop = Prop::Position;
    Mode mode = Mode::To;
    Kind kind = Kind::Vector;
    bool isLocal = false;
    bool worldSpace = false;  // for by/add moves
    bool ignoreTimeScale = false;
    bool started = false;
    bool reverse = false;
    bool done = false;
    // Axes the caller asked for. In Mode::To an axis that is off keeps the value it has at the
    // start.
    bool axis[3] = {true, true, true};
    ObjectHandle goal;  // an object to go to, read at start
    Vector3 given;      // the destination or amount as given
    Vector3 from, to;
    Color cfrom, cto;
    // time is the length of one cycle and is overwritten at the start when speed is above 0.
    // delayLeft counts down and is refilled from delay before each further cycle.
    float time = 1, speed = 0, delay = 0, delayLeft = 0, elapsed = 0;
    EaseType ease = EaseType::EaseOutExpo;
    LoopType loop = LoopType::None;
    std::string name;
    Call onStart, onUpdate, onComplete;
    TweenArg::FloatCallback onFloat;
    TweenArg::VectorCallback onVector;
    TweenArg::ColorCallback onColor;
};

namespace {
using TweenRec = TweenSystem::Record;

// These words are also the kinds that Tween::Stop accepts, so changing one changes what callers
// must pass.
const char* PropName(Prop p) {
    switch (p) {
    case Prop::Position: return "move";
    case Prop::Rotation: return "rotate";
    case Prop::Scale: return "scale";
    default: return "value";
    }
}

// Used when a tween is begun. Stopping, counting and handle calls use Find instead and treat a
// null system as having no tweens.
TweenSystem& System() { return World::Current().Get<TweenSystem>(); }

// Converts the argument types that can travel with a message. Vectors, colors and functions give
// nullopt, which CallArg reports as a bad argument.
std::optional<Value> AsValue(const TweenArg& a) {
    const auto& s = a.Get();
    if (auto* v = std::get_if<bool>(&s)) return Value{*v};
    if (auto* v = std::get_if<int>(&s)) return Value{*v};
    if (auto* v = std::get_if<float>(&s)) return Value{*v};
    if (auto* v = std::get_if<std::string>(&s)) return Value{*v};
    if (auto* v = std::get_if<ObjectHandle>(&s)) return Value{*v};
    if (auto* v = std::get_if<Value>(&s)) return *v;
    return std::nullopt;
}

// Reads the named arguments that every tween shares; `fn` names the call in error lines.
class Reader {
public:
    Reader(const TweenArgs& a, const char* fn, Entity& e) : a_(a), fn_(fn), e_(e) {}

    // Notes a name as understood, whether or not it was given. Common warns about each argument
    // not noted here, so names special to one kind of tween must be read before Common runs.
    void Used(std::string_view n) { used_.push_back(std::string(n)); }
    const TweenArg* Get(std::string_view n) {
        Used(n);
        return a_.Find(n);
    }
    // Returns false and leaves out alone when the argument is absent or has the wrong type, so the
    // record's defaults survive. Only the wrong type is logged.
    bool Float(std::string_view n, float& out) {
        const TweenArg* v = Get(n);
        if (!v) return false;
        if (!v->IsNumber()) {
            Bad(n, "a number");
            return false;
        }
        out = v->AsFloat();
        return true;
    }
    bool Bool(std::string_view n, bool& out) {
        const TweenArg* v = Get(n);
        if (!v) return false;
        if (auto* b = std::get_if<bool>(&v->Get())) out = *b;
        else if (v->IsNumber()) out = v->AsFloat() != 0;
        else {
            Bad(n, "true or false");
            return false;
        }
        return true;
    }
    // A Vector3, or an object whose transform gives one; x / y / z pick single axes.
    bool Vector(std::string_view n, TweenRec& r, Vector3 (*fromObject)(Transform&)) {
        // Tells whether a whole vector was found. It stays false for a missing object or a wrong
        // type, and then the single axes get a chance to supply the value.
        bool any = false;
        if (const TweenArg* v = Get(n)) {
            if (auto* p = std::get_if<Vector3>(&v->Get())) {
                r.given = *p;
                any = true;
            } else if (auto* h = std::get_if<ObjectHandle>(&v->Get())) {
                // The object's pose is copied into given right here, so the destination does not
                // follow the object if it moves later.
                Entity* goal = EntityOf(h->Get());
                if (!goal) Log::Errorf("{} on '{}': the object given as '{}' is missing", fn_, e_.Path(), n);
                else r.given = fromObject(goal->transform());
                any = goal != nullptr;
            } else {
                Bad(n, "a Vector3 or an object");
            }
        }
        if (!any) {
            const char* names[3] = {"x", "y", "z"};
            for (int i = 0; i < 3; ++i) {
                float f = 0;
                // An axis takes part only if its argument is a valid number. With y = 5 alone,
                // axis becomes {false, true, false} and given.y is 5.
                r.axis[i] = Float(names[i], f);
                if (r.axis[i]) {
                    r.given[i] = f;
                    any = true;
                }
            }
        } else {
            // x / y / z still override single axes of a given vector
            const char* names[3] = {"x", "y", "z"};
            for (int i = 0; i < 3; ++i) {
                float f = 0;
                if (Float(names[i], f)) r.given[i] = f;
            }
        }
        return any;
    }
    // Reads three arguments built from one base name, for example "onstart", "onstarttarget" and
    // "onstartparams". A wrong type for "onupdate" is not reported here because it may be a typed
    // value callback; Common checks that afterwards.
    void CallArg(const char* base, Call& c) {
        std::string b = base;
        if (const TweenArg* v = Get(b)) {
            if (auto* s = std::get_if<std::string>(&v->Get())) c.op = *s;
            else if (auto* f = std::get_if<TweenArg::Callback>(&v->Get())) c.fn = *f;
            else if (b != "onupdate") Bad(b, "an operation name or a function");
        }
        if (const TweenArg* v = Get(b + "target")) {
            if (auto* h = std::get_if<ObjectHandle>(&v->Get())) {
                c.target = *h;
                c.hasTarget = true;
            } else {
                Bad(b + "target", "an object");
            }
        }
        if (const TweenArg* v = Get(b + "params")) {
            if (auto p = AsValue(*v)) c.params = *p;
            else Bad(b + "params", "a bool, a number, a string or an object");
        }
    }
    // Must be the last read on a Reader, as it ends with the check for unused arguments. Bad
    // values are logged and leave the record's defaults in place.
    void Common(TweenRec& r) {
        Float("time", r.time);
        Float("speed", r.speed);
        Float("delay", r.delay);
        Bool("islocal", r.isLocal);
        Bool("ignoretimescale", r.ignoreTimeScale);
        if (const TweenArg* v = Get("easetype")) {
            if (auto* t = std::get_if<EaseType>(&v->Get())) r.ease = *t;
            else if (auto* s = std::get_if<std::string>(&v->Get())) {
                if (!ParseEaseType(*s, r.ease))
                    Log::Errorf("{} on '{}': unknown easetype '{}'; easeOutExpo is used", fn_, e_.Path(), *s);
            } else {
                Bad("easetype", "an ease name");
            }
        }
        if (const TweenArg* v = Get("looptype")) {
            if (auto* t = std::get_if<LoopType>(&v->Get())) r.loop = *t;
            else if (auto* s = std::get_if<std::string>(&v->Get())) {
                if (!ParseLoopType(*s, r.loop))
                    Log::Errorf("{} on '{}': unknown looptype '{}'; none is used", fn_, e_.Path(), *s);
            } else {
                Bad("looptype", "none, loop or pingPong");
            }
        }
        if (const TweenArg* v = Get("name")) {
            if (auto* s = std::get_if<std::string>(&v->Get())) r.name = *s;
        }
        // Accepted without a warning, but its value is not read.
        Used("id");
        CallArg("onstart", r.onStart);
        CallArg("onupdate", r.onUpdate);
        CallArg("oncomplete", r.onComplete);
        // Looks at the same argument a second time for the callbacks that take a float, vector or
        // color. The record keeps them apart from onUpdate, and Advance calls the one that fits
        // the tween's kind.
        if (const TweenArg* v = a_.Find("onupdate")) {
            if (auto* onFloat = std::get_if<TweenArg::FloatCallback>(&v->Get())) r.onFloat = *onFloat;
            else if (auto* onVector = std::get_if<TweenArg::VectorCallback>(&v->Get())) r.onVector = *onVector;
            else if (auto* onColor = std::get_if<TweenArg::ColorCallback>(&v->Get())) r.onColor = *onColor;
            else if (!std::holds_alternative<std::string>(v->Get()) &&
                     !std::holds_alternative<TweenArg::Callback>(v->Get()))
                Bad("onupdate", "an operation name or a function");
        }
        // Negative times become 0, which makes the tween reach its end on its first step. The
        // delay must be clamped before it is copied into delayLeft.
        if (r.time < 0) r.time = 0;
        if (r.delay < 0) r.delay = 0;
        r.delayLeft = r.delay;
        for (auto& [k, v] : a_.Items()) {
            bool known = false;
            for (auto& u : used_) known |= SameName(u, k);
            if (!known) Log::Warningf("{} on '{}': the argument '{}' is not used", fn_, e_.Path(), k);
        }
    }
    void Bad(std::string_view n, const char* want) {
        Log::Errorf("{} on '{}': '{}' must be {}; it is ignored", fn_, e_.Path(), n, want);
    }
    const char* Fn() const { return fn_; }

private:
    const TweenArgs& a_;
    const char* fn_;
    Entity& e_;
    std::vector<std::string> used_;
};

Vector3 PositionOf(Transform& t) { return t.Position(); }
Vector3 EulerOf(Transform& t) { return t.EulerAngles(); }
Vector3 ScaleOf(Transform& t) { return t.LocalScale(); }

// Reads the property in the same space in which Set writes it. The two must stay in step, or a
// tween would start from a pose in one space and write it into another.
Vector3 Current(const TweenRec& r, Transform& t) {
    switch (r.prop) {
    case Prop::Position: return r.isLocal ? t.LocalPosition() : t.Position();
    case Prop::Rotation: return r.isLocal ? t.LocalEulerAngles() : t.EulerAngles();
    case Prop::Scale: return t.LocalScale();
    default: return {};
    }
}

void Set(const TweenRec& r, Transform& t, const Vector3& v) {
    switch (r.prop) {
    case Prop::Position:
        if (r.isLocal) t.SetLocalPosition(v);
        else t.SetPosition(v);
        break;
    case Prop::Rotation:
        if (r.isLocal) t.SetLocalEulerAngles(v);
        else t.SetEulerAngles(v);
        break;
    case Prop::Scale: t.SetLocalScale(v); break;
    default: break;
    }
}

// Binds the record to its entity and passes it to the system. The returned handle carries just the
// id, so it stays harmless after the tween ends.
TweenHandle Begin(Entity& e, TweenRec&& r) {
    r.target = e.Handle();
    return TweenHandle(System().Add(std::move(r)));
}

// "From" tweens jump to the given value now and return to the present one.
TweenHandle MakeFrom(Entity& e, TweenRec&& r) {
    Transform& t = e.transform();
    // The present pose has to be read before the jump, as it becomes the destination. With x at 0
    // and a given x of 5, the object is put at 5 at once and then travels back to 0. A delay
    // leaves it waiting at 5.
    Vector3 now = Current(r, t);
    Vector3 start = now;
    for (int i = 0; i < 3; ++i)
        if (r.axis[i]) start[i] = r.given[i];
    Set(r, t, start);
    r.given = now;
    r.axis[0] = r.axis[1] = r.axis[2] = true;
    r.mode = Mode::To;
    return Begin(e, std::move(r));
}

// Common path for the calls with named arguments. It returns an empty handle, and starts nothing,
// if neither the vector nor a single axis could be read.
TweenHandle Make(Entity& e, const TweenArgs& args, const char* fn, Prop prop, Mode mode, const char* vectorName,
                 bool from = false) {
    Reader rd(args, fn, e);
    TweenRec r;
    r.prop = prop;
    r.mode = mode;
    // Picks how a goal object is read: world position, world angles or local scale.
    Vector3 (*of)(Transform&) = prop == Prop::Position ? PositionOf : prop == Prop::Rotation ? EulerOf : ScaleOf;
    if (!rd.Vector(vectorName, r, of)) {
        Log::Errorf("{} on '{}' needs '{}' (or x, y, z); no tween is started", fn, e.Path(), vectorName);
        return {};
    }
    // Axes not given get an amount that changes nothing: 1 where scale is multiplied, 0 where
    // amounts are added. ScaleBy with x = 2 therefore uses {2, 1, 1}.
    if (mode != Mode::To)
        for (int i = 0; i < 3; ++i)
            if (!r.axis[i]) r.given[i] = prop == Prop::Scale && mode == Mode::By ? 1.f : 0.f;
    if (prop == Prop::Position && mode != Mode::To) {
        if (const TweenArg* s = rd.Get("space")) {
            auto* str = std::get_if<std::string>(&s->Get());
            if (str && SameName(*str, "world")) r.worldSpace = true;
            else if (!str || !SameName(*str, "self")) rd.Bad("space", "\"world\" or \"self\"");
        }
    }
    rd.Common(r);
    // a destination object gives a world pose
    if (const TweenArg* v = args.Find(vectorName); v && std::holds_alternative<ObjectHandle>(v->Get()) && mode == Mode::To)
        r.isLocal = false;
    if (prop == Prop::Scale) r.isLocal = true;
    // Comes after the space has been settled, since MakeFrom reads and writes the transform
    // straight away and needs the final isLocal.
    if (from) return MakeFrom(e, std::move(r));
    return Begin(e, std::move(r));
}

// Fixes both ends of the tween from the pose at this moment. Advance calls it once, when the delay
// is over, so looping cycles repeat the same path instead of moving on from where the last one
// ended.
void Resolve(TweenRec& r, Transform& t) {
    if (r.prop == Prop::Value) return;
    r.from = Current(r, t);
    switch (r.mode) {
    case Mode::To:
        r.to = r.from;
        for (int i = 0; i < 3; ++i)
            if (r.axis[i]) r.to[i] = r.given[i];
        // Rewrites the goal as a turn relative to the start, so the object takes the short way
        // round. From 350 to 10 degrees the difference is 20, so to becomes 370 and not 10.
        if (r.prop == Prop::Rotation)
            for (int i = 0; i < 3; ++i) r.to[i] = r.from[i] + Mathf::DeltaAngle(r.from[i], r.to[i]);
        break;
    case Mode::By:
        if (r.prop == Prop::Position) {
            // moves along the object's own axes unless told otherwise; always in world space
            Vector3 world = t.Position();
            // from and to are world positions here, so the local flag must be cleared or Set would
            // write them as local ones.
            r.isLocal = false;
            r.from = world;
            r.to = world + (r.worldSpace ? r.given : t.Rotation() * r.given);
        } else if (r.prop == Prop::Rotation) {
            // The amount counts full turns: 0.25 adds 90 degrees and 2 adds 720. The sum is not
            // wrapped, so the blend passes through both turns.
            r.to = r.from + r.given * 360.f;
        } else {
            r.to = Vector3(r.from.x * r.given.x, r.from.y * r.given.y, r.from.z * r.given.z);
        }
        break;
    case Mode::Add:
        if (r.prop == Prop::Position) {
            Vector3 world = t.Position();
            r.isLocal = false;
            r.from = world;
            r.to = world + (r.worldSpace ? r.given : t.Rotation() * r.given);
        } else {
            // Rotation is added in degrees and scale in plain units, unlike Mode::By, which uses
            // turns and factors.
            r.to = r.from + r.given;
        }
        break;
    }
}

// Length of the path, used to turn a speed into a time. It needs from and to in place, so it is
// called after Resolve. For rotations it is the length of the difference in degrees.
float Distance(const TweenRec& r) {
    switch (r.kind) {
    case Kind::Float: return std::fabs(r.to.x - r.from.x);
    case Kind::Color: {
        Color d = r.cto - r.cfrom;
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
    default: return (r.to - r.from).Magnitude();
    }
}

// Runs the function first and then sends the message. A std::exception from the function is
// reported and goes no further, so the message is still sent and the other tweens still get their
// step.
void Fire(const Call& c, Entity& self, const Value& arg) {
    if (c.fn) {
        try {
            c.fn();
        } catch (const std::exception& e) {
            World::ReportError(&self, "a tween callback", e);
        }
    }
    if (!c.op.empty()) {
        Entity* t = c.hasTarget ? EntityOf(c.target.Get()) : &self;
        if (t && !t->IsDestroying()) t->SendMessage(c.op, arg);
    }
}
}  // namespace

// --- the system ------------------------------------------------------------------------------

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

// During PostUpdate new records go to a side list. Advance holds a reference into records_, and a
// push_back there could reallocate it under a running callback. Such a tween takes its first step
// in the next PostUpdate.
uint64_t TweenSystem::Add(TweenRec&& r) {
    r.id = ++nextId_;
    uint64_t id = r.id;
    if (advancing_) added_.push_back(std::move(r));
    else records_.push_back(std::move(r));
    return id;
}

// Searches both lists, so a tween begun inside a callback can be configured through its handle at
// once. The pointer is for immediate use: adding or sweeping records can make it dangle.
TweenSystem::Record* TweenSystem::FindRecord(uint64_t id) {
    for (auto* list : {&records_, &added_})
        for (TweenRec& r : *list)
            if (r.id == id && !r.done) return &r;
    return nullptr;
}

// Stopped tweens do not fire onComplete. When called from a callback, Compact does nothing and
// PostUpdate removes the marked records after its walk.
void TweenSystem::StopWhere(const std::function<bool(const TweenRec&)>& match) {
    for (auto* list : {&records_, &added_})
        for (TweenRec& r : *list)
            if (!r.done && match(r)) r.done = true;
    Compact();
}

int TweenSystem::CountWhere(const std::function<bool(const TweenRec&)>& match) const {
    int n = 0;
    for (auto* list : {&records_, &added_})
        for (const TweenRec& r : *list)
            if (!r.done && match(r)) ++n;
    return n;
}

// Only marks the records; they leave the list at the next sweep.
void TweenSystem::OnEntityDestroyed(Entity& e) {
    ObjectHandle h = e.Handle();
    for (auto* list : {&records_, &added_})
        for (TweenRec& r : *list)
            if (r.target == h) r.done = true;
}

// Erasing shifts the elements, so it must wait until PostUpdate is no longer walking the list.
void TweenSystem::Compact() {
    if (advancing_) return;
    std::erase_if(records_, [](const TweenRec& r) { return r.done; });
}

void TweenSystem::PostUpdate() {
    advancing_ = true;
    for (size_t i = 0; i < records_.size(); ++i)
        if (!records_[i].done) Advance(records_[i]);
    // The flag has to drop before Compact, which would otherwise return early. Records waiting in
    // added_ are merged last, and those stopped in the meantime are left out.
    advancing_ = false;
    Compact();
    for (TweenRec& r : added_)
        if (!r.done) records_.push_back(std::move(r));
    added_.clear();
}

// Moves one tween forward by a frame. Time left over from a finished cycle goes into the next one,
// so a loop keeps its pace when frames are long. Callbacks may stop this tween or destroy its
// entity, which is why done and the target are checked again after each group of them.
void TweenSystem::Advance(TweenRec& r) {
    auto* e = static_cast<Entity*>(r.target.Get());
    if (!e || e->IsDestroying()) {
        r.done = true;  // the object went: nothing to tell anyone
        return;
    }
    // An inactive object pauses its tween: neither the delay nor the elapsed time moves on.
    if (!e->ActiveInHierarchy()) return;
    const TimeState& time = e->world().time;
    float dt = r.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    Transform& t = e->transform();
    for (int cycles = 0; !r.done; ++cycles) {
        if (r.delayLeft > 0) {
            if (dt < r.delayLeft) {
                r.delayLeft -= dt;
                return;
            }
            // The rest of the frame still counts. With dt = 0.1 and 0.03 of delay left, the tween
            // itself gets 0.07.
            dt -= r.delayLeft;
            r.delayLeft = 0;
        }
        if (!r.started) {
            r.started = true;
            Resolve(r, t);
            // A distance of 10 at speed 5 gives a time of 2. A distance of 0 gives a time of 0,
            // and the tween ends in this step.
            if (r.speed > 0) r.time = Distance(r) / r.speed;
            // Value tweens are exempt and can run side by side on one entity. The others yield
            // only if they have started, so a tween still waiting out its delay is left alone and
            // takes over in turn when it starts.
            if (r.prop != Prop::Value) {
                // a new tween of the same property takes over from one already running
                uint64_t me = r.id;
                Prop p = r.prop;
                ObjectHandle h = r.target;
                for (auto* list : {&records_, &added_})
                    for (TweenRec& o : *list)
                        if (o.id != me && !o.done && o.started && o.prop == p && o.target == h) o.done = true;
            }
            // Fires after Resolve, so moving the object in this callback does not change the path
            // already fixed.
            if (r.onStart.Any()) {
                Fire(r.onStart, *e, r.onStart.params);
                if (r.done || !r.target.Get()) return;
            }
        }
        r.elapsed += dt;
        dt = 0;
        // Decided by comparison first, so a time of 0 counts as the end and the division below is
        // never reached with it.
        bool end = r.elapsed >= r.time;
        float frac = end ? 1.f : r.elapsed / r.time;
        // On the way back the progress is mirrored before easing, so the object retraces the same
        // curve. At the end of that leg frac is 0, which puts it exactly on from.
        if (r.reverse) frac = 1 - frac;
        float k = end ? frac : Ease(r.ease, frac);
        Vector3 v = Vector3::LerpUnclamped(r.from, r.to, k);
        Color c;
        switch (r.prop) {
        case Prop::Value:
            if (r.kind == Kind::Color) c = Color::LerpUnclamped(r.cfrom, r.cto, k);
            break;
        default: Set(r, t, v); break;
        }
        if (r.onFloat || r.onVector || r.onColor || r.onUpdate.Any()) {
            ObjectHandle self = r.target;
            if (r.kind == Kind::Float && r.onFloat) r.onFloat(v.x);
            else if (r.kind == Kind::Vector && r.onVector) r.onVector(v);
            else if (r.kind == Kind::Color && r.onColor) r.onColor(c);
            // For a float value tween the message carries the current number in place of any
            // params. Other tweens send the params as given.
            if (r.onUpdate.Any() && self.Get())
                Fire(r.onUpdate, *e, r.prop == Prop::Value && r.kind == Kind::Float ? Value{v.x} : r.onUpdate.params);
            if (r.done || !self.Get()) return;
        }
        if (!end) return;
        // With time = 0.5 and elapsed at 0.57, 0.07 is carried into the next cycle.
        float over = r.elapsed - r.time;
        // Set before onComplete fires, so inside that callback IsRunning is already false for a
        // tween that does not loop. A looping tween fires onComplete after each cycle, and a
        // ping-pong one after each leg.
        if (r.loop == LoopType::None) r.done = true;
        if (r.onComplete.Any()) Fire(r.onComplete, *e, r.onComplete.params);
        if (r.done || !r.target.Get()) return;
        if (r.loop == LoopType::PingPong) r.reverse = !r.reverse;
        r.elapsed = 0;
        // The delay applies again before each new cycle. started stays true, so neither Resolve
        // nor onStart runs a second time.
        r.delayLeft = r.delay;
        dt = over;
        // a zero-length cycle runs once per frame, never in a tight loop
        if (dt <= 0 || r.time <= 0 || cycles > 64) return;
    }
}

// --- handles ---------------------------------------------------------------------------------

namespace {
// Gives null for an empty handle, an absent system and a finished tween alike. The handle methods
// below then do nothing, and chaining stays possible.
TweenRec* Rec(uint64_t id) {
    if (!id) return nullptr;
    auto* s = World::Current().Find<TweenSystem>();
    return s ? s->FindRecord(id) : nullptr;
}
}  // namespace

bool TweenHandle::IsRunning() const { return Rec(id_) != nullptr; }
// Marks the record without sweeping or firing onComplete; a later sweep removes it.
void TweenHandle::Stop() const {
    if (TweenRec* r = Rec(id_)) r->done = true;
}
TweenHandle& TweenHandle::Ease(EaseType type) {
    if (TweenRec* r = Rec(id_)) r->ease = type;
    return *this;
}
// Once the tween has started, the new delay does not interrupt the current cycle and takes effect
// before the next one.
TweenHandle& TweenHandle::Delay(float seconds) {
    if (TweenRec* r = Rec(id_)) {
        r->delay = std::max(seconds, 0.f);
        if (!r->started) r->delayLeft = r->delay;
    }
    return *this;
}
// Passing LoopType::None to a looping tween lets it finish the current cycle and then end.
TweenHandle& TweenHandle::Loop(LoopType type) {
    if (TweenRec* r = Rec(id_)) r->loop = type;
    return *this;
}
// Ignored after the start because from and to are already fixed in the old space. Scale is left
// out since it is read and written only as local scale.
TweenHandle& TweenHandle::Local(bool local) {
    if (TweenRec* r = Rec(id_); r && !r->started && r->prop != Prop::Scale) r->isLocal = local;
    return *this;
}
TweenHandle& TweenHandle::IgnoreTimeScale(bool on) {
    if (TweenRec* r = Rec(id_)) r->ignoreTimeScale = on;
    return *this;
}
// Replaces the function but leaves an operation name from the arguments in place, so both run.
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (TweenRec* r = Rec(id_)) r->onStart.fn = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (TweenRec* r = Rec(id_)) r->onComplete.fn = std::move(fn);
    return *this;
}
// Runs in addition to a typed value callback, which comes first.
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (TweenRec* r = Rec(id_)) r->onUpdate.fn = std::move(fn);
    return *this;
}

// --- starting --------------------------------------------------------------------------------

namespace Tween {

// The named starters differ only in the property, the mode, the name of the vector argument and
// the "from" flag they hand to Make.
TweenHandle MoveTo(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.MoveTo", Prop::Position, Mode::To, "position"); }
TweenHandle MoveFrom(Entity& e, const TweenArgs& a) {
    return Make(e, a, "Tween.MoveFrom", Prop::Position, Mode::To, "position", true);
}
// Gives the same path as MoveAdd: the amount is turned by the object's rotation unless space is
// "world".
TweenHandle MoveBy(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.MoveBy", Prop::Position, Mode::By, "amount"); }
TweenHandle MoveAdd(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.MoveAdd", Prop::Position, Mode::Add, "amount"); }
TweenHandle RotateTo(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.RotateTo", Prop::Rotation, Mode::To, "rotation"); }
TweenHandle RotateFrom(Entity& e, const TweenArgs& a) {
    return Make(e, a, "Tween.RotateFrom", Prop::Rotation, Mode::To, "rotation", true);
}
// Amounts are in turns here and in degrees for RotateAdd: 0.5 means 180 degrees in this call and
// half a degree in that one.
TweenHandle RotateBy(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.RotateBy", Prop::Rotation, Mode::By, "amount"); }
TweenHandle RotateAdd(Entity& e, const TweenArgs& a) {
    return Make(e, a, "Tween.RotateAdd", Prop::Rotation, Mode::Add, "amount");
}
TweenHandle ScaleTo(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.ScaleTo", Prop::Scale, Mode::To, "scale"); }
TweenHandle ScaleFrom(Entity& e, const TweenArgs& a) {
    return Make(e, a, "Tween.ScaleFrom", Prop::Scale, Mode::To, "scale", true);
}
// Multiplies the scale, while ScaleAdd adds to it: on a scale of 1, an amount of 2 ends at 2 here
// and at 3 there.
TweenHandle ScaleBy(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.ScaleBy", Prop::Scale, Mode::By, "amount"); }
TweenHandle ScaleAdd(Entity& e, const TweenArgs& a) { return Make(e, a, "Tween.ScaleAdd", Prop::Scale, Mode::Add, "amount"); }

// Tweens a value without touching the transform. The entity still matters: it receives the named
// messages by default, pauses the tween while inactive and ends it when destroyed.
TweenHandle ValueTo(Entity& e, const TweenArgs& a) {
    Reader rd(a, "Tween.ValueTo", e);
    TweenRec r;
    r.prop = Prop::Value;
    const TweenArg* f = rd.Get("from");
    const TweenArg* t = rd.Get("to");
    if (!f || !t) {
        Log::Errorf("Tween.ValueTo on '{}' needs 'from' and 'to'; no tween is started", e.Path());
        return {};
    }
    // An int and a float may be mixed. The number travels in the x component, so the vector blend
    // in Advance serves floats too.
    if (f->IsNumber() && t->IsNumber()) {
        r.kind = Kind::Float;
        r.from = {f->AsFloat(), 0, 0};
        r.to = {t->AsFloat(), 0, 0};
    } else if (auto *fv = std::get_if<Vector3>(&f->Get()), *tv = std::get_if<Vector3>(&t->Get()); fv && tv) {
        r.kind = Kind::Vector;
        r.from = *fv;
        r.to = *tv;
    } else if (auto *fc = std::get_if<Color>(&f->Get()), *tc = std::get_if<Color>(&t->Get()); fc && tc) {
        r.kind = Kind::Color;
        r.cfrom = *fc;
        r.cto = *tc;
    } else {
        Log::Errorf("Tween.ValueTo on '{}': 'from' and 'to' must be two numbers, two Vector3s or two Colors", e.Path());
        return {};
    }
    rd.Common(r);
    // Has to follow Common, which fills in the operation name. Only a float is put into the
    // message, so for vectors and colors the name is dropped and a function must be used.
    if (!r.onUpdate.op.empty() && r.kind != Kind::Float) {
        Log::Errorf("Tween.ValueTo on '{}': onupdate by name takes float values only; '{}' is not called", e.Path(),
                    r.onUpdate.op);
        r.onUpdate.op.clear();
    }
    return Begin(e, std::move(r));
}

namespace {
// Builds a record without a Reader, so it must clamp the time itself. Everything else keeps the
// record's defaults, such as easeOutExpo and no delay, and can be changed through the returned
// handle.
TweenRec Typed(Prop p, Mode m, const Vector3& v, float time) {
    TweenRec r;
    r.prop = p;
    r.mode = m;
    r.given = v;
    r.time = std::max(time, 0.f);
    if (p == Prop::Scale) r.isLocal = true;
    return r;
}
}  // namespace

// The position is taken as a world one unless Local is called on the handle before the tween
// starts.
TweenHandle MoveTo(Entity& e, const Vector3& position, float time) {
    return Begin(e, Typed(Prop::Position, Mode::To, position, time));
}
TweenHandle MoveBy(Entity& e, const Vector3& amount, float time) {
    return Begin(e, Typed(Prop::Position, Mode::By, amount, time));
}
TweenHandle RotateTo(Entity& e, const Vector3& euler, float time) {
    return Begin(e, Typed(Prop::Rotation, Mode::To, euler, time));
}
TweenHandle ScaleTo(Entity& e, const Vector3& scale, float time) {
    return Begin(e, Typed(Prop::Scale, Mode::To, scale, time));
}
// The empty vector passed to Typed has no effect, as Resolve returns at once for value tweens and
// from and to are set directly here.
TweenHandle ValueTo(Entity& e, float from, float to, float time, std::function<void(float)> onUpdate) {
    TweenRec r = Typed(Prop::Value, Mode::To, {}, time);
    r.kind = Kind::Float;
    r.from = {from, 0, 0};
    r.to = {to, 0, 0};
    r.onFloat = std::move(onUpdate);
    return Begin(e, std::move(r));
}
TweenHandle ValueTo(Entity& e, const Vector3& from, const Vector3& to, float time,
                    std::function<void(const Vector3&)> onUpdate) {
    TweenRec r = Typed(Prop::Value, Mode::To, {}, time);
    r.kind = Kind::Vector;
    r.from = from;
    r.to = to;
    r.onVector = std::move(onUpdate);
    return Begin(e, std::move(r));
}
TweenHandle ValueTo(Entity& e, const Color& from, const Color& to, float time,
                    std::function<void(const Color&)> onUpdate) {
    TweenRec r = Typed(Prop::Value, Mode::To, {}, time);
    r.kind = Kind::Color;
    r.cfrom = from;
    r.cto = to;
    r.onColor = std::move(onUpdate);
    return Begin(e, std::move(r));
}

void Stop(Entity& e) {
    ObjectHandle h = e.Handle();
    if (auto* s = World::Current().Find<TweenSystem>()) s->StopWhere([h](const TweenRec& r) { return r.target == h; });
}

// Stops one kind of tween on this entity, with the kind matched in any case. An unknown kind is
// logged and stops nothing.
void Stop(Entity& e, std::string_view kind) {
    ObjectHandle h = e.Handle();
    bool known = false;
    for (Prop p : {Prop::Position, Prop::Rotation, Prop::Scale, Prop::Value}) known |= SameName(PropName(p), kind);
    if (!known) {
        Log::Errorf("Tween.Stop: unknown kind '{}' (move, rotate, scale or value)", kind);
        return;
    }
    if (auto* s = World::Current().Find<TweenSystem>())
        s->StopWhere([h, kind](const TweenRec& r) { return r.target == h && SameName(PropName(r.prop), kind); });
}

// Works across all entities and, unlike the kinds above, compares the name with case.
void StopByName(std::string_view name) {
    if (auto* s = World::Current().Find<TweenSystem>())
        s->StopWhere([name](const TweenRec& r) { return r.name == name; });
}

void StopAll() {
    if (auto* s = World::Current().Find<TweenSystem>()) s->StopWhere([](const TweenRec&) { return true; });
}

// Tweens still waiting out their delay are included, as are those begun during the current update.
int Count(Entity& e) {
    ObjectHandle h = e.Handle();
    auto* s = World::Current().Find<TweenSystem>();
    return s ? s->CountWhere([h](const TweenRec& r) { return r.target == h; }) : 0;
}

int Count() {
    auto* s = World::Current().Find<TweenSystem>();
    return s ? s->CountWhere([](const TweenRec&) { return true; }) : 0;
}

}  // namespace Tween
}  // namespace engine
