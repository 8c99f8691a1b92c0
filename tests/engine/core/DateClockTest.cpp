/*
 * Checks the calendar clock against known tick counts, its advance with the world's virtual time,
 * its shift by seconds and its decimal text form. The clock is reached through static calls, so
 * the tests that move or read it end with Reset() to leave nothing behind for the next.
 */
#include "engine/core/DateClock.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

TEST(DateClock, TicksOfKnownDates) {
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
    };
    // A tick is 100 ns, counted from the first day of year 1: one day is 86,400 s times 10,000,000
    // ticks.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, 864'000'000'000},
        {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
        {2000, 2, 29, 12, 30, 15, 630874242150000000},
        {2026, 12, 30, 11, 0, 0, 639'342'252'000'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateClock::TicksOf(c.y, c.mo, c.d, c.h, c.mi, c.s), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
}

TEST(DateClock, AdvancesWithTheRunClockAndTheShift) {
    World w;
    DateClock::SetStart(DateClock::TicksOf(2026, 1, 1));
    const int64_t start = DateClock::Ticks();
    for (int i = 0; i < 60; ++i) w.Step();  // one second of the virtual clock
    // One second is 1e7 ticks. The tolerance of 2e5 is 20 ms, just over one frame.
    EXPECT_NEAR(double(DateClock::Ticks() - start), 1e7, 2e5);
    DateClock::Shift(3600);
    EXPECT_NEAR(double(DateClock::Ticks() - start), 3601e7, 2e5);
    DateClock::Shift(-7200);
    // The shifts add up: 3600 - 7200 leaves an hour back, against one second run.
    EXPECT_LT(DateClock::Ticks(), start);
    DateClock::Reset();
}

TEST(DateClock, StartsAtTheMachinesLocalTime) {
    World w;
    DateClock::Reset();
    EXPECT_NEAR(double(DateClock::Ticks()), double(DateClock::SystemLocalTicks()), 5e7);
    DateClock::Reset();
}

TEST(DateClock, DecimalRoundTripAndBadText) {
    for (uint64_t v : {uint64_t(0), uint64_t(639'342'252'000'000'000), UINT64_MAX})
        EXPECT_EQ(DateClock::ParseDecimal(DateClock::ToDecimal(v)), v);
    // The last text is UINT64_MAX plus one, so overflow is refused rather than wrapped.
    for (const char* bad : {"", "-1", "+5", " 5", "5 ", "12a", "1e9", "18446744073709551616"})
        EXPECT_FALSE(DateClock::ParseDecimal(bad)) << "'" << bad << "'";
}

}  // namespace
