/*
 * Keeps settings in a sorted in-memory map and mirrors them to an SQLite file. Opening checks the
 * file, compares its table with the expected columns and loads its rows; from then on getters and
 * setters work on the map alone. Setters and deletions leave marks (dirty entries, a set of
 * deleted keys, a delete-all flag) that Save turns into one transaction and clears only after the
 * commit. A null db_ means memory-only operation, the state each failed open ends in. Helpers
 * report SQLite result codes upward, so that Open can tell a locked file from a damaged one or one
 * of another program.
 */
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <chrono>

namespace engine {
namespace fs = std::filesystem;

namespace {
// The value column keeps each value's own storage class (INTEGER, REAL, TEXT), which is the
// key's type; STRICT stops anything else from being stored by accident.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
};
constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"value", "ANY", 1, 0}};

// Tells Set whether a write would change anything. Equal types are checked first, so int 1 and
// float 1.0 count as different, and std::get<float>(b) below cannot throw.
bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so -0 and 0 differ (they are stored differently) and re-setting a value is a no-op.
    if (auto fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// Copies a column out before the next step or finalize invalidates SQLite's buffer. The text is
// fetched before its byte count because fetching may convert the value; using the count keeps
// embedded zero bytes. A NULL column becomes an empty string.
std::string ColumnString(sqlite3_stmt* s, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, size_t(n)) : std::string();
}

// Appends s in quotes, escaped so that a string value stays on one line of Describe. Byte 0x01
// becomes \x01, while bytes from 0x80 up pass unchanged, which leaves UTF-8 text readable.
void Quote(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f)
                out += fmt::format("\\x{:02x}", c);
            else
                out += char(c);
        }
    }
    out += '"';
}

// Steps a statement that returns no rows we need, then resets it for the next use.
int StepReset(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    // Without the reset the statement would stay active, and its next binds would be refused.
    sqlite3_reset(s);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

bool IsDamage(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT.
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}
}  // namespace

// Harmless after an explicit Close: db_ is null by then, so nothing is saved twice.
SettingsStore::~SettingsStore() { Close(); }

