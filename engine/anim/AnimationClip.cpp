/*
 * Builds animation clips from JSON or from code, and answers what a clip does at a given time.
 * Property strings are parsed into targets when a curve is added, so a bad name is logged then and
 * its curve never enters the clip. Curve changes made through the clip's methods raise its
 * version, which AnimationBindings compares to know when to bind again. Playing time is kept
 * unwrapped: WrapClipTime folds it into the clip for sampling, while CollectEvents works on the
 * unwrapped range so that a step over several loops still finds each crossing.
 */
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimatedFields.h"
#include "engine/anim/AnimationBindings.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {

// Gives the position of a one-letter channel name in "rgba" or "xyzw", or -1 for anything else,
// including the empty string. "b" is 2 as a colour and -1 otherwise.
int ChannelOf(std::string_view s, bool colour) {
    if (s.size() != 1) return -1;
    const char* names = colour ? "rgba" : "xyzw";
    for (int i = 0; i < 4; ++i)
        if (s[0] == names[i]) return i;
    return -1;
}

bool OneOf(std::string_view s, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

// Initialising this constant registers the loader, so no explicit call is needed. A JSON file that
// can't be read, or a root that isn't an object, yields a null asset.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(AnimationClip), [](const std::string& full, const std::string& rel) {
        nlohmann::json j;
        if (!Assets::ReadJson(full, rel, j)) return std::shared_ptr<Asset>();
        auto clip = AnimationClip::FromJson(j, rel);
        if (clip && clip->name.empty()) {
            // Without a slash, find_last_of gives npos and the + 1 wraps to 0, so the whole path
            // is used.
            std::string stem = rel.substr(rel.find_last_of('/') + 1);
            // The longer ending must come first: "walk.anim.json" becomes "walk", whereas trying
            // ".json" first would leave "walk.anim". The strict size test keeps a name made of
            // nothing but the ending from becoming empty.
            for (const char* ext : {".anim.json", ".json"})
                if (stem.size() > std::strlen(ext) && stem.ends_with(ext)) {
                    stem.resize(stem.size() - std::strlen(ext));
                    break;
                }
            clip->name = stem;
        }
        return std::static_pointer_cast<Asset>(clip);
    });
    return true;
}();

}  // namespace

