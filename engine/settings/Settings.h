#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A key-value store of int, float and string keys, held in memory and saved to an SQLite file.
// Reads never touch the file; sets mark keys dirty and Save() writes only those, in one
// transaction. Without a file (never opened, or the file could not be used) it works purely in
// memory. Not thread-safe: it belongs to the main loop.
class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Closes any open file, then loads every key of `path`, creating the file and its folder.
    // A damaged file is moved aside to "<path>.damaged-<unix time>" and a fresh one started.
    // Returns false, after logging, when the store has to stay in memory (the file cannot be
    // created, opened or written); keys a read-only file held are still loaded.
    bool Open(const std::string& path);
    // Saves the dirty keys, closes the file and empties the store.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The file backing the store; empty while it works in memory.
    const std::string& Path() const { return path_; }

    // A missing key, or a key holding another type, reads as `def`.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    // A key holds one type; setting another type replaces it. Setting the value a key already
    // holds leaves it clean.
    void SetInt(std::string_view key, int v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the dirty keys and deletions in one transaction; writes nothing when nothing
    // changed. On failure logs, rolls back and keeps everything dirty so a later save retries.
    // In memory it returns true without writing.
    bool Save();
    bool HasUnsavedChanges() const;
    // Transactions committed to the file since it was opened.
    int64_t Commits() const { return commits_; }

    // Sorted key names.
    std::vector<std::string> Keys() const;
    // One sorted `key = value (type)` line per key; strings are quoted with C-style escapes.
    std::string Describe() const;

private:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        Value value;
        bool dirty = false;
        bool stored = false;  // the file may hold a row for it
    };

    void Set(std::string_view key, Value v);
    bool OpenFile(const std::string& path, bool& damaged, std::string& why);
    int Inspect(bool& fresh, std::string& why);
    int Load(std::string& why);
    bool LoadReadOnly(const std::string& path);
    bool Prepare();
    void CloseFile();
    bool MoveAside(const std::string& path);
    bool Exec(const char* sql);

    std::map<std::string, Entry, std::less<>> keys_;
    std::set<std::string, std::less<>> deleted_;  // keys deleted since the last save
    bool deleteAll_ = false;                      // DeleteAll() since the last save
    size_t dirtyCount_ = 0;
    std::string path_;
    sqlite3* db_ = nullptr;
    int64_t commits_ = 0;
    bool foreign_ = false;  // the last open found another program's database
    bool busy_ = false;     // the last open failed on a lock another process held
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAllStmt_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

// The process-wide store the behaviours use. It saves on Close() and at normal process exit.
namespace Settings {
SettingsStore& Store();
// An empty path means DefaultPath().
bool Open(const std::string& path);
void Close();
int GetInt(std::string_view key, int def = 0);
float GetFloat(std::string_view key, float def = 0);
std::string GetString(std::string_view key, std::string_view def = "");
void SetInt(std::string_view key, int v);
void SetFloat(std::string_view key, float v);
void SetString(std::string_view key, std::string_view v);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
bool Save();
// Asks for one save at the end of the current frame: however many behaviours ask in a frame, it
// writes one transaction at most (none when nothing changed). Outside a frame it saves at once.
void SaveAtEndOfFrame();
// $XDG_DATA_HOME/vrpark/settings.db, else $HOME/.local/share/vrpark/settings.db.
std::string DefaultPath();
}  // namespace Settings

}  // namespace engine
