#pragma once
// Tweens: move, rotate, scale and value animations over time with easing, delay and loops,
// started from code with a bag of named arguments or with the typed calls.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Value.h"

namespace engine {

enum class EaseType {
    Linear, Spring,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
};
enum class LoopType { None, Loop, PingPong };

// Scene-data names: "linear", "easeInOutQuad", ...; "none", "loop", "pingPong".
const std::array<std::pair<const char*, EaseType>, 32>& EnumNames(EaseType);
const std::array<std::pair<const char*, LoopType>, 3>& EnumNames(LoopType);
// Case-insensitive; false for an unknown name.
bool ParseEaseType(std::string_view name, EaseType& out);
bool ParseLoopType(std::string_view name, LoopType& out);
// The eased fraction of the way at t in [0, 1]: 0 at 0 and 1 at 1; some overshoot between.
float Ease(EaseType type, float t);

// One value of the argument bag.
class TweenArg {
public:
    using Callback = std::function<void()>;
    using FloatCallback = std::function<void(float)>;
    using VectorCallback = std::function<void(const Vector3&)>;
    using ColorCallback = std::function<void(const Color&)>;
    using Storage = std::variant<std::monostate, bool, int, float, std::string, Vector3, Color, ObjectHandle, EaseType,
                                 LoopType, Value, Callback, FloatCallback, VectorCallback, ColorCallback>;

    TweenArg() = default;
    TweenArg(bool v) : v_(v) {}
    TweenArg(int v) : v_(v) {}
    TweenArg(float v) : v_(v) {}
    TweenArg(double v) : v_(float(v)) {}
    TweenArg(const char* v) : v_(std::string(v)) {}
    TweenArg(std::string v) : v_(std::move(v)) {}
    TweenArg(std::string_view v) : v_(std::string(v)) {}
    TweenArg(const Vector3& v) : v_(v) {}
    TweenArg(const Color& v) : v_(v) {}
    TweenArg(EaseType v) : v_(v) {}
    TweenArg(LoopType v) : v_(v) {}
    TweenArg(const Value& v) : v_(v) {}
    TweenArg(Entity& e) : v_(e.Handle()) {}
    TweenArg(Entity* e) : v_(e ? e->Handle() : ObjectHandle{}) {}
    TweenArg(Component* c) : v_(c ? c->Handle() : ObjectHandle{}) {}
    template <class T>
    TweenArg(const Ref<T>& r) : v_(r.Handle()) {}
    template <class F>
        requires(std::is_invocable_r_v<void, F&> && !std::is_convertible_v<F, std::string>)
    TweenArg(F f) : v_(Callback(std::move(f))) {}
    template <class F>
        requires(!std::is_invocable_v<F&> && std::is_invocable_r_v<void, F&, float> &&
                 !std::is_invocable_v<F&, const Vector3&> && !std::is_invocable_v<F&, const Color&>)
    TweenArg(F f) : v_(FloatCallback(std::move(f))) {}
    template <class F>
        requires(std::is_invocable_r_v<void, F&, const Vector3&> && !std::is_invocable_v<F&, float>)
    TweenArg(F f) : v_(VectorCallback(std::move(f))) {}
    template <class F>
        requires(std::is_invocable_r_v<void, F&, const Color&> && !std::is_invocable_v<F&, float> &&
                 !std::is_invocable_v<F&, const Vector3&>)
    TweenArg(F f) : v_(ColorCallback(std::move(f))) {}

    const Storage& Get() const { return v_; }
    bool IsNumber() const { return std::holds_alternative<int>(v_) || std::holds_alternative<float>(v_); }
    float AsFloat(float fallback = 0) const;

private:
    Storage v_;
};

// Named arguments; names are matched without regard to case ("easetype" = "easeType").
class TweenArgs {
public:
    TweenArgs() = default;
    TweenArgs(std::initializer_list<std::pair<std::string, TweenArg>> items) : items_(items) {}
    TweenArgs& Set(std::string name, TweenArg value);
    const TweenArg* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<std::pair<std::string, TweenArg>>& Items() const { return items_; }

private:
    std::vector<std::pair<std::string, TweenArg>> items_;
};

// A started tween, by id; the setters apply before its first frame. Empty when nothing started.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool IsRunning() const;
    void Stop() const;

