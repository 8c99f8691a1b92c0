#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

class Runner;

// What one line of the command language came to.
struct CommandResult {
    enum class Status {
        Ok,
        Failed,  // a check did not hold; the message says what was found
        Error,   // the line is malformed or names nothing; the message says why
    };
    Status status = Status::Ok;
    std::string message;

    static CommandResult Ok(std::string message = {}) { return {Status::Ok, std::move(message)}; }
    static CommandResult Failed(std::string found) { return {Status::Failed, std::move(found)}; }
    static CommandResult Error(std::string why) { return {Status::Error, std::move(why)}; }
    bool IsOk() const { return status == Status::Ok; }
};

// The commands of the language, looked up by name when a line runs. A name may be two words
// ("expect scene"): a line is matched against the two-word names first. Names starting with
// "expect" are checks: the run counts them and a failure makes the exit status non-zero.
// Modules add their commands from a static initialiser in their own source:
//   static const bool added = (runner::CommandRegistry::Add("button", "button PATH",
//       [](runner::Runner& r, const std::vector<std::string>& args) { ... }), true);
class CommandRegistry {
public:
    using Handler = std::function<CommandResult(Runner&, const std::vector<std::string>& args)>;
    struct Entry {
        std::string name;
        std::string usage;  // "wait SECONDS": shown by help and with a malformed line
        Handler run;
        bool IsCheck() const { return name.rfind("expect", 0) == 0; }
    };

    // A second command of the same name is refused with a log line; the first stays.
    static void Add(std::string name, std::string usage, Handler run);
    static const Entry* Find(std::string_view name);
    // The command a line's words name, and how many of the words its name took (1 or 2).
    static const Entry* Match(const std::vector<std::string>& words, size_t& nameWords);
    static std::vector<const Entry*> All();
};

// Splits a line into words: blanks separate words, "double quotes" keep blanks and take \" and
// \\ escapes, and a # at the start of the line or standing alone after a blank starts a comment.
// An empty list for a blank or comment line; nothing (and `error` set) for a malformed one.
std::optional<std::vector<std::string>> SplitLine(std::string_view line, std::string* error = nullptr);

// Numbers of the language: false when the whole word is not one.
bool ParseFloat(std::string_view word, float& out);
bool ParseDouble(std::string_view word, double& out);
bool ParseInt(std::string_view word, int64_t& out);

}  // namespace runner
