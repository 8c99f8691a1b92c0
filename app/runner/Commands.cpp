/*
 * Keeps one table of script commands and turns the text of a line into words and numbers.
 * SplitLine cuts a line into words, Match finds the entry they name and how many of them belong to
 * the name, and the words after those are left as arguments. Add and the lookups all go through
 * Commands(), which builds the table on first use, and nothing here removes an entry.
 */
#include "app/runner/Commands.h"

#include <charconv>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace runner {

// The built-in commands, added before any other module's (BuiltinCommands.cpp, Checks.cpp).
void AddBuiltinCommands(const std::function<void(std::string, std::string, CommandRegistry::Handler)>& add);
void AddCheckCommands(const std::function<void(std::string, std::string, CommandRegistry::Handler)>& add);

namespace {
using Table = std::map<std::string, CommandRegistry::Entry, std::less<>>;

void Put(Table& t, std::string name, std::string usage, CommandRegistry::Handler run) {
    if (t.count(name)) {
        engine::Log::Errorf("The command '{}' is added twice; the first one stays", name);
        return;
    }
    // The key is copied in a step of its own: arguments may be evaluated in either order, so
    // reading name beside its move could give an empty key.
    std::string key = name;
    t.emplace(std::move(key), CommandRegistry::Entry{std::move(name), std::move(usage), std::move(run)});
}

// A local static is built on the first call, so Add works from static initialisers in whatever
// order they run. The built-in commands go in first and win a clash of names.
Table& Commands() {
    static Table t = [] {
        Table table;
        // Goes to Put with the local table, because CommandRegistry::Add would enter Commands()
        // again while t is still being initialised.
        auto add = [&](std::string n, std::string u, CommandRegistry::Handler h) {
            Put(table, std::move(n), std::move(u), std::move(h));
        };
        AddBuiltinCommands(add);
        AddCheckCommands(add);
        return table;
    }();
    return t;
}
}  // namespace

void CommandRegistry::Add(std::string name, std::string usage, Handler run) {
    Put(Commands(), std::move(name), std::move(usage), std::move(run));
}

const CommandRegistry::Entry* CommandRegistry::Find(std::string_view name) {
    auto& t = Commands();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

const CommandRegistry::Entry* CommandRegistry::Match(const std::vector<std::string>& words, size_t& nameWords) {
    nameWords = 0;
    if (words.empty()) return nullptr;
    if (words.size() >= 2)
        if (const Entry* e = Find(words[0] + " " + words[1])) {
            nameWords = 2;
            return e;
        }
    if (const Entry* e = Find(words[0])) {
        nameWords = 1;
        return e;
    }
    return nullptr;
}

// Sorted by name, as the map is. Adding commands later leaves these pointers valid.
std::vector<const CommandRegistry::Entry*> CommandRegistry::All() {
    std::vector<const Entry*> out;
    for (auto& [k, v] : Commands()) out.push_back(&v);
    return out;
}

std::optional<std::vector<std::string>> SplitLine(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        // Tested only where a word begins: a#b and a later #tag stay words.
        if (line[i] == '#' && (words.empty() || i + 1 >= n || blank(line[i + 1]))) break;
        std::string w;
        bool quoted = false;
        // Quotes may open inside a word: ab"c d"e is the single word abc de.
        while (i < n && !blank(line[i])) {
            if (line[i] != '"') {
                w.push_back(line[i++]);
                continue;
            }
            quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                w.push_back(c);
            }
            if (!closed) {
                if (error) *error = "a quoted text is not closed";
                return std::nullopt;
            }
        }
        // A pair of quotes with nothing between them still counts as an empty word.
        if (!w.empty() || quoted) words.push_back(std::move(w));
    }
    return words;
}

bool ParseDouble(std::string_view word, double& out) {
    if (word.empty()) return false;
    // std::from_chars takes a minus sign but no plus.
    if (word.front() == '+') word.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The pointer check refuses a tail, as in 10s. On failure out is untouched.
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view word, float& out) {
    double d = 0;
    if (!ParseDouble(word, d)) return false;
    out = float(d);
    return std::isfinite(out);
}

bool ParseInt(std::string_view word, int64_t& out) {
    if (word.empty()) return false;
    if (word.front() == '+') word.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size()) return false;
    out = v;
    return true;
}

}  // namespace runner