// Splits at the first dot and lets the head choose the group of properties. The kind is set only
// once everything else has been accepted, so each failure returns Invalid; callers must test the
// kind, since other members may already be filled in.
AnimPropertyRef AnimPropertyRef::Parse(std::string_view property, std::string& error) {
    AnimPropertyRef r;
    size_t dot = property.find('.');
    // Guarantees that head and rest both hold at least one character; "position." fails because
    // dot + 1 equals its size.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= property.size()) {
        error = "expected 'position.x', 'material._Color.r' or 'Component.field'";
        return r;
    }
    std::string_view head = property.substr(0, dot), rest = property.substr(dot + 1);

    auto vector3 = [&](AnimProperty kind) {
        int c = ChannelOf(rest, false);
        // ChannelOf also knows "w" as 3, which a three-part transform value lacks.
        if (c < 0 || c > 2) {
            error = "a transform property ends in .x, .y or .z";
            return r;
        }
        r.kind = kind;
        r.channel = c;
        return r;
    };
    if (OneOf(head, {"position", "localPosition", "m_LocalPosition"})) return vector3(AnimProperty::LocalPosition);
    if (OneOf(head, {"rotation", "localRotation", "localEulerAngles", "localEulerAnglesRaw"}))
        return vector3(AnimProperty::LocalEuler);
    if (OneOf(head, {"scale", "localScale", "m_LocalScale"})) return vector3(AnimProperty::LocalScale);

    if (head == "material") {
        // The last dot separates the channel, so "_Color.r" gives "_Color" and "r". With no dot
        // the whole rest names a single float.
        size_t last = rest.rfind('.');
        if (last == std::string_view::npos) {
            r.kind = AnimProperty::MaterialFloat;
            r.name = std::string(rest);
            return r;
        }
        std::string_view prop = rest.substr(0, last), channel = rest.substr(last + 1);
        if (prop.empty()) {
            error = "a material property has a name";
            return r;
        }
        // The two letter sets share no letter, so the channel's spelling alone decides between a
        // colour and a vector or texture transform.
        if (int c = ChannelOf(channel, true); c >= 0) {
            r.kind = AnimProperty::MaterialColor;
            r.channel = c;
            r.name = std::string(prop);
            return r;
        }
        if (int c = ChannelOf(channel, false); c >= 0) {
            r.channel = c;
            // "_MainTex_ST" is stored as the texture "_MainTex". The size test requires a texture
            // name before the suffix; a bare "_ST" is treated as a vector property.
            if (prop.size() > 3 && prop.ends_with("_ST")) {
                r.kind = AnimProperty::MaterialTextureST;
                r.name = std::string(prop.substr(0, prop.size() - 3));
            } else {
                r.kind = AnimProperty::MaterialVector;
                r.name = std::string(prop);
            }
            return r;
        }
        error = "a material channel is .r/.g/.b/.a or .x/.y/.z/.w";
        return r;
    }

    if (OneOf(head, {"Entity", "GameObject"})) {
        if (OneOf(rest, {"active", "m_IsActive"})) {
            r.kind = AnimProperty::EntityActive;
            return r;
        }
        error = "an object's animatable property is 'active'";
        return r;
    }

    // Reached only after the fixed heads, which therefore take precedence over a component class
    // of the same name.
    const TypeInfo* type = Registry::Find(head);
    if (!type) {
        error = "no component class '" + std::string(head) + "'";
        return r;
    }
    r.component = std::string(head);
    // Tested before the registered fields, so "enabled" on a behaviour always means its flag, even
    // if a field of that name is registered.
    if (OneOf(rest, {"enabled", "m_Enabled"})) {
        if (!type->isBehaviour) {
            error = "'" + r.component + "' has no enabled flag";
            return r;
        }
        r.kind = AnimProperty::Enabled;
        return r;
    }
    // The whole rest is tried as a field first, so a registered name may itself contain dots. Only
    // if that fails is the last part taken as a channel.
    if (const AnimatedFields::Accessor* a = AnimatedFields::Find(*type, rest)) {
        if (a->channels != 1) {
            error = "'" + std::string(rest) + "' has several values; name one (.x, .r, ...)";
            return r;
        }
        r.kind = AnimProperty::ComponentField;
        r.name = std::string(rest);
        return r;
    }
    if (size_t last = rest.rfind('.'); last != std::string_view::npos) {
        std::string_view field = rest.substr(0, last), channel = rest.substr(last + 1);
        if (const AnimatedFields::Accessor* a = AnimatedFields::Find(*type, field)) {
            int c = ChannelOf(channel, true);
            if (c < 0) c = ChannelOf(channel, false);
            // Either spelling is accepted, limited by the field's size: "a" and "w" are both 3 and
            // are refused for a field with three channels.
            if (c < 0 || c >= a->channels) {
                error = "'" + std::string(field) + "' has no channel '" + std::string(channel) + "'";
                return r;
            }
            r.kind = AnimProperty::ComponentField;
            r.name = std::string(field);
            r.channel = c;
            return r;
        }
    }
    error = "'" + std::string(rest) + "' is not an animatable field of '" + r.component +
            "' (register it with AnimatedFields::Add)";
    return r;
}

// A negative length_ means none was set; an explicit 0 counts as set. Otherwise events extend the
// clip as well as keys: last key at 1 and an event at 1.5 give 1.5. Reading back() relies on keys
// being in time order, as SetCurve leaves them.
float AnimationClip::length() const {
    if (length_ >= 0) return length_;
    float end = 0;
    for (const ClipCurve& c : curves_)
        if (!c.curve.keys.empty()) end = std::max(end, c.curve.keys.back().time);
    for (const AnimationEvent& e : events_) end = std::max(end, e.time);
    return end;
}