// Tries in turn a normal open, a fresh file in place of a damaged one, and a read-only load. Only
// the first two return true; after the third the keys are present but db_ is null, so later saves
// write nothing.
bool SettingsStore::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        Log::Error("Settings: no file given; settings are kept in memory only");
        return false;
    }
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    // A bare file name such as "settings.db" has an empty parent and needs no folder.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            Log::Errorf("Settings: cannot create the folder of {} ({}); settings are kept in memory only", path,
                        ec.message());
            return false;
        }
    }

    bool damaged = false;
    std::string why;
    // Another app creating the same new file at this moment holds it locked for a while: wait
    // for it rather than fall back to memory.
    for (int tries = 0; tries < 40; ++tries) {
        if (OpenFile(path, damaged, why)) return true;
        // Only a lock is worth another try. The pauses add up to at most 40 * 25 ms = 1 s, on top
        // of the time SQLite itself waits inside each attempt.
        if (damaged || !busy_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (damaged) {
        // Never empty a damaged file in place: the player's settings may still be recoverable from it.
        if (!MoveAside(path)) return false;
        // The damage may have shown up only after Load had filled the map, and keys from the old
        // file must not appear in the fresh store.
        keys_.clear();
        if (OpenFile(path, damaged, why)) return true;
    }
    // Keep what can still be read, so the player's choices hold for this run at least.
    std::error_code exists;
    if (!damaged && fs::is_regular_file(path, exists) && LoadReadOnly(path))
        Log::Errorf("Settings: cannot write {} ({}); read {} keys from it, changes are kept in memory only", path, why,
                    keys_.size());
    else
        Log::Errorf("Settings: cannot use {} ({}); settings are kept in memory only", path, why);
    return false;
}

// Opens, checks and loads the file, then makes it ready for writing. path_ is set only once
// everything has worked; each failure closes the handle and reports through damaged, busy_ and
// why, which Open uses to choose its next move.
bool SettingsStore::OpenFile(const std::string& path, bool& damaged, std::string& why) {
    damaged = false;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it holds the message and
        // still has to be closed.
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        CloseFile();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);

    foreign_ = false;
    busy_ = false;
    // Shared exit for failures after the open. The text is taken by value because sqlite3_errmsg
    // points into the connection that CloseFile is about to close. A foreign database also arrives
    // as SQLITE_NOTADB, so foreign_ keeps it from being treated as damage and moved aside.
    auto fail = [&](int code, std::string text) {
        busy_ = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        damaged = IsDamage(code) && !foreign_;
        why = std::move(text);
        CloseFile();
        return false;
    };
    bool fresh = false;
    // Runs before the journal mode is changed, since that change is written into the file and a
    // foreign database must stay as it is.
    rc = Inspect(fresh, why);
    if (rc != SQLITE_OK) return fail(rc, why);

    // SQLite may quietly open a write-protected file read-only despite the READWRITE flag, so a
    // successful open does not prove that saving will work.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    // WAL with synchronous=NORMAL: a commit is one append to the log, and a killed process
    // loses at most the transaction it was writing.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    rc = sqlite3_step(s);
    std::string mode = rc == SQLITE_ROW ? ColumnString(s, 0) : std::string(sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return fail(rc, mode);
    if (mode != "wal") return fail(SQLITE_CANTOPEN, "cannot write its log beside it (journal mode " + mode + ")");
    if (!Exec("PRAGMA synchronous=NORMAL")) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    if (fresh) {
        // The other app of a race may have made the table since the check: look again.
        if (!Exec(kCreateSchema)) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
        rc = Inspect(fresh, why);
        if (rc != SQLITE_OK) return fail(rc, why);
    }
    // Comes after the table is known to exist, because statements naming it cannot be compiled
    // without it.
    if (!Prepare()) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    path_ = path;
    return true;
}

// Validates the open database and, when it holds a settings table, also loads its keys. Returns
// SQLITE_OK for a usable or empty file; fresh tells the two apart, and for an empty file keys_ is
// left alone.
int SettingsStore::Inspect(bool& fresh, std::string& why) {
    // Reads the whole file once, so a damaged page is found now rather than on some later save.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return rc;
    }
    rc = sqlite3_step(s);
    // The message is copied before finalize, as later calls on the connection may replace it.
    std::string check = rc == SQLITE_ROW ? ColumnString(s, 0) : std::string(sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) {
        why = check;
        return rc;
    }
    if (check != "ok") {
        why = "integrity check failed: " + check;
        return SQLITE_CORRUPT;
    }

    // An empty file is a new store; anything else must be ours.
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    int objects = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    if (objects < 0) {
        why = sqlite3_errmsg(db_);
        return rc;
    }
    fresh = objects == 0;
    if (fresh) return SQLITE_OK;

    // A database without a settings table yields no rows here, so n stays 0 and the file is
    // classed as foreign.
    rc = sqlite3_prepare_v2(db_, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings') ORDER BY cid",
                            -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return rc;
    }
    size_t n = 0;
    bool match = true;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // A third column is already a mismatch; stopping here also keeps the index inside
        // kColumns. rc is then still SQLITE_ROW, which the checks after the loop accept as no
        // error.
        if (n >= std::size(kColumns)) {
            match = false;
            break;
        }
        const Column& c = kColumns[n++];
        match = match && ColumnString(s, 0) == c.name && ColumnString(s, 1) == c.type &&
                sqlite3_column_int(s, 2) == c.notNull && sqlite3_column_int(s, 3) == c.pk;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    if (!match || n != std::size(kColumns)) {
        // A sound database of some other program: not ours to move or change.
        why = "it is a database, but not a settings file of this app; it is left untouched";
        foreign_ = true;
        return SQLITE_NOTADB;
    }
    // Load ends with SQLITE_DONE when it has read every row, which callers of Inspect expect as
    // SQLITE_OK.
    rc = Load(why);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Fills keys_ without needing write access and always closes the file again, so the store then
// runs in memory. An empty file counts as success with no keys.
bool SettingsStore::LoadReadOnly(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        // These characters have a meaning in a URI or may not appear in one: "a b?.db" becomes
        // "file:a%20b%3F.db". Left alone, the '?' would start the query part and cut the path
        // short.
        if (c == '%' || c == '?' || c == '#' || c < 0x21)
            uri += fmt::format("%{:02X}", c);
        else
            uri += char(c);
    }
    // Plain read-only first; a log-mode file whose index cannot be created beside it is only
    // readable as immutable (its unmerged log, if any, is then missed).
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        int rc = sqlite3_open_v2((uri + query).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        bool fresh = false;
        std::string why;
        if (rc == SQLITE_OK) rc = Inspect(fresh, why);
        CloseFile();
        if (rc == SQLITE_OK) return true;
        keys_.clear();
    }
    return false;
}

