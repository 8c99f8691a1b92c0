/*
 * Drives coroutines and delayed calls by name for behaviours. StartRoutine runs a coroutine up to
 * its first wait; Resume then notes what it waits for, and ResumeRoutines continues it in a later
 * pass once that is due. A routine that awaits another is linked to it through child and waiter,
 * and goes on as soon as the child finishes. Finishing a routine just marks its record: the
 * coroutine frame is destroyed in the sweep after the outermost pass, or by Clear. Owners are held
 * as weak handles, so work whose owner is gone is dropped when its turn comes.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Scheduler::~Scheduler() { Clear(); }

// A coroutine handle does not own its frame, so dropping the records alone would leak the frames.
// Nothing is resumed here; destroying a frame just runs the destructors of its locals.
void Scheduler::Clear() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    for (auto& r : newRoutines_)
        if (r->handle) r->handle.destroy();
    newRoutines_.clear();
    invokes_.clear();
}

uint64_t Scheduler::StartRoutine(Behaviour& owner, Routine r, std::string_view name) {
    if (!r.Valid()) return 0;
    if (!owner.entity().ActiveInHierarchy() || owner.IsDestroying()) {
        Log::Errorf("Coroutine couldn't be started because the game object '{}' is inactive!", owner.entity().Path());
        return 0;
    }
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = ++nextRoutineId_;
    rec->owner = owner.Handle();
    rec->name = std::string(name);
    // Release takes the frame away from r, whose destructor would otherwise destroy it on return.
    rec->handle = r.Release();
    RoutineRecord* raw = rec.get();
    newRoutines_.push_back(std::move(rec));
    uint64_t id = raw->id;
    // Coroutines start suspended, so this runs the body up to its first wait, before the caller
    // gets the id. The routine may already be finished by then, and stopping that id later does
    // nothing.
    Resume(*raw);
    // During a pass the record stays in newRoutines_, so the list being walked does not grow and
    // the new routine is not resumed again in the same pass.
    if (routinePass_ == 0) {
        for (auto& n : newRoutines_) routines_.push_back(std::move(n));
        newRoutines_.clear();
    }
    return id;
}

// Returns true if the parent must stay suspended, false if it can go on at once. The child takes
// over the parent's owner and name, so stopping by either finds both.
bool Scheduler::StartChildRoutine(Routine::Handle child, Routine::Handle parent) {
    RoutineRecord* parentRec = currentRoutine_;
    if (!parentRec || parentRec->handle != parent) {
        // A routine awaited outside the scheduler (should not happen): run it to its end now.
        Log::Error("A routine was awaited outside a running routine");
        child.destroy();
        return false;
    }
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = ++nextRoutineId_;
    rec->owner = parentRec->owner;
    rec->name = parentRec->name;
    rec->handle = child;
    RoutineRecord* raw = rec.get();
    newRoutines_.push_back(std::move(rec));
    // The two are linked after this first run, not before: a child that ends at once then has no
    // waiter, and FinishRoutine does not resume a parent that is still in the middle of
    // suspending.
    Resume(*raw);
    currentRoutine_ = parentRec;
    if (raw->finished) return false;  // ran to its end at once: the parent goes on
    raw->waiter = parentRec;
    parentRec->child = raw;
    parent.promise().wait = WaitKind::Child;
    return true;
}

// Runs the routine to its next wait and records when that wait ends; returns false if it finished
// or was stopped. The previous current routine is restored afterwards, because resumes nest when a
// routine starts or awaits another.
bool Scheduler::Resume(RoutineRecord& r) {
    if (r.finished) return false;
    RoutineRecord* prev = currentRoutine_;
    currentRoutine_ = &r;
    auto& p = r.handle.promise();
    p.wait = WaitKind::None;
    try {
        r.handle.resume();
    } catch (const std::exception& e) {
        p.error = std::current_exception();
    }
    currentRoutine_ = prev;
    if (r.finished) return false;  // stopped from inside itself
    if (r.handle.done()) {
        // An error ends this routine alone. It is reported here and not passed on, so an awaiting
        // routine continues as after a normal end.
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                World::ReportError(r.owner.Get(), r.name.empty() ? "a routine" : "routine " + r.name, e);
            } catch (...) {
            }
        }
        FinishRoutine(r);
        return false;
    }
    // An awaiter that set no wait kind counts as a wait of one frame.
    r.wait = p.wait == WaitKind::None ? WaitKind::Frame : p.wait;
    r.suspendFrame = world_.time.frameCount;
    r.suspendFixed = world_.time.fixedStepCount;
    float now = world_.time.inFixedStep ? world_.time.fixedTime : world_.time.time;
    // Wait(1) reached at time 2.0 is due from 3.0 on.
    r.untilTime = now + p.seconds;
    r.untilReal = world_.time.realtime + p.seconds;
    return true;
}

void Scheduler::FinishRoutine(RoutineRecord& r) {
    if (r.finished) return;
    // Marked before the links are followed, so a call that comes back to this record returns at
    // once.
    r.finished = true;
    // Still awaiting a child means this routine was stopped early. The link is cut first, so that
    // finishing the child does not resume this routine.
    if (r.child) {
        RoutineRecord* c = r.child;
        ENGINE_ASSERT(c->waiter == &r, "an awaited routine does not name the routine awaiting it");
        r.child = nullptr;
        c->waiter = nullptr;
        FinishRoutine(*c);
    }
    if (RoutineRecord* w = r.waiter) {
        ENGINE_ASSERT(w->child == &r, "an awaiting routine does not name the routine it awaits");
        r.waiter = nullptr;
        w->child = nullptr;
        // The awaiting routine goes on at once, as if the child were part of it.
        if (!w->finished && r.owner.Get()) Resume(*w);
        else FinishRoutine(*w);
    }
}

// Ends the whole await chain without resuming any of it: each waiter link is cut before
// FinishRoutine could follow it. The Stop methods rely on this, as resumed code could change the
// lists they are looping over.
void Scheduler::KillRoutine(RoutineRecord& r) {
    if (r.finished) return;
    // Stopping a routine stops the routine it awaits and the one awaiting it.
    RoutineRecord* w = r.waiter;
    r.waiter = nullptr;
    if (w) w->child = nullptr;
    FinishRoutine(r);
    if (w) KillRoutine(*w);
}

void Scheduler::ResumeRoutines(bool endOfFrame, bool fixedStep) {
    ++routinePass_;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineRecord& r = *routines_[i];
        if (r.finished) continue;
        if (!r.owner.Get()) {
            KillRoutine(r);
            continue;
        }
        bool due = false;
        switch (r.wait) {
        case WaitKind::EndOfFrame: due = endOfFrame; break;
        // A wait begun during fixed step 5 ends at step 6 at the earliest.
        case WaitKind::FixedStep: due = fixedStep && world_.time.fixedStepCount > r.suspendFixed; break;
        // Not polled: FinishRoutine on the child resumes this one.
        case WaitKind::Child: due = false; break;
        default:
            // The remaining kinds are checked in the plain pass alone, and not in the frame they
            // began. Even Wait(0) reached in frame 10 resumes in frame 11 at the earliest.
            if (endOfFrame || fixedStep || world_.time.frameCount <= r.suspendFrame) break;
            switch (r.wait) {
            case WaitKind::Frame: due = true; break;
            case WaitKind::Seconds: due = world_.time.time >= r.untilTime; break;
            case WaitKind::Realtime: due = world_.time.realtime >= r.untilReal; break;
            case WaitKind::Until:
                try {
                    due = r.handle.promise().condition();
                } catch (const std::exception& e) {
                    World::ReportError(r.owner.Get(), "a routine's wait condition", e);
                    KillRoutine(r);
                }
                break;
            case WaitKind::Async: {
                auto& p = r.handle.promise();
                due = !p.async || p.async->IsDone();
                break;
            }
            default: break;
            }
        }
        // The wait condition is caller code and may have stopped this very routine, so finished is
        // tested again.
        if (due && !r.finished) Resume(r);
    }
    --routinePass_;
    // Only the outermost pass sweeps, since an inner one would free records the outer loop still
    // uses. Survivors keep their order, with those started during the pass at the end.
    if (routinePass_ == 0) {
        std::vector<std::unique_ptr<RoutineRecord>> keep;
        keep.reserve(routines_.size() + newRoutines_.size());
        for (auto& r : routines_) {
            if (r->finished) {
                if (r->handle) r->handle.destroy();
            } else {
                keep.push_back(std::move(r));
            }
        }
        for (auto& r : newRoutines_) {
            if (r->finished) {
                if (r->handle) r->handle.destroy();
            } else {
                keep.push_back(std::move(r));
            }
        }
        newRoutines_.clear();
        routines_.swap(keep);
    }
}

void Scheduler::StopRoutines(const Behaviour& owner, std::string_view name) {
    ObjectHandle h = owner.Handle();
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->owner == h && r->name == name && !r->finished) KillRoutine(*r);
}

// Ids count up from 1, so the 0 that StartRoutine returns on refusal matches nothing.
void Scheduler::StopRoutine(uint64_t id) {
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->id == id && !r->finished) KillRoutine(*r);
}

void Scheduler::StopAllRoutines(const Behaviour& owner) {
    if (routines_.empty() && newRoutines_.empty()) return;
    ObjectHandle h = owner.Handle();
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->owner == h && !r->finished) KillRoutine(*r);
}

// An awaited child has its own record under the same owner, so a routine waiting for one child
// counts as two.
int Scheduler::RoutineCount(const Behaviour& owner) const {
    int n = 0;
    ObjectHandle h = owner.Handle();
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->owner == h && !r->finished) ++n;
    return n;
}

void Scheduler::AddInvoke(Behaviour& owner, std::string_view op, float delay, float rate) {
    if (!owner.Type().FindOp(op)) {
        Log::Errorf("Trying to Invoke method: {}.{} couldn't be called.", owner.Type().name, op);
        return;
    }
    // A negative delay counts as 0, and a rate of 0 or less is stored as -1, which means a single
    // call.
    invokes_.push_back({owner.Handle(), std::string(op), world_.time.time + std::max(delay, 0.0f), rate > 0 ? rate : -1});
}

void Scheduler::CancelInvokes(const Behaviour& owner, std::string_view op) {
    if (invokes_.empty()) return;
    ObjectHandle h = owner.Handle();
    // An empty op matches every call of the owner.
    std::erase_if(invokes_, [&](const Invocation& i) { return i.owner == h && (op.empty() || i.op == op); });
}

bool Scheduler::HasInvoke(const Behaviour& owner, std::string_view op) const {
    ObjectHandle h = owner.Handle();
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invocation& i) { return i.owner == h && (op.empty() || i.op == op); });
}

void Scheduler::RunInvokes() {
    // Calls added while running wait for the next frame.
    size_t n = invokes_.size();
    // The second bound keeps the index in range when a called op cancels entries.
    for (size_t i = 0; i < n && i < invokes_.size();) {
        // Copied, because the entry may be erased below and the call itself may change the list.
        Invocation inv = invokes_[i];
        auto* b = static_cast<Behaviour*>(inv.owner.Get());
        if (!b) {
            invokes_.erase(invokes_.begin() + i);
            --n;
            continue;
        }
        // A call whose owner is inactive is kept, not dropped; if overdue, it runs in the first
        // pass that finds the owner active.
        if (world_.time.time < inv.due || !b->entity().ActiveInHierarchy()) {
            ++i;
            continue;
        }
        if (inv.rate < 0) {
            invokes_.erase(invokes_.begin() + i);
            --n;
        } else {
            // Counts from the due time, not from now, so late frames do not shift the rhythm: due
            // 2.0 with rate 0.5, run at 2.1, is next due at 2.5. Each entry runs at most once per
            // pass.
            invokes_[i].due += inv.rate;
            ++i;
        }
        if (const OpInfo* op = b->Type().FindOp(inv.op)) {
            try {
                op->call(b, Value{});
            } catch (const std::exception& e) {
                World::ReportError(b, inv.op, e);
            }
        }
    }
}

// Checks that child and waiter links agree in both directions, and that a routine waiting for a
// child has one. Finished records are skipped, as they are just waiting for the sweep.
void Scheduler::Validate(std::vector<std::string>& problems) const {
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list) {
            if (r->finished) continue;
            if (r->child && r->child->waiter != r.get())
                problems.push_back(fmt::format("routine {} awaits routine {}, which does not name it", r->id, r->child->id));
            if (r->waiter && r->waiter->child != r.get())
                problems.push_back(fmt::format("routine {} is awaited by routine {}, which awaits another", r->id, r->waiter->id));
            if (r->wait == WaitKind::Child && !r->child)
                problems.push_back(fmt::format("routine {} waits for a child routine it does not have", r->id));
            if (!r->handle) problems.push_back(fmt::format("routine {} has no coroutine", r->id));
        }
}

}  // namespace engine
