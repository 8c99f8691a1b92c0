/*
 * Sends each log line to stdout and then to the registered sinks, one line at a time under a
 * single lock. Sinks are held as plain pointers and not owned, so each must be removed before it
 * dies. `LogCapture` does this by registering in its constructor and unregistering in its
 * destructor.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {
// The mutex is recursive because sinks run with it held: a sink that logs or removes itself locks
// it again on the same thread.
struct LogState {
    // A room server may log from its own thread while the main loop logs.
    std::recursive_mutex mutex;
    std::vector<LogSink*> sinks;
    bool console = true;
};
// Built on first use, so logging works even during static initialization.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        // Info lines carry no prefix, while a warning "low" prints as "warning: low". The explicit
        // length is needed because a string_view need not end in a null.
        if (level == LogLevel::Info)
            std::fprintf(stdout, "%.*s\n", int(text.size()), text.data());
        else
            std::fprintf(stdout, "%s: %.*s\n", LevelName(level), int(text.size()), text.data());
        std::fflush(stdout);
    }
    // A sink may remove itself while writing.
    auto sinks = s.sinks;
    for (LogSink* sink : sinks) sink->Write(level, text);
}
void AddSink(LogSink* sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(sink);
}
void RemoveSink(LogSink* sink) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    // Drops every registration of the sink; an unknown one changes nothing.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void SetConsole(bool on) { State().console = on; }
bool Console() { return State().console; }
const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace Log

// The console setting is saved before it changes, so nested captures restore it correctly when
// they end in reverse order.
LogCapture::LogCapture(bool echoToConsole) : wasConsole_(Log::Console()) {
    if (!echoToConsole) Log::SetConsole(false);
    Log::AddSink(this);
}
LogCapture::~LogCapture() {
    Log::RemoveSink(this);
    Log::SetConsole(wasConsole_);
}
void LogCapture::Write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }
int LogCapture::Count(std::string_view text) const {
    // Counts matching lines, not occurrences; an empty text matches every line.
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}
int LogCapture::Count(std::string_view text, LogLevel level) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    }));
}
int LogCapture::Errors() const {
    return int(std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}
}  // namespace engine

namespace engine::detail {
// Writes to stderr directly, needing neither the log's lock nor its sinks, and flushes because
// abort runs no destructors.
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, why, condition);
    std::fflush(stderr);
    std::abort();
}
}  // namespace engine::detail