bool AnimationClip::SetCurve(std::string_view path, std::string_view property, AnimationCurve curve) {
    auto it = std::find_if(curves_.begin(), curves_.end(),
                           [&](const ClipCurve& c) { return c.path == path && c.property == property; });
    if (curve.keys.empty()) {
        // Removing a curve that doesn't exist still succeeds, but leaves the version alone because
        // nothing changed.
        if (it != curves_.end()) {
            curves_.erase(it);
            ++version_;
        }
        return true;
    }
    std::string error;
    // Parsed before anything is modified, so a refused property leaves an existing curve as it
    // was.
    AnimPropertyRef target = AnimPropertyRef::Parse(property, error);
    if (target.kind == AnimProperty::Invalid) {
        Log::Errorf("AnimationClip '{}': cannot animate '{}' on '{}': {}", name, property, path, error);
        return false;
    }
    curve.SortKeys();
    if (it != curves_.end()) {
        it->curve = std::move(curve);
        it->target = std::move(target);
    } else {
        curves_.push_back(ClipCurve{std::string(path), std::string(property), std::move(target), std::move(curve)});
    }
    // Without this step AnimationBindings::Refresh would see equal versions and keep the
    // previously resolved curves.
    ++version_;
    return true;
}

void AnimationClip::ClearCurves() {
    curves_.clear();
    ++version_;
}

