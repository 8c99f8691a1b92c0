#pragma once
// The local date and time of the app, apart from the frame clock: 100-ns ticks since 1 January
// of year 1 (proleptic Gregorian). It starts at the machine's local time, advances with the
// unscaled run clock, and moves otherwise only by an offset (the runner's `clock +SECONDS`), so
// that waits of hours and a clock set back can be played in a script.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace DateClock {
constexpr int64_t kTicksPerSecond = 10'000'000;

// Now, in ticks.
int64_t Ticks();
// Moves the clock by that many seconds (negative: back).
void Shift(double seconds);
// Pins the start (tests): Ticks() is then start + run time + shift.
void SetStart(int64_t ticks);
// Back to the machine's local time at the next read, no shift.
void Reset();

// Ticks of a local date and time (month 1-12, day 1-31).
int64_t TicksOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The machine's local time now, read from the system clock.
int64_t SystemLocalTicks();

// Unsigned decimal text and back; nothing for text that is not a plain unsigned decimal number
// that fits 64 bits.
std::string ToDecimal(uint64_t ticks);
std::optional<uint64_t> ParseDecimal(std::string_view text);
}  // namespace DateClock

}  // namespace engine
