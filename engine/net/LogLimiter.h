#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace engine::net {

// Keeps one kind of log line from flooding the log: at most `perInterval` lines in each
// interval, the rest only counted; when an interval with held-back lines is over, one summary
// line says how many. Anyone on the network can cause a line per datagram, so the server
// writes such lines only through one of these.
class LogLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // `what` names the lines in the summary ("unreadable datagrams").
    LogLimiter(std::string what, size_t perInterval, Clock::duration interval);

    // True when the caller may write its line now; false counts it as held back.
    bool Allow(Clock::time_point now);
    // Writes the summary of an interval that is over. Call it now and then, so a summary
    // appears also when the flood has stopped.
    void Tick(Clock::time_point now);

    size_t HeldBack() const { return held_; }
    void SetBudget(size_t perInterval, Clock::duration interval);

private:
    std::string what_;
    size_t perInterval_;
    Clock::duration interval_;
    Clock::time_point start_{};
    size_t written_ = 0;
    size_t held_ = 0;
};

}  // namespace engine::net