// upper_bound inserts after events of equal time, so those keep the order in which they were
// added. CollectEvents hands out pointers into this list, so they must not be used after an
// insertion. The version stays put because it tracks curves only.
void AnimationClip::AddEvent(AnimationEvent e) {
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

void AnimationClip::ClearEvents() { events_.clear(); }

// Uses temporary bindings and applies the pose at once. Events are not collected or called.
void AnimationClip::SampleAnimation(Entity& root, float time) const {
    AnimationBindings b;
    b.Reset(&root);
    AnimationBindings::BoundClip bound;
    b.Bind(bound, *this);
    // Must follow Bind, since the channel count depends on the targets it resolved.
    std::vector<float> acc(b.ChannelCount(), 0.0f), w(b.ChannelCount(), 0.0f);
    // At weight 1 a channel driven by one curve receives the sampled value itself, so Apply needs
    // no division by w.
    AnimationBindings::Accumulate(bound, WrapClipTime(time, length(), wrapMode), 1.0f, acc.data(), w.data());
    std::vector<uint8_t> touched(b.ChannelCount());
    // Each target has four channels, but a curve on "position.x" marks just one; the unmarked ones
    // keep their present value.
    for (size_t i = 0; i < w.size(); ++i) touched[i] = w[i] > 0;
    b.Apply(acc.data(), touched.data());
}

// Null is returned only when the root isn't an object. Other bad entries are skipped or leave the
// default. Curves are appended directly without raising the version, as nothing can have bound
// this new clip yet.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string_view where) {
    if (!j.is_object()) {
        Log::Errorf("{}: an animation clip is an object with \"curves\"", where);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("name") && j["name"].is_string()) clip->name = j["name"].get<std::string>();
    if (j.contains("length")) {
        // A refused length leaves length_ at -1, so length() derives it from keys and events.
        if (j["length"].is_number() && j["length"].get<float>() >= 0) clip->length_ = j["length"].get<float>();
        else Log::Errorf("{}: \"length\" is a number of seconds, 0 or more", where);
    }
    if (j.contains("frameRate") && j["frameRate"].is_number()) clip->frameRate = j["frameRate"].get<float>();
    if (j.contains("wrapMode")) {
        // The type test must come first, because get<std::string>() throws on another type. On an
        // unknown name ParseWrapMode doesn't write, so the clip keeps Default.
        if (!j["wrapMode"].is_string() || !ParseWrapMode(j["wrapMode"].get<std::string>(), clip->wrapMode))
            Log::Errorf("{}: unknown wrapMode {}", where, j["wrapMode"].dump());
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) Log::Errorf("{}: \"curves\" is a list", where);
        else
            for (size_t i = 0; i < j["curves"].size(); ++i) {
                const nlohmann::json& c = j["curves"][i];
                if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("keys")) {
                    Log::Errorf("{}: curve {} needs \"property\" and \"keys\"", where, i);
                    continue;
                }
                std::string path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
                std::string property = c["property"].get<std::string>();
                // A fresh context per curve keeps one curve's errors from rejecting the next.
                LoadContext ctx;
                ctx.file = std::string(where);
                ctx.field = "curves[" + std::to_string(i) + "]";
                AnimationCurve curve;
                FieldTraits<AnimationCurve>::Load(curve, c, ctx);
                if (ctx.errors > 0) continue;
                // An empty key list means removal in SetCurve, but is an error in a file.
                if (curve.keys.empty()) {
                    Log::Errorf("{}: curve {} ('{}') has no keys", where, i, property);
                    continue;
                }
                std::string error;
                AnimPropertyRef target = AnimPropertyRef::Parse(property, error);
                if (target.kind == AnimProperty::Invalid) {
                    Log::Errorf("{}: curve {}: unknown property '{}' on '{}': {}; the curve is left out", where, i,
                                property, path, error);
                    continue;
                }
                clip->curves_.push_back(ClipCurve{std::move(path), std::move(property), std::move(target),
                                                  std::move(curve)});
            }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) Log::Errorf("{}: \"events\" is a list", where);
        else
            for (size_t i = 0; i < j["events"].size(); ++i) {
                const nlohmann::json& e = j["events"][i];
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                    !e["function"].is_string() || e["function"].get<std::string>().empty()) {
                    Log::Errorf("{}: event {} needs \"time\" and \"function\"", where, i);
                    continue;
                }
                AnimationEvent ev;
                ev.time = e["time"].get<float>();
                ev.functionName = e["function"].get<std::string>();
                // The first key with a fitting type wins, in the order string, int, float. An
                // "int" of 1.5 is passed over, and with no match the parameter stays empty.
                if (e.contains("string") && e["string"].is_string()) ev.parameter = e["string"].get<std::string>();
                else if (e.contains("int") && e["int"].is_number_integer()) ev.parameter = e["int"].get<int>();
                else if (e.contains("float") && e["float"].is_number()) ev.parameter = e["float"].get<float>();
                // AddEvent sorts by time, so the file may list events in any order.
                clip->AddEvent(std::move(ev));
            }
    }
    return clip;
}

float WrapClipTime(float time, float length, WrapMode mode) {
    // Written as a negation so that a NaN length also gives 0, along with zero and negative ones.
    if (!(length > 0)) return 0;
    switch (mode) {
    case WrapMode::Loop: return Mathf::Repeat(time, length);
    case WrapMode::PingPong: return Mathf::PingPong(time, length);
    // Default clamps too, like Once and ClampForever.
    default: return std::clamp(time, 0.0f, length);
    }
}

