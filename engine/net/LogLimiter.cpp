/*
 * Counts log lines in a fixed window: Allow first has Tick close a window that has run out, then
 * either spends the budget or counts the line as held back.
 */
#include "engine/net/LogLimiter.h"

#include "engine/core/Log.h"

namespace engine::net {

LogLimiter::LogLimiter(std::string what, size_t perInterval, Clock::duration interval)
    : what_(std::move(what)), perInterval_(perInterval), interval_(interval) {}

void LogLimiter::SetBudget(size_t perInterval, Clock::duration interval) {
    perInterval_ = perInterval;
    interval_ = interval;
}

void LogLimiter::Tick(Clock::time_point now) {
    if (now - start_ < interval_) return;
    if (held_ > 0) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(interval_).count();
        Log::Warningf("room server: {} more {} in {} ms not logged one by one", held_, what_, ms);
    }
    // The new window starts at now, not at the old end: with a 1000 ms interval, a call at 5300
    // opens a window up to 6300.
    start_ = now;
    written_ = 0;
    held_ = 0;
}

bool LogLimiter::Allow(Clock::time_point now) {
    Tick(now);
    if (written_ < perInterval_) {
        ++written_;
        return true;
    }
    ++held_;
    return false;
}

}  // namespace engine::net