// Replaces keys_ with the rows of the file, each marked clean and stored. Returns SQLITE_DONE on
// success. Rows of an unsupported kind are skipped with a warning, so their keys read as missing.
int SettingsStore::Load(std::string& why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return rc;
    }
    keys_.clear();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string key = ColumnString(s, 0);
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(s, 1);
            // SQLite integers have 64 bits. A stored 3000000000 exceeds INT_MAX (2147483647) and
            // would turn into another number if narrowed. The continue moves on to the next row,
            // not just out of the switch.
            if (v < INT_MIN || v > INT_MAX) {
                Log::Warningf("Settings: key '{}' holds {}, out of int range; ignored", key, v);
                continue;
            }
            keys_[key] = Entry{int(v), false, true};
            break;
        }
        case SQLITE_FLOAT: keys_[key] = Entry{float(sqlite3_column_double(s, 1)), false, true}; break;
        case SQLITE_TEXT: keys_[key] = Entry{ColumnString(s, 1), false, true}; break;
        default: Log::Warningf("Settings: key '{}' holds a value of no settings type; ignored", key); break;
        }
    }
    // A read that breaks off halfway leaves no partial set of keys behind.
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        keys_.clear();
    }
    sqlite3_finalize(s);
    return rc;
}

// Compiles the statements Save reuses, storing each through the address of its member. If one
// fails, those already compiled are released by the CloseFile call in OpenFile's failure path.
bool SettingsStore::Prepare() {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const list[] = {
        {&upsert_,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAllStmt_, "DELETE FROM settings"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& p : list)
        if (sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr) != SQLITE_OK) return false;
    return true;
}

// Drops the error text; callers fetch it from db_ straight afterwards.
bool SettingsStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Works from any stage of a partial open, since finalizing a null statement does nothing.
// Statements go first, because sqlite3_close_v2 keeps a connection alive while any remain. keys_
// is left alone, which LoadReadOnly depends on.
void SettingsStore::CloseFile() {
    for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAllStmt_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    commits_ = 0;
}

bool SettingsStore::MoveAside(const std::string& path) {
    std::string aside = fmt::format("{}.damaged-{}", path, (long long)std::time(nullptr));
    std::error_code ec;
    // Two damaged files within one second would get the same name, so a counter is added:
    // "settings.db.damaged-1000", then "settings.db.damaged-1000-2".
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = fmt::format("{}.damaged-{}-{}", path, (long long)std::time(nullptr), n);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Errorf("Settings: {} is damaged and cannot be moved aside ({}); settings are kept in memory only", path,
                    ec.message());
        return false;
    }
    // Its log belongs to it: left in place it could be replayed into the fresh file.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(path + side, sideEc)) fs::rename(path + side, aside + side, sideEc);
    }
    Log::Errorf("Settings: {} is damaged; moved it aside to {} and started a fresh store", path, aside);
    return true;
}

void SettingsStore::Close() {
    // Saving needs the prepared statements and must come before CloseFile; the marks it reads are
    // cleared last.
    if (db_) Save();
    CloseFile();
    keys_.clear();
    deleted_.clear();
    deleteAll_ = false;
    dirtyCount_ = 0;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = keys_.find(key);
    if (it == keys_.end()) return def;
    auto* v = std::get_if<int>(&it->second.value);
    return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) return def;
    auto* v = std::get_if<float>(&it->second.value);
    return v ? *v : def;
}

// Returns a copy, so the result stays valid when the key is changed or deleted later.
std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = keys_.find(key);
    if (it != keys_.end())
        if (auto* v = std::get_if<std::string>(&it->second.value)) return *v;
    return std::string(def);
}

void SettingsStore::SetInt(std::string_view key, int v) { Set(key, v); }

void SettingsStore::SetFloat(std::string_view key, float v) {
    // SQLite stores NaN as NULL, which would fail every later save.
    if (std::isnan(v)) {
        Log::Warningf("Settings: NaN is not a storable value for '{}'; the key keeps its value", key);
        return;
    }
    Set(key, v);
}

void SettingsStore::SetString(std::string_view key, std::string_view v) { Set(key, std::string(v)); }

// Common path of the typed setters. It keeps dirtyCount_ equal to the number of entries whose
// dirty flag is set, which HasUnsavedChanges relies on to avoid a scan.
void SettingsStore::Set(std::string_view key, Value v) {
    auto it = keys_.find(key);
    if (it != keys_.end()) {
        if (SameValue(it->second.value, v)) return;
        it->second.value = std::move(v);
        // Count only the change from clean to dirty: three different values set between two saves
        // add 1, not 3.
        if (!it->second.dirty) {
            it->second.dirty = true;
            ++dirtyCount_;
        }
        return;
    }
    // The upsert overwrites whatever a pending delete would have removed; the row stays.
    bool stored = false;
    // stored must be true here because the old row is still in the file. If the key is deleted
    // again before the next save, DeleteKey sees the flag and queues the delete anew.
    if (auto d = deleted_.find(key); d != deleted_.end()) {
        deleted_.erase(d);
        stored = true;
    }
    keys_.emplace(std::string(key), Entry{std::move(v), true, stored});
    ++dirtyCount_;
}

