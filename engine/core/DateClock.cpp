/*
 * Derives the app's date from a start, the run clock and a shift. The start is taken from the
 * machine's local time at the first read of Ticks unless SetStart has pinned it, and later changes
 * of the system clock are not followed.
 */
#include "engine/core/DateClock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Time.h"

namespace engine::DateClock {

namespace {

struct State {
    std::optional<int64_t> start;  // ticks at run time 0
    int64_t shift = 0;
};

State& S() {
    static State s;
    return s;
}

// Days from 1970-01-01 to a civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, which puts the leap day at the end. For 1970-01-01, y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Days from 0001-01-01 to 1970-01-01.
const int64_t kEpochDays = -DaysFromCivil(1, 1, 1);

}  // namespace

// Midnight of 0001-01-01 gives 0. The fields are not range-checked: hour 24 lands on the next day.
int64_t TicksOf(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) + kEpochDays;
    int64_t seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
    return seconds * kTicksPerSecond;
}

int64_t SystemLocalTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The calendar fields stop at whole seconds, so the fraction is taken from the same reading:
    // 250 ms adds 2,500,000 ticks.
    int64_t sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000 / 100;
    if (sub < 0) sub += kTicksPerSecond;
    return TicksOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec) +
           sub;
}

int64_t Ticks() {
    State& s = S();
    // The run clock is the one frames are paced by (the virtual clock when headless), so a
    // script's waits move the date as they move the frames.
    double run = Time::Realtime();
    // Subtracts the run time already passed, so a first read at 12 s still returns the local time
    // of that moment.
    if (!s.start) s.start = SystemLocalTicks() - int64_t(std::llround(run * kTicksPerSecond));
    return *s.start + int64_t(std::llround(run * kTicksPerSecond)) + s.shift;
}

void Shift(double seconds) { S().shift += int64_t(std::llround(seconds * kTicksPerSecond)); }

void SetStart(int64_t ticks) {
    S().start = ticks;
    S().shift = 0;
}

void Reset() { S() = State{}; }

std::string ToDecimal(uint64_t ticks) { return std::to_string(ticks); }

std::optional<uint64_t> ParseDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "12a" is refused; a sign, a space or a value above 64
    // bits fails too.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace engine::DateClock
