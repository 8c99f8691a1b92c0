/*
 * Checks coroutines that the World resumes frame by frame: when each kind of wait ends, what stops
 * a routine, and how an error inside one is contained. A routine runs inside StartRoutine() up to
 * its first wait, and Step() carries it on from there. Runner writes a trace as it goes, so the
 * tests read the timing from the trace's length and last entry.
 */
#include <gtest/gtest.h>

#include "TestBehaviours.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace coretest;

namespace {
struct Runner : Behaviour {
    std::vector<std::string> trace;
    bool flag = false;
    Routine Steps() {
        trace.push_back("start f" + std::to_string(Time::FrameCount()));
        co_await NextFrame();
        trace.push_back("frame f" + std::to_string(Time::FrameCount()));
        co_await Wait(0.5f);
        // Rounds the time to hundredths of a second, so that the text does not depend on float
        // remainders.
        trace.push_back("wait t" + std::to_string(int(Time::SinceStart() * 100 + 0.5f)));
        co_await Until([this] { return flag; });
        trace.push_back("until");
        // Inner begins in the same frame, and Steps goes on in the frame in which Inner ends, so
        // the nesting itself costs no frame.
        co_await Inner();
        trace.push_back("after inner");
    }
    Routine Inner() {
        trace.push_back("inner");
        co_await NextFrame();
        trace.push_back("inner done");
    }
    Routine EndAndFixed() {
        co_await EndOfFrame();
        trace.push_back("end of frame f" + std::to_string(Time::FrameCount()));
        co_await NextFixedStep();
        trace.push_back(std::string("fixed ") + (Time::InFixedStep() ? "in step" : "outside"));
    }
    Routine Forever() {
        for (;;) {
            trace.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine Broken() {
        co_await NextFrame();
        Ref<Entity> none;
        // The handle is empty, so this throws and the next line is not reached.
        none->name = "x";
        trace.push_back("never");
    }
    // Makes Forever reachable by name, which StartRoutine("Forever") and SendMessage("Forever")
    // need.
    REFLECT(Runner) { c.OP(Forever); }
};
REGISTER(Runner);
}  // namespace

TEST(Routine, RunsToFirstWaitThenEachWaitKind) {
    World w;
    auto* r = CreateEntity("R")->AddComponent<Runner>();
    r->StartRoutine(r->Steps(), "Steps");
    ASSERT_EQ(r->trace.size(), 1u);  // synchronous up to the first wait
    EXPECT_EQ(r->trace[0], "start f0");
    w.Step();
    EXPECT_EQ(r->trace.back(), "frame f1");
    for (int i = 0; i < 29; ++i) w.Step();
    // The wait began in frame 1, at 1/60 s, so it is over at 31/60 = 0.517 s. That is frame 31,
    // which the trace shows as t52.
    EXPECT_EQ(r->trace.size(), 2u);  // 0.5 s not yet over at frame 30
    w.Step();
    EXPECT_EQ(r->trace.back(), "wait t52");
    w.Step();
    // The flag is still false, so the routine stays in its Until wait.
    EXPECT_EQ(r->trace.back(), "wait t52");
    r->flag = true;
    w.Step();
    EXPECT_EQ(r->trace.back(), "inner");
    w.Step();
    EXPECT_EQ(r->trace[r->trace.size() - 2], "inner done");
    EXPECT_EQ(r->trace.back(), "after inner");
}

TEST(Routine, EndOfFrameAndFixedStepWaits) {
    World w;
    auto* r = CreateEntity("R")->AddComponent<Runner>();
    r->StartRoutine(r->EndAndFixed());
    w.Step();
    ASSERT_GE(r->trace.size(), 1u);
    EXPECT_EQ(r->trace[0], "end of frame f1");
    // One frame of 1/60 s is shorter than a fixed step of 0.02 s, so a single frame need not hold
    // one; two more frames do.
    w.Step();
    w.Step();
    ASSERT_EQ(r->trace.size(), 2u);
    EXPECT_EQ(r->trace[1], "fixed in step");
}

TEST(Routine, StopsOnDeactivateDestroyAndByName) {
    World w;
    Entity* e = CreateEntity("R");
    auto* r = e->AddComponent<Runner>();
    r->StartRoutine("Forever");
    w.Step();
    // One tick from the start itself and one from the frame.
    EXPECT_EQ(r->trace.size(), 2u);
    e->SetActive(false);
    e->SetActive(true);
    w.Step();
    // Activating the object again does not bring the routine back.
    EXPECT_EQ(r->trace.size(), 2u);  // deactivation ended it
    r->StartRoutine("Forever");
    r->StopRoutine("Forever");
    w.Step();
    // The third tick came from StartRoutine() before the stop; the frame after it added none.
    EXPECT_EQ(r->trace.size(), 3u);
    r->StartRoutine(r->Forever(), "again");
    EXPECT_EQ(w.RoutineCount(*r), 1);
    Destroy(e);
    w.Step();
    // Runs a frame after the object is gone, in which its routine must not be resumed.
    w.Step();
}

TEST(Routine, StartedByMessageAndOnInactiveObjectRefused) {
    World w;
    Entity* e = CreateEntity("R");
    auto* r = e->AddComponent<Runner>();
    e->SendMessage("Forever");
    // A message to an operation that returns a Routine also starts it, up to its first wait.
    EXPECT_EQ(r->trace.size(), 1u);
    LogCapture log;
    e->SetActive(false);
    r->StartRoutine(r->Forever());
    EXPECT_EQ(log.Count("inactive"), 1);
}

TEST(Routine, MissingReferenceEndsOnlyThatRoutine) {
    World w;
    LogCapture log;
    auto* r = CreateEntity("R")->AddComponent<Runner>();
    r->StartRoutine(r->Broken(), "Broken");
    r->StartRoutine(r->Forever());
    w.Step();
    w.Step();
    EXPECT_EQ(log.Count("MissingReferenceException"), 1);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "never"), 0);
    // One tick at the start and one in each of the two frames, although Broken threw in the first
    // of them.
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 3);
}

TEST(Routine, WaitsOnLargeCapturesAndAsyncOperations) {
    World w;
    struct Big : Behaviour {
        std::string a = "a long string that does not fit in place", b = "another one";
        int reached = 0;
        Routine Go() {
            std::string local = a + b;
            // The condition owns copies of two strings, so it must be kept alive and moved
            // correctly while it is tested over several frames. Held in a named variable, it is
            // also awaited as an lvalue.
            auto ready = Until([this, local, copy = a] { return reached == 1 && !local.empty() && !copy.empty(); });
            co_await ready;
            reached = 2;
            co_await WaitFor(nullptr);  // an operation that is no operation is done at once
            reached = 3;
        }
        REFLECT(Big) {}
    };
    // Static, so that the class is registered only once even if the test is repeated in one run.
    static const TypeInfo& ti = RegisterClass<Big>("RoutineTestBig");
    auto* b = static_cast<Big*>(CreateEntity("B")->AddComponent(ti));
    b->StartRoutine(b->Go());
    w.Step();
    EXPECT_EQ(b->reached, 0);
    b->reached = 1;
    w.Step();
    // Both remaining steps happen in this one frame, since the null operation adds no wait.
    EXPECT_EQ(b->reached, 3);
}