bool SettingsStore::HasKey(std::string_view key) const { return keys_.find(key) != keys_.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = keys_.find(key);
    if (it == keys_.end()) return;
    // The entry takes its unsaved change with it, so the count has to drop too.
    if (it->second.dirty) --dirtyCount_;
    // A key that never reached the file needs no delete (a pending DeleteAll covers the rest).
    if (it->second.stored && !deleteAll_) deleted_.emplace(key);
    keys_.erase(it);
}

// Empties memory at once and leaves the file to the next Save. If none of the keys was ever
// stored, no flag is raised and that Save has nothing to write.
void SettingsStore::DeleteAll() {
    // Keys deleted since the last save are gone from keys_ but still have rows, so a non-empty
    // deleted_ also calls for clearing the table.
    bool anyStored = !deleted_.empty();
    for (const auto& [k, e] : keys_) anyStored = anyStored || e.stored;
    if (anyStored) deleteAll_ = true;
    keys_.clear();
    deleted_.clear();
    dirtyCount_ = 0;
}

bool SettingsStore::HasUnsavedChanges() const { return dirtyCount_ > 0 || deleteAll_ || !deleted_.empty(); }

// Runs begin, delete all, single deletes, upserts and commit, each only while rc is still
// SQLITE_DONE. Deletions come first so that a key set again after DeleteAll survives: its upsert
// follows the table wipe.
bool SettingsStore::Save() {
    if (!HasUnsavedChanges()) return true;
    // Run only after a commit or without a file; clearing the marks earlier would lose the changes
    // a retry needs.
    auto clean = [&] {
        for (auto& [k, e] : keys_) {
            e.dirty = false;
            e.stored = true;
        }
        dirtyCount_ = 0;
        deleted_.clear();
        deleteAll_ = false;
    };
    if (!db_) {
        clean();
        return true;
    }

    const char* step = "begin";
    // BEGIN IMMEDIATE takes the write lock up front, so another writer makes the save fail here
    // instead of midway.
    int rc = StepReset(begin_);
    if (rc == SQLITE_DONE && deleteAll_) {
        step = "delete all";
        rc = StepReset(deleteAllStmt_);
    }
    for (auto it = deleted_.begin(); rc == SQLITE_DONE && it != deleted_.end(); ++it) {
        step = "delete";
        // SQLITE_STATIC makes SQLite use the key's own memory without copying. That holds because
        // deleted_ and keys_ are not modified until the statements have run.
        sqlite3_bind_text(delete_, 1, it->data(), int(it->size()), SQLITE_STATIC);
        rc = StepReset(delete_);
    }
    for (auto it = keys_.begin(); rc == SQLITE_DONE && it != keys_.end(); ++it) {
        if (!it->second.dirty) continue;
        step = "write";
        sqlite3_bind_text(upsert_, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        const Value& v = it->second.value;
        if (auto* i = std::get_if<int>(&v))
            sqlite3_bind_int(upsert_, 2, *i);
        else if (auto* f = std::get_if<float>(&v))
            sqlite3_bind_double(upsert_, 2, double(*f));
        else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(upsert_, 2, s.data(), int(s.size()), SQLITE_STATIC);
        }
        rc = StepReset(upsert_);
    }
    if (rc == SQLITE_DONE) {
        step = "commit";
        rc = StepReset(commit_);
    }
    // Drops the pointers into keys_ and deleted_ before clean() or a later change frees that
    // memory.
    sqlite3_clear_bindings(upsert_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE) {
        // Taken before the rollback, which would overwrite the message.
        std::string error = sqlite3_errmsg(db_);
        // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite already rolled
        // back by itself, there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) StepReset(rollback_);
        Log::Errorf("Settings: saving {} failed at {} ({}); the changes stay unsaved", path_, step, error);
        return false;
    }
    ++commits_;
    clean();
    return true;
}

std::vector<std::string> SettingsStore::Keys() const {
    std::vector<std::string> out;
    out.reserve(keys_.size());
    for (const auto& [k, e] : keys_) out.push_back(k);
    return out;
}

std::string SettingsStore::Describe() const {
    std::string out;
    for (const auto& [k, e] : keys_) {
        out += k;
        out += " = ";
        if (auto* i = std::get_if<int>(&e.value))
            out += fmt::format("{} (int)", *i);
        else if (auto* f = std::get_if<float>(&e.value))
            out += fmt::format("{} (float)", *f);
        else {
            Quote(out, std::get<std::string>(e.value));
            out += " (string)";
        }
        out += '\n';
    }
    return out;
}

}  // namespace engine
