#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Something a routine can wait for (a scene load, for one).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return done_; }
    float Progress() const { return progress_; }
    // Scene loads stop at 0.9 progress until activation is allowed.
    bool allowSceneActivation = true;
    int priority = 0;

protected:
    bool done_ = false;
    float progress_ = 0;
};

enum class WaitKind : uint8_t { None, Frame, Seconds, Realtime, EndOfFrame, FixedStep, Until, Child, Async };

struct RoutineRecord;

// A resumable routine (a C++20 coroutine). Write `Routine Name() { ...; co_await Wait(1); ... }`.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;
        std::function<bool()> condition;
        std::shared_ptr<AsyncOperation> async;
        AsyncOperation* asyncRaw = nullptr;
        RoutineRecord* child = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // `co_yield nullptr;` waits one frame.
        std::suspend_always yield_value(std::nullptr_t) {
            wait = WaitKind::Frame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool Valid() const { return bool(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it inside the caller and resumes the caller when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle h_;
};

// Waits of scaled game time (resumes on the first frame at or after the time).
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Realtime;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::FixedStep; }
    void await_resume() const noexcept {}
};
// Checked once per frame, after update; resumes in the frame the condition holds.
// The awaiters below hold their payload on the heap and stay trivially destructible: GCC 12
// destroys some temporaries of a co_await expression twice. For the same reason a condition
// that captures anything with a destructor (a string, a handle list) is built in a statement
// of its own: `auto ready = Until([s] { ... }); co_await ready;`.
struct ConditionAwaiter {
    std::function<bool()>* condition;
    bool await_ready() {
        if (!(*condition)()) return false;
        delete condition;
        condition = nullptr;
        return true;
    }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = std::move(*condition);
        delete condition;
        condition = nullptr;
    }
    void await_resume() const noexcept {}
};
inline ConditionAwaiter Until(std::function<bool()> condition) {
    return {new std::function<bool()>(std::move(condition))};
}
inline ConditionAwaiter While(std::function<bool()> condition) {
    return {new std::function<bool()>([c = std::move(condition)] { return !c(); })};
}

struct AsyncAwaiter {
    std::shared_ptr<AsyncOperation>* op;
    bool await_ready() {
        if (*op && !(*op)->IsDone()) return false;
        delete op;
        op = nullptr;
        return true;
    }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Async;
        h.promise().async = std::move(*op);
        delete op;
        op = nullptr;
    }
    void await_resume() const noexcept {}
};
inline AsyncAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
    return {new std::shared_ptr<AsyncOperation>(std::move(op))};
}

}  // namespace engine