// The range excludes `from` and includes `to`, so steps that share an end report an event there
// once: for an event at 0.5, the step 0 to 0.5 takes it and 0.5 to 1 doesn't. Results are appended
// to `out` and point into the clip's own event list.
void CollectEvents(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeFrom,
                   std::vector<const AnimationEvent*>& out) {
    const auto& events = clip.Events();
    if (events.empty() || (from == to && !includeFrom)) return;
    float len = clip.length();
    bool forward = to >= from;
    bool looping = mode == WrapMode::Loop || mode == WrapMode::PingPong;
    // A looping clip of zero length is handled here too, since its period would be a zero divisor
    // below.
    if (!looping || !(len > 0)) {
        // Clamping both ends stops events once play has passed the end: with length 1, a step from
        // 0.9 to 1.2 reaches an event at 1, and the next from 1.2 to 1.4 collapses to a single
        // point.
        float a = std::clamp(from, 0.0f, std::max(len, 0.0f)), b = std::clamp(to, 0.0f, std::max(len, 0.0f));
        if (a == b && !includeFrom) return;
        auto hit = [&](float t) {
            if (forward) return (t > a || (includeFrom && t == a)) && t <= b;
            return (t < a || (includeFrom && t == a)) && t >= b;
        };
        if (forward) {
            for (const AnimationEvent& e : events)
                if (hit(e.time)) out.push_back(&e);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (hit(it->time)) out.push_back(&*it);
        }
        return;
    }
    // Positions of an event on the unwrapped time line: k * period + offset.
    const bool ping = mode == WrapMode::PingPong;
    // A ping-pong period covers the way out and the way back.
    const double period = ping ? 2.0 * len : len;
    double lo = std::min(from, to), hi = std::max(from, to);
    auto inside = [&](double x) {
        // The start of the movement is the lower bound going forward and the upper one going
        // backward; includeFrom governs that end alone.
        bool atFrom = forward ? x == lo : x == hi;
        if (atFrom) return includeFrom;
        return x >= lo && x <= hi;
    };
    // floor rather than truncation, so a time of -0.5 with period 1 falls in repetition -1, not 0.
    int64_t k0 = int64_t(std::floor(lo / period)), k1 = int64_t(std::floor(hi / period));
    // a runaway range (a huge step on a tiny clip) is cut short rather than looping for ever
    if (k1 - k0 > 1000) {
        // The cut keeps the repetitions nearest to `to` and drops the earliest crossings, in
        // either direction.
        if (forward) k0 = k1 - 1000;
        else k1 = k0 + 1000;
    }
    std::vector<std::pair<double, const AnimationEvent*>> hits;
    for (int64_t k = k0; k <= k1; ++k) {
        double base = double(k) * period;
        for (const AnimationEvent& e : events) {
            // An event past an explicit length counts as lying at the end: 3 in a clip of 2
            // becomes 2.
            double t = std::clamp(double(e.time), 0.0, double(len));
            if (inside(base + t)) hits.emplace_back(base + t, &e);
            // The way back passes the event at its mirrored position: with length 2, an event at
            // 0.5 lies at 0.5 and 3.5, then 4.5 and 7.5. Events at 0 or at the end are left out,
            // because each turning point is passed once and the line above already covers it.
            if (ping && t > 0 && t < len && inside(base + period - t)) hits.emplace_back(base + period - t, &e);
        }
    }
    // Mirrored positions are gathered out of order: events at 0.5 and 1.5 in a clip of 2 arrive as
    // 0.5, 3.5, 1.5, 2.5. The stable sort keeps the gathering order for equal positions.
    std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        return forward ? a.first < b.first : a.first > b.first;
    });
    for (auto& h : hits) out.push_back(h.second);
}

// Matching is exact and case-sensitive, and `out` is written only on success. "Clamp" is a second
// spelling of Once, so WrapModeName gives it back as "Once".
bool ParseWrapMode(std::string_view name, WrapMode& out) {
    static const std::pair<std::string_view, WrapMode> modes[] = {
        {"Once", WrapMode::Once},          {"Loop", WrapMode::Loop},
        {"PingPong", WrapMode::PingPong},  {"Default", WrapMode::Default},
        {"ClampForever", WrapMode::ClampForever}, {"Clamp", WrapMode::Once}};
    for (auto& [n, m] : modes)
        if (n == name) {
            out = m;
            return true;
        }
    return false;
}

// Each name returned here is accepted by ParseWrapMode and yields the same mode.
const char* WrapModeName(WrapMode mode) {
    switch (mode) {
    case WrapMode::Once: return "Once";
    case WrapMode::Loop: return "Loop";
    case WrapMode::PingPong: return "PingPong";
    case WrapMode::ClampForever: return "ClampForever";
    default: return "Default";
    }
}



}  // namespace engine