    TweenHandle& Ease(EaseType type);
    TweenHandle& Delay(float seconds);
    TweenHandle& Loop(LoopType type);
    TweenHandle& Local(bool local = true);
    TweenHandle& IgnoreTimeScale(bool on = true);
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);

private:
    uint64_t id_ = 0;
};

namespace Tween {
// Arguments: position (Vector3, or an object to go to) / x / y / z, time (1) or speed (units
// per second), delay (0, waited before every cycle), easetype ("easeOutExpo"), looptype
// ("none"), islocal (false), ignoretimescale (false), name; onstart / onupdate / oncomplete:
// an operation name, called on onstarttarget / onupdatetarget / oncompletetarget (default the
// tweened object) with onstartparams / onupdateparams / oncompleteparams, or a function.
// A loop completes (and calls oncomplete) at the end of every cycle.
TweenHandle MoveTo(Entity& e, const TweenArgs& args);
// From the given position back to where the object is.
TweenHandle MoveFrom(Entity& e, const TweenArgs& args);
// By amount (or x / y / z), along the object's own axes unless space is "world".
TweenHandle MoveBy(Entity& e, const TweenArgs& args);
TweenHandle MoveAdd(Entity& e, const TweenArgs& args);
// rotation: Euler angles (or an object whose rotation to take); each angle the short way round.
TweenHandle RotateTo(Entity& e, const TweenArgs& args);
TweenHandle RotateFrom(Entity& e, const TweenArgs& args);
// amount in whole turns (0.5 is half a turn); RotateAdd takes degrees.
TweenHandle RotateBy(Entity& e, const TweenArgs& args);
TweenHandle RotateAdd(Entity& e, const TweenArgs& args);
// scale: the local scale to reach; ScaleBy multiplies by amount, ScaleAdd adds it.
TweenHandle ScaleTo(Entity& e, const TweenArgs& args);
TweenHandle ScaleFrom(Entity& e, const TweenArgs& args);
TweenHandle ScaleBy(Entity& e, const TweenArgs& args);
TweenHandle ScaleAdd(Entity& e, const TweenArgs& args);
// from / to: two floats, Vector3s or Colors; onupdate receives the value every frame (by name
// for floats only). The object only owns the tween: it ends with it.
TweenHandle ValueTo(Entity& owner, const TweenArgs& args);

// Typed forms.
TweenHandle MoveTo(Entity& e, const Vector3& position, float time);
TweenHandle MoveBy(Entity& e, const Vector3& amount, float time);
TweenHandle RotateTo(Entity& e, const Vector3& euler, float time);
TweenHandle ScaleTo(Entity& e, const Vector3& scale, float time);
TweenHandle ValueTo(Entity& owner, float from, float to, float time, std::function<void(float)> onUpdate);
TweenHandle ValueTo(Entity& owner, const Vector3& from, const Vector3& to, float time,
                    std::function<void(const Vector3&)> onUpdate);
TweenHandle ValueTo(Entity& owner, const Color& from, const Color& to, float time,
                    std::function<void(const Color&)> onUpdate);

// Ends the object's tweens at once, without their completion calls.
void Stop(Entity& e);
// Only those of one kind: "move", "rotate", "scale" or "value".
void Stop(Entity& e, std::string_view kind);
void StopByName(std::string_view name);
void StopAll();
int Count(Entity& e);
int Count();
}  // namespace Tween

// Advances every tween of the world once per frame, after update. A tween waits while its
// object is inactive and ends, without a call, when the object is destroyed.
class TweenSystem : public Subsystem {
public:
    struct Record;
    TweenSystem();
    ~TweenSystem() override;
    void PostUpdate() override;
    void OnEntityDestroyed(Entity& e) override;

    uint64_t Add(Record&& r);
    Record* FindRecord(uint64_t id);
    void StopWhere(const std::function<bool(const Record&)>& match);
    int CountWhere(const std::function<bool(const Record&)>& match) const;

private:
    void Advance(Record& r);
    void Compact();
    std::vector<Record> records_;
    std::vector<Record> added_;
    uint64_t nextId_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
