#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class World;

struct RoutineRecord {
    uint64_t id = 0;
    ObjectHandle owner;
    std::string name;
    Routine::Handle handle;
    RoutineRecord* waiter = nullptr;   // the routine that awaits this one
    RoutineRecord* child = nullptr;    // the routine this one awaits
    bool finished = false;
    WaitKind wait = WaitKind::None;
    float untilTime = 0;
    double untilReal = 0;
    int64_t suspendFrame = 0;
    int64_t suspendFixed = 0;
};

// The world's routines and delayed calls by name: what is due runs when the frame loop asks.
class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    uint64_t StartRoutine(Behaviour& owner, Routine r, std::string_view name);
    bool StartChildRoutine(Routine::Handle child, Routine::Handle parent);
    void StopRoutines(const Behaviour& owner, std::string_view name);
    void StopRoutine(uint64_t id);
    void StopAllRoutines(const Behaviour& owner);
    int RoutineCount(const Behaviour& owner) const;
    // Resumes the routines whose wait is over in this phase of the frame.
    void ResumeRoutines(bool endOfFrame, bool fixedStep);

    void AddInvoke(Behaviour& owner, std::string_view op, float delay, float rate);
    void CancelInvokes(const Behaviour& owner, std::string_view op);
    bool HasInvoke(const Behaviour& owner, std::string_view op) const;
    void RunInvokes();

    // Drops every routine and delayed call (the world is going).
    void Clear();
    // Appends a line per broken link between routines.
    void Validate(std::vector<std::string>& problems) const;

private:
    struct Invocation {
        ObjectHandle owner;
        std::string op;
        float due;
        float rate;  // < 0: once
    };

    bool Resume(RoutineRecord& r);
    void FinishRoutine(RoutineRecord& r);
    void KillRoutine(RoutineRecord& r);

    World& world_;
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    std::vector<std::unique_ptr<RoutineRecord>> newRoutines_;
    RoutineRecord* currentRoutine_ = nullptr;
    int routinePass_ = 0;
    uint64_t nextRoutineId_ = 0;
    std::vector<Invocation> invokes_;
};

}  // namespace engine
