/*
 * Tests the settings store against real SQLite files in throwaway folders: typed reads, what a
 * save writes, and what is left after a reopen, a kill, a full disk, damage or missing write
 * permission. Many tests change a SettingsStore and then look at its file from outside, as raw
 * bytes or through a second connection, so that values held in memory cannot hide a bad save.
 * Tests that need another process fork and report by exit status, because a failure recorded in a
 * child does not reach the parent's results. Tests of the static Settings functions share one
 * process-wide store and close it before they end.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <sstream>

namespace engine {
namespace {
namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
        // writable string, and the final path is the changed template.
        std::string tmpl = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Some tests leave folders with mode 0555, whose entries cannot be removed by an ordinary
        // user. Giving the owner full rights back first lets remove_all empty them. The error_code
        // overloads keep failures here from being thrown out of the destructor.
        for (auto& e : fs::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A file that is missing or cannot be read gives an empty string, not an error, so callers that
// need real contents must check for that themselves.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Directory iteration has no defined order, so the result is sorted. The iterator used here throws
// when the folder does not exist; callers must know that it does.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A second connection to the store's file, as another process would see it.
class RawDb {
public:
    explicit RawDb(const fs::path& p) {
        // The create flag lets the makers of foreign databases start from no file. SQLite normally
        // hands back a handle even when opening fails, which is why the message can be read from
        // it and why it still has to be closed.
        if (sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << p << ": " << sqlite3_errmsg(db_);
        // Waits up to two seconds for a lock held by another connection instead of failing at once
        // with a busy error.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << sql << ": " << err;
        // Freeing a null pointer is a no-op, so the success path needs no branch.
        sqlite3_free(err);
    }
    // Every row of the query, columns joined by '|'.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        // Kept outside the loop because its last value tells a finished query from one that broke
        // off: anything but SQLITE_DONE is reported, and the rows read so far are still returned.
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c) row += '|';
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                // The byte count is asked for after the text, so it is the length of the text
                // form, and a value with a NUL inside is kept whole. A null pointer means SQL
                // NULL, shown as the four letters NULL.
                row.append(t ? t : "NULL", t ? size_t(sqlite3_column_bytes(s, c)) : 4);
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        return rows;
    }
    std::string Scalar(const std::string& sql) {
        auto rows = Rows(sql);
        // The marker keeps a query without rows apart from a row holding an empty value. With
        // several rows the first is returned, its columns joined as in Rows.
        return rows.empty() ? std::string("<no row>") : rows[0];
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs `body` without root's right to write anywhere; in a forked child when we are root.
// Returns false when privileges cannot be dropped.
bool RunUnprivileged(const std::function<void()>& body) {
    // An ordinary user is already subject to file permissions, so the body runs in this process
    // and its failures are recorded directly.
    if (geteuid() != 0) {
        body();
        return true;
    }
    // Output still buffered at the fork would be copied into the child and printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Groups go first and the user last, because after setuid the process no longer has the
        // right to change its groups. Status 77 is kept for this failure, apart from 0 and 1,
        // which report the body's result.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        body();
        fflush(nullptr);
        // Leaves without running the parent's exit handlers or the rest of the test program in the
        // child. The recorded failures are reduced to one status, so their details are seen only
        // in the output flushed above.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Tested before the expectation below, so that being unable to drop privileges counts as a
    // reason to skip and not as a failed body.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged run failed, status " << status;
    return true;
}

// ---------------------------------------------------------------------------------------------

TEST(SettingsStore, MissingAndMistypedKeysReadAsDefaults) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> set;
        // At most one of the three is set: the type the key should now have. A read as either of
        // the other types must give the default, so the string "7" does not read as the int 7.
        std::optional<int> i;
        std::optional<float> f;
        std::optional<std::string> s;
    };
    const Case cases[] = {
        {"missing", [](SettingsStore&) {}, {}, {}, {}},
        {"int", [](SettingsStore& s) { s.SetInt("k", 7); }, 7, {}, {}},
        {"float", [](SettingsStore& s) { s.SetFloat("k", 2.5f); }, {}, 2.5f, {}},
        {"string", [](SettingsStore& s) { s.SetString("k", "7"); }, {}, {}, "7"},
        {"int replaced by string",
         [](SettingsStore& s) {
             s.SetInt("k", 7);
             s.SetString("k", "x");
         },
         {},
         {},
         "x"},
        {"string replaced by float",
         [](SettingsStore& s) {
             s.SetString("k", "x");
             s.SetFloat("k", 1.0f);
         },
         {},
         1.0f,
         {}},
        {"deleted",
         [](SettingsStore& s) {
             s.SetInt("k", 7);
             s.DeleteKey("k");
         },
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore store;
        c.set(store);
        EXPECT_EQ(store.HasKey("k"), c.i || c.f || c.s);
        EXPECT_EQ(store.GetInt("k"), c.i.value_or(0));
        // Each getter is tried with its built-in default and with an odd one. A wrong zero would
        // pass the first check, but not the one that expects -5.
        EXPECT_EQ(store.GetInt("k", -5), c.i.value_or(-5));
        EXPECT_EQ(store.GetFloat("k"), c.f.value_or(0.0f));
        EXPECT_EQ(store.GetFloat("k", -0.5f), c.f.value_or(-0.5f));
        EXPECT_EQ(store.GetString("k"), c.s.value_or(""));
        EXPECT_EQ(store.GetString("k", "def"), c.s.value_or("def"));
    }
}

TEST(SettingsStore, ValuesOfEveryKindSurviveCloseAndOpen) {
    using Value = std::variant<int, float, std::string>;
    // Values at the edges of each type, and keys that would break SQL pasted together from
    // strings. Texts with a NUL inside carry an explicit length, since building a string from a
    // bare literal stops at the first NUL: "nul\0key" is 7 bytes, not 3.
    const std::pair<std::string, Value> values[] = {
        {"int.zero", 0},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"float.tenth", 0.1f},
        {"float.negative zero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"string.empty", std::string()},
        {"string.quotes", std::string("it's \"quoted\"")},
        {"string.sql", std::string("x'); DROP TABLE settings; --")},
        {"string.nul", std::string("a\0b\0", 4)},
        {"string.utf8", std::string("caf\u00e9 \u2603 \U0001F3A2")},
        {"key with 'quote' and \"double\"", 1},
        {"'); DELETE FROM settings; --", 2},
        {std::string("nul\0key", 7), 3},
        {"", 4},
    };
    TempDir dir;
    // The folder does not exist yet: Open makes it.
    const std::string path = (dir / "nested/deeper/settings.db").string();
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.Path(), path);
        for (const auto& [k, v] : values) {
            if (auto* i = std::get_if<int>(&v)) store.SetInt(k, *i);
            if (auto* f = std::get_if<float>(&v)) store.SetFloat(k, *f);
            if (auto* s = std::get_if<std::string>(&v)) store.SetString(k, *s);
        }
        store.Close();  // saves
        EXPECT_FALSE(store.IsOpen());
        // Closing also drops the values from memory. The second store below is a new object, so
        // what it returns can only come from the file.
        EXPECT_TRUE(store.Keys().empty());
    }
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(log.Errors(), 0);
    // Catches keys that were merged or cut short, for example at a NUL, which the lookups below
    // might not show on their own.
    EXPECT_EQ(store.Keys().size(), std::size(values));
    for (const auto& [k, v] : values) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(store.HasKey(k));
        if (auto* i = std::get_if<int>(&v)) {
            EXPECT_EQ(store.GetInt(k, 99), *i);
        } else if (auto* f = std::get_if<float>(&v)) {
            // Compares bits because == treats -0.0 and 0.0 as equal, so a lost sign would go
            // unseen.
            EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(k, 99)), std::bit_cast<uint32_t>(*f));
        } else {
            EXPECT_EQ(store.GetString(k, "?"), std::get<std::string>(v));
        }
    }
}

TEST(SettingsStore, TypeChangeSurvivesReopen) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("k", 5);
        ASSERT_TRUE(store.Save());
        // The int row is already in the file from the first save, so this save has to change the
        // type of a stored row and not just insert a new one.
        store.SetString("k", "five");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetString("k"), "five");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    // The query has no WHERE clause, so a single result also proves that the old int row is gone
    // and not left beside the text.
    EXPECT_EQ(RawDb(path).Rows("SELECT typeof(value) FROM settings"), std::vector<std::string>{"text"});
}

// SQLite turns a NaN bound to a statement into NULL, so one could not be read back as a float. The
// store refuses it in the setter: an existing value stays, and a new key is not created.
TEST(SettingsStore, NaNIsRefusedSoLaterSavesKeepWorking) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    store.SetFloat("volume", 0.5f);
    LogCapture log;
    store.SetFloat("volume", std::nanf(""));
    store.SetFloat("fresh", std::nanf(""));
    EXPECT_EQ(log.Count("'volume'", LogLevel::Warning), 1);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(log.Errors(), 0);
}

// A trigger in the file records every row the store touches, so a save that rewrote an
// unchanged key would show up here.
class SettingsStoreWrites : public ::testing::Test {
protected:
    // The store is closed before the triggers are created, so the three starting rows do not
    // appear in the record.
    void SetUp() override {
        path_ = (dir_ / "settings.db").string();
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(path_));
            store.SetInt("a", 1);
            store.SetFloat("b", 2.0f);
            store.SetString("c", "three");
            ASSERT_TRUE(store.Save());
        }
        RawDb raw(path_);
        // The triggers run inside the transaction that changes the row, so the record commits or
        // rolls back with it. They also show how a row was written: replacing one by INSERT OR
        // REPLACE would be logged as an insert, where the tests expect an update.
        raw.Exec(
            "CREATE TABLE writes (op TEXT, key TEXT);"
            "CREATE TRIGGER w_ins AFTER INSERT ON settings BEGIN INSERT INTO writes VALUES ('insert', new.key); END;"
            "CREATE TRIGGER w_upd AFTER UPDATE ON settings BEGIN INSERT INTO writes VALUES ('update', new.key); END;"
            "CREATE TRIGGER w_del AFTER DELETE ON settings BEGIN INSERT INTO writes VALUES ('delete', old.key); END;");
    }
    // The rows written since the last call, and whether anything was committed at all.
    std::set<std::string> TakeWrites(RawDb& raw) {
        auto rows = raw.Rows("SELECT op || ' ' || key FROM writes");
        raw.Exec("DELETE FROM writes");
        // data_version changes on a connection when some other connection commits, not through its
        // own commits, so the DELETE above does not disturb it. The numbers can be compared only
        // within one connection, so the same RawDb must be passed to both methods.
        lastVersion_ = raw.Scalar("PRAGMA data_version");
        return {rows.begin(), rows.end()};
    }
    // Has to be asked before TakeWrites, which moves the mark to the present state and would hide
    // the commit.
    bool Committed(RawDb& raw) { return raw.Scalar("PRAGMA data_version") != lastVersion_; }

    TempDir dir_;
    std::string path_;
    std::string lastVersion_;
};

TEST_F(SettingsStoreWrites, SaveWritesOnlyChangedKeysAndNothingWhenUnchanged) {
    struct Step {
        const char* what;
        std::function<void(SettingsStore&)> change;
        std::set<std::string> writes;  // empty: no transaction at all
    };
    // One store runs through the steps in order, and each starts from what the last one left. By
    // "delete all", a has been deleted and d added, so b, c and d are the rows to go. Adding or
    // moving a step changes what later ones must expect.
    const Step steps[] = {
        {"nothing", [](SettingsStore&) {}, {}},
        {"same values again",
         [](SettingsStore& s) {
             s.SetInt("a", 1);
             s.SetFloat("b", 2.0f);
             s.SetString("c", "three");
         },
         {}},
        {"one float", [](SettingsStore& s) { s.SetFloat("b", 2.5f); }, {"update b"}},
        {"changed and changed back",
         [](SettingsStore& s) {
             // Each set is compared with the value held at that moment, not with the file. 1 to 9
             // is a change and 9 to 1 is another, so the key is written even though the file
             // already holds 1.
             s.SetInt("a", 9);
             s.SetInt("a", 1);
         },
         {"update a"}},
        {"sign of zero",
         [](SettingsStore& s) {
             s.SetFloat("b", 0.0f);
             s.SetFloat("b", 0.0f);
         },
         {"update b"}},
        {"new key and a delete",
         [](SettingsStore& s) {
             s.SetInt("d", 4);
             s.DeleteKey("a");
         },
         {"insert d", "delete a"}},
        {"unsaved key set then deleted",
         [](SettingsStore& s) {
             // The key never reached the file, so deleting it leaves nothing to do, not even an
             // empty transaction.
             s.SetInt("e", 5);
             s.DeleteKey("e");
         },
         {}},
        {"deleting a missing key", [](SettingsStore& s) { s.DeleteKey("nope"); }, {}},
        {"delete then set again",
         [](SettingsStore& s) {
             // The pending delete is replaced by the new value, and since the row is still in the
             // file, the save makes one update and no delete and insert.
             s.DeleteKey("c");
             s.SetString("c", "back");
         },
         {"update c"}},
        {"delete all", [](SettingsStore& s) { s.DeleteAll(); }, {"delete b", "delete c", "delete d"}},
        {"delete all of nothing", [](SettingsStore& s) { s.DeleteAll(); }, {}},
    };
    SettingsStore store;
    ASSERT_TRUE(store.Open(path_));
    RawDb raw(path_);
    // Sets the starting mark for data_version; without it the first call to Committed would
    // compare with an empty string.
    TakeWrites(raw);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(store);
        EXPECT_EQ(store.HasUnsavedChanges(), !step.writes.empty());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        EXPECT_EQ(Committed(raw), !step.writes.empty());
        EXPECT_EQ(TakeWrites(raw), step.writes);
    }
}

TEST_F(SettingsStoreWrites, OpeningAndClosingAnUnchangedStoreWritesNothing) {
    RawDb raw(path_);
    TakeWrites(raw);
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(path_));
        EXPECT_EQ(store.GetString("c"), "three");
    }
    // Checked after the inner scope, so it covers the store's destruction as well as its opening
    // and reading.
    EXPECT_FALSE(Committed(raw));
    EXPECT_TRUE(TakeWrites(raw).empty());
}

TEST(SettingsStore, DeletionsPersist) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> change;
        std::vector<std::string> keysAfter;
    };
    const Case cases[] = {
        {"delete one", [](SettingsStore& s) { s.DeleteKey("b"); }, {"a", "c"}},
        {"delete all", [](SettingsStore& s) { s.DeleteAll(); }, {}},
        {"delete all then set",
         [](SettingsStore& s) {
             s.DeleteAll();
             s.SetInt("z", 1);
         },
         {"z"}},
        {"delete all, set and delete a stored key",
         [](SettingsStore& s) {
             // The key is in the file and already marked for deletion when it is set again. If the
             // last delete treated it like a key that was never saved and forgot it, the stored
             // row a=1 would come back at the next open.
             s.DeleteAll();
             s.SetInt("a", 1);
             s.DeleteKey("a");
         },
         {}},
        {"delete, set, delete",
         [](SettingsStore& s) {
             s.DeleteKey("a");
             s.SetString("a", "x");
             s.DeleteKey("a");
         },
         {"b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = (dir / "settings.db").string();
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(path));
            store.SetInt("a", 1);
            store.SetInt("b", 2);
            store.SetInt("c", 3);
            ASSERT_TRUE(store.Save());
            // The three keys are saved before the change, so each case deletes rows that exist in
            // the file and not just values waiting in memory.
            c.change(store);
            ASSERT_TRUE(store.Save());
        }
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.Keys(), c.keysAfter);
        // Checks the rows as well as the reopened store, so a leftover row that the store skipped
        // while loading would still be found.
        std::vector<std::string> rows = RawDb(path).Rows("SELECT key FROM settings ORDER BY key");
        EXPECT_EQ(rows, c.keysAfter);
    }
}

// Each maker leaves a file at the path that is not a usable settings store.
struct DamageCase {
    const char* what;
    std::function<void(const fs::path&)> make;
};

void MakeStoreWithManyKeys(const fs::path& p) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(p.string()));
    // 300 values of 100 characters are about 30,000 bytes, enough to fill more than seven pages of
    // 4096 bytes, so the damage done by the callers lands on pages in use.
    for (int i = 0; i < 300; ++i) store.SetString(fmt::format("key{:03}", i), std::string(100, char('a' + i % 26)));
    store.Close();
}

const DamageCase kDamage[] = {
    {"random bytes",
     [](const fs::path& p) {
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = char(rng());
         WriteBytes(p, bytes);
     }},
    {"a text file", [](const fs::path& p) { WriteBytes(p, "volume=0.5\nname=Ana\n"); }},
    {"a header and nothing behind it",
     [](const fs::path& p) { WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')); }},
    {"a page overwritten",
     [](const fs::path& p) {
         MakeStoreWithManyKeys(p);
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 3u * 4096);
         // Overwrites bytes 4096 to 8191, the second page. The first page with the file header
         // stays whole, so the file still looks like a database when it is opened.
         std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xa5');
         WriteBytes(p, bytes);
     }},
    {"a broken list of free pages",
     // Only a full check reads this; loading the keys would not notice it.
     [](const fs::path& p) {
         MakeStoreWithManyKeys(p);
         {
             SettingsStore store;
             ASSERT_TRUE(store.Open(p.string()));
             // Deleting the 300 values empties many pages, which SQLite keeps in the file on its
             // list of free pages. The one key left gives the file valid contents that still load.
             store.DeleteAll();
             store.SetInt("kept", 1);
         }
         std::string bytes = ReadBytes(p);
         // Bytes 32 to 35 of a SQLite header hold the number of the first page in the free list,
         // high byte first: 0, 0, 0, 5 means page 5. The casts to uint8_t stop bytes above 127
         // from being sign-extended.
         auto trunk = (uint32_t(uint8_t(bytes[32])) << 24) | (uint32_t(uint8_t(bytes[33])) << 16) |
                      (uint32_t(uint8_t(bytes[34])) << 8) | uint32_t(uint8_t(bytes[35]));
         // Zero would mean that there are no free pages and page 1 holds the header, so either
         // would make this a different kind of damage.
         ASSERT_GT(trunk, 1u);
         ASSERT_GE(bytes.size(), trunk * 4096u);
         // Pages are counted from 1, so page 5 starts at 4 * 4096 = 16384.
         std::fill(bytes.begin() + (trunk - 1) * 4096, bytes.begin() + trunk * 4096, '\xff');
         WriteBytes(p, bytes);
     }},
};

// Sound databases that are not ours: refused, left as they are.
const DamageCase kForeign[] = {
    {"another program's database",
     [](const fs::path& p) { RawDb(p).Exec("CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('x');"); }},
    {"a settings table of another layout",
     [](const fs::path& p) {
         // The table and column names are what a settings file has, but the value column is
         // declared as text. Matching names alone must not be enough for the store to accept a
         // file.
         RawDb(p).Exec(
             "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES ('a', '1');");
     }},
};

// googletest finds this through the argument's namespace and uses it to print the parameter;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class SettingsStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SettingsStoreDamage, FileIsMovedAsideWithItsBytesAndAFreshStoreWorks) {
    TempDir dir;
    const fs::path path = dir / "settings.db";
    GetParam().make(path);
    // An ASSERT inside a maker returns from that maker only. This stops the test before it works
    // on a file that was not damaged as planned.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());

    // This time and the one taken after the store is gone bracket the stamp in the new file name,
    // so the test needs no fixed clock.
    const long long before = std::time(nullptr);
    {
        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.Open(path.string()));
        EXPECT_EQ(log.Count(path.string() + " is damaged", LogLevel::Error), 1);
        EXPECT_TRUE(store.Keys().empty());
        store.SetInt("after", 42);
        EXPECT_TRUE(store.Save());
    }
    const long long after = std::time(nullptr);

    auto aside = FilesStartingWith(dir.Path(), "settings.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);
    // What follows the prefix is read as seconds since 1970, so "settings.db.damaged-1700000000"
    // gives 1700000000.
    long long stamp = std::stoll(aside[0].filename().string().substr(std::string("settings.db.damaged-").size()));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(path.string()));
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(store.GetInt("after"), 42);
    // Still one file: the replacement store was sound, so opening it again moved nothing aside.
    EXPECT_EQ(FilesStartingWith(dir.Path(), "settings.db.damaged-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsStoreDamage, ::testing::ValuesIn(kDamage), [](const auto& row) {
    std::string n;
    // Test names may hold only letters, digits and underscores, so "a text file" becomes
    // "a_text_file". Two descriptions that differ only in punctuation would clash. The cast is
    // needed because isalnum is undefined for negative char values.
    for (const char* c = row.param.what; *c; ++c) n += std::isalnum((unsigned char)*c) ? *c : '_';
    return n;
});

TEST(SettingsStore, AnotherProgramsDatabaseIsRefusedAndLeftUntouched) {
    for (const DamageCase& c : kForeign) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir / "settings.db";
        c.make(path);
        const std::string original = ReadBytes(path);
        {
            LogCapture log;
            SettingsStore store;
            EXPECT_FALSE(store.Open(path.string()));
            EXPECT_EQ(log.Count("not a settings file of this app; it is left untouched", LogLevel::Error), 1);
            // A foreign file must not be taken for a damaged one, since a damaged file is moved
            // away from its path.
            EXPECT_EQ(log.Count("damaged"), 0);
            store.SetInt("after", 42);
            EXPECT_TRUE(store.Save()) << "the run goes on in memory";
            EXPECT_EQ(store.GetInt("after"), 42);
        }
        EXPECT_EQ(ReadBytes(path), original);
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.db.damaged-").empty());
        // Switching the file to write-ahead logging would already be a change to it, and a
        // leftover -wal file would be a sign of that.
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    }
}

// Two apps started at one moment on a settings file that does not exist yet both keep it.
TEST(SettingsStore, TwoProcessesCreatingOneNewFileBothUseIt) {
    // The outcome depends on how the two processes interleave, so the race is run several times,
    // each in a fresh folder.
    for (int round = 0; round < 12; ++round) {
        TempDir dir;
        const std::string path = (dir / "settings.db").string();
        // The pipe is a starting gate. The child waits in read until the parent writes a byte, so
        // both reach Open at nearly the same moment instead of the parent finishing while the
        // child is still starting.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char c;
            ::close(go[1]);
            // The child closed its own write end above, so if the parent goes away without
            // writing, read returns 0 and the child exits instead of waiting forever.
            if (::read(go[0], &c, 1) != 1) ::_exit(3);
            SettingsStore store;
            bool ok = store.Open(path);
            store.SetInt("child", 1);
            ok = ok && store.Save();
            store.Close();
            ::_exit(ok ? 0 : 1);
        }
        ::close(go[0]);
        ASSERT_EQ(::write(go[1], "g", 1), 1);
        ::close(go[1]);
        bool ok = false;
        {
            SettingsStore store;
            ok = store.Open(path);
            store.SetInt("parent", 1);
            ok = ok && store.Save();
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(ok) << "round " << round;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        SettingsStore after;
        ASSERT_TRUE(after.Open(path));
        // An absent key reads as 0, so the sum is 2 only if both writes survived. A process that
        // replaced the other's new file, or took it for damaged, would lose one of them.
        EXPECT_EQ(after.GetInt("child") + after.GetInt("parent"), 2) << "round " << round;
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.db.damaged-").empty());
    }
}

// Behaviours that ask for a save every frame cost one transaction a frame at most, and a frame
// whose values did not change writes nothing; a change after such frames is written.
TEST(Settings, FrameSavesWriteOnceAFrameAndOnlyChanges) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    ASSERT_TRUE(Settings::Open(path));
    // Its Step call ends the frame, which is when the saves requested below are carried out.
    World w;
    struct Frame {
        const char* what;
        std::vector<std::pair<const char*, float>> sets;  // each followed by a save request
        int commits;
    } frames[] = {
        {"three savers in one frame", {{"x", 1}, {"y", 2}, {"z", 3}}, 1},
        {"the same values again", {{"x", 1}, {"y", 2}, {"z", 3}}, 0},
        {"nothing asked", {}, 0},
        {"one value changes", {{"x", 1}, {"y", 5}, {"z", 3}}, 1},
    };
    for (const Frame& f : frames) {
        // The counter runs on over the life of the store, so each frame is judged by the
        // difference: three requests in the first frame add 1, and the same values again add 0.
        int64_t before = Settings::Store().Commits();
        for (auto [key, v] : f.sets) {
            Settings::SetFloat(key, v);
            Settings::SaveAtEndOfFrame();
        }
        EXPECT_EQ(Settings::Store().Commits(), before) << f.what << ": nothing before the frame ends";
        w.Step(0.02f);
        EXPECT_EQ(Settings::Store().Commits() - before, f.commits) << f.what;
        EXPECT_FALSE(Settings::Store().HasUnsavedChanges()) << f.what;
    }
    // SQLite prints a REAL with its decimal point, so "5.0" shows the value as well as that it was
    // stored as a float. An integer would read "5".
    EXPECT_EQ(RawDb(path).Rows("SELECT value FROM settings WHERE key = 'y'"), std::vector<std::string>{"5.0"});
    // The store is process-wide, so leaving it open would carry this folder's path and values into
    // later tests.
    Settings::Close();
}

TEST(SettingsStore, SecondDamageInTheSameSecondKeepsBothAsideFiles) {
    TempDir dir;
    const fs::path path = dir / "settings.db";
    // The second round overwrites the fresh database left by the first. Both opens usually fall
    // within one second, so the stamp alone would give two files the same name, and the second
    // would replace the first.
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteBytes(path, std::string(garbage) + std::string(4096, '#'));
        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.Open(path.string()));
    }
    auto aside = FilesStartingWith(dir.Path(), "settings.db.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> heads;
    // 14 characters cover "second garbage" exactly and "first garbage" with one # of the padding.
    // A set is used because the names do not say which file came first.
    for (auto& a : aside) heads.insert(ReadBytes(a).substr(0, 14));
    EXPECT_EQ(heads, (std::set<std::string>{"first garbage#", "second garbage"}));
}

// A child saves x, y, z, f and s as one counter in a tight loop and is killed at random points
// of its saves. A torn transaction would leave the keys holding different counters.
TEST(SettingsStore, ProcessKilledMidSaveLeavesAConsistentFile) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    // Ties the string to the counter, so 27 gives "27:" and 3000 times b. The length makes each
    // save write a good deal more than a few small numbers.
    auto text = [](int i) { return fmt::format("{}:{}", i, std::string(3000, char('a' + i % 26))); };
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("x", 0);
        ASSERT_TRUE(store.Save());
    }
    // Shared memory made before the fork, so the parent can read the child's last mark after
    // killing it. Ordinary memory would be copied at the fork and the parent would never see the
    // change.
    auto* lastSaved = static_cast<volatile int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE((void*)lastSaved, MAP_FAILED);

    int previous = 0;
    // Different delays let the kill fall at different points of the save loop. Each round works on
    // the file the one before left, so recovery is also tested on a file that was recovered
    // earlier.
    for (int delayUs : {500, 2000, 5000, 11000, 23000, 37000}) {
        SCOPED_TRACE(delayUs);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            SettingsStore store;
            if (!store.Open(path)) _exit(2);
            // Goes on from the saved counter, so the numbers rise from round to round. The loop
            // has no end of its own: the child leaves by a failed save or by the kill.
            for (int i = store.GetInt("x") + 1;; ++i) {
                store.SetInt("x", i);
                store.SetInt("y", i);
                store.SetInt("z", i);
                store.SetFloat("f", float(i));
                store.SetString("s", text(i));
                if (!store.Save()) _exit(3);
                *lastSaved = i;
                // Tells the parent once that a save has been completed, so the delay starts inside
                // the loop and not while the child is still opening the file.
                if (ready[1] >= 0) {
                    (void)!write(ready[1], "!", 1);
                    close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        // With the parent's copy closed, the child holds the last write end. If it dies early, the
        // read below returns 0 and fails the test instead of hanging.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the saving child died before its first save";
        close(ready[0]);
        usleep(useconds_t(delayUs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that left by _exit(2) or _exit(3) could not open or save, and must not pass for
        // one that was killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        EXPECT_EQ(RawDb(path).Scalar("PRAGMA integrity_check"), "ok");
        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(log.Errors(), 0);
        const int x = store.GetInt("x");
        EXPECT_EQ(store.GetInt("y"), x);
        EXPECT_EQ(store.GetInt("z"), x);
        EXPECT_EQ(store.GetFloat("f"), float(x));
        EXPECT_EQ(store.GetString("s"), text(x));
        // Nothing committed is lost: at most the save in flight when the kill came is missing.
        EXPECT_GE(x, *lastSaved);
        // The mark is set after Save returns. If the kill falls between the two, save 42 is in the
        // file while the mark still says 41, so the file may be one ahead and no more.
        EXPECT_LE(x, *lastSaved + 1);
        // The child reported at least one completed save, so the counter must have moved past the
        // last round's.
        EXPECT_GT(x, previous);
        previous = x;
    }
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.db.damaged-").empty());
    munmap((void*)lastSaved, sizeof(int));
}

TEST(SettingsStore, WithoutAFileWorksInMemory) {
    TempDir dir;
    // Declared after the folder, so it is destroyed first and the process has left the folder
    // before that is removed.
    struct CwdGuard {
        fs::path old = fs::current_path();
        ~CwdGuard() { fs::current_path(old); }
    } cwd;
    // A store that wrongly created a file under a relative name would put it here, where the check
    // for an empty folder finds it.
    fs::current_path(dir.Path());
    SettingsStore store;
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.Path(), "");
    store.SetInt("level", 3);
    store.SetString("name", "Ana");
    EXPECT_TRUE(store.HasUnsavedChanges());
    // With no file to write, saving still succeeds and clears the unsaved mark, so callers need no
    // special case.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"level", "name"}));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    store.Close();
    EXPECT_FALSE(store.HasKey("level"));
}

// A store that cannot write its file logs once at Open, keeps what it could read, and then
// behaves like the in-memory store without touching the file.
TEST(SettingsStore, UnwritableLocationLogsAndKeepsWorkingInMemory) {
    struct Case {
        const char* what;
        std::function<fs::path(const TempDir&)> make;  // returns the store path
        int keptLevel;                                 // what "level" reads after Open
    };
    auto existing = [](const fs::path& p) {
        SettingsStore store;
        ASSERT_TRUE(store.Open(p.string()));
        store.SetInt("level", 5);
        store.Close();
    };
    const Case cases[] = {
        {"folder is a file",
         [](const TempDir& d) {
             // A regular file stands where the folder should be, so the folder can neither be used
             // nor created.
             WriteBytes(d / "file", "x");
             return d / "file" / "settings.db";
         },
         0},
        {"new file in a read-only folder",
         [](const TempDir& d) {
             fs::create_directory(d / "ro");
             fs::permissions(d / "ro", fs::perms(0555));
             return d / "ro" / "settings.db";
         },
         0},
        {"missing folder under a read-only folder",
         [](const TempDir& d) {
             fs::create_directory(d / "ro");
             fs::permissions(d / "ro", fs::perms(0555));
             return d / "ro" / "sub" / "settings.db";
         },
         0},
        {"existing file in a read-only folder",
         [&](const TempDir& d) {
             existing(d / "ro" / "settings.db");
             // The file itself keeps its permissions, but SQLite cannot create its journal files
             // beside it. The value is still readable, so 5 is expected. The mode is changed after
             // the store has closed, or writing the value would fail too.
             fs::permissions(d / "ro", fs::perms(0555));
             return d / "ro" / "settings.db";
         },
         5},
        {"read-only file",
         [&](const TempDir& d) {
             existing(d / "settings.db");
             // The opposite case: the folder accepts new files, but the database itself cannot be
             // written.
             fs::permissions(d / "settings.db", fs::perms(0444));
             return d / "settings.db";
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // mkdtemp makes the folder with mode 0700. When the tests run as root, the body runs as
        // another user, who could not even enter it.
        fs::permissions(dir.Path(), fs::perms(0755));
        const fs::path path = c.make(dir);
        // Empty when the case has no file yet, so the comparison after the run also proves that
        // none was created.
        const std::string before = fs::exists(path) ? ReadBytes(path) : std::string();
        bool ran = RunUnprivileged([&] {
            LogCapture log;
            SettingsStore store;
            EXPECT_FALSE(store.Open(path.string()));
            EXPECT_FALSE(store.IsOpen());
            EXPECT_EQ(log.Count(path.string(), LogLevel::Error), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
            EXPECT_EQ(store.GetInt("level"), c.keptLevel);
            store.SetInt("level", 6);
            EXPECT_TRUE(store.Save());
            EXPECT_EQ(store.GetInt("level"), 6);
            // The count is still the one from Open, so the later save added no second error.
            EXPECT_EQ(log.Errors(), 1);
        });
        if (!ran) GTEST_SKIP() << "cannot drop root's privileges here";
        EXPECT_EQ(fs::exists(path) ? ReadBytes(path) : std::string(), before);
        // In some cases the parent is a file or does not exist, and listing it would throw.
        if (fs::is_directory(path.parent_path())) {
            EXPECT_TRUE(FilesStartingWith(path.parent_path(), "settings.db.damaged-").empty());
        }
    }
}

// The disk fills up mid-save (a file size limit stands in for it): the save fails whole, the
// file keeps its previous contents, and the next save once there is room writes everything.
TEST(SettingsStore, FailedSaveLeavesTheFileIntactAndRetries) {
    TempDir dir;
    const std::string path = (dir / "settings.db").string();
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("a", 1);
        store.Close();
    }
    fflush(nullptr);
    // A file size limit applies to the whole process, so it is set in a child, where it cannot
    // affect other tests or their output files.
    pid_t pid = fork();
    if (pid == 0) {
        // Crossing the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        SettingsStore store;
        EXPECT_TRUE(store.Open(path));
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, since an ordinary process may raise that again up to the
        // hard one. 64 KiB is a sixteenth of the 1 MiB string saved below.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);

        // Small enough to fit by itself, but saved together with the big value. If it reached the
        // file alone, the check for a=1 would fail.
        store.SetInt("a", 2);
        store.SetString("big", std::string(1 << 20, 'b'));
        {
            LogCapture log;
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(log.Count("saving " + path, LogLevel::Error), 1);
            EXPECT_FALSE(store.Save());  // still dirty, still failing
        }
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(store.GetInt("a"), 2);

        setrlimit(RLIMIT_FSIZE, &old);
        {
            RawDb raw(path);
            EXPECT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
            EXPECT_EQ(raw.Rows("SELECT key || '=' || value FROM settings"), std::vector<std::string>{"a=1"});
        }
        LogCapture log;
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_FALSE(store.HasUnsavedChanges());
        {
            RawDb raw(path);
            // length() avoids comparing a megabyte of text, but it gives 1 for both "1" and "2",
            // so the new value of a is checked by its own query below.
            EXPECT_EQ(raw.Rows("SELECT key || '=' || length(value) FROM settings ORDER BY key"),
                      (std::vector<std::string>{"a=1", "big=1048576"}));
            EXPECT_EQ(raw.Scalar("SELECT value FROM settings WHERE key = 'a'"), "2");
        }
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(SettingsStore, OpeningAnotherFileSavesTheFirst) {
    TempDir dir;
    const std::string first = (dir / "first.db").string(), second = (dir / "second.db").string();
    SettingsStore store;
    ASSERT_TRUE(store.Open(first));
    store.SetInt("k", 1);
    // Nothing has saved k yet. Opening the second file must write it to the first and then drop
    // it, or it would be lost or carried over into the second.
    ASSERT_TRUE(store.Open(second));
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(store.Path(), second);
    EXPECT_EQ(RawDb(first).Scalar("SELECT value FROM settings WHERE key = 'k'"), "1");
}

TEST(SettingsStore, DescribeListsSortedKeysWithTypes) {
    SettingsStore store;
    // Quotes, line breaks and backslashes are escaped in the output so that each key stays on one
    // line. The NUL further down appears as \x00.
    store.SetString("name", "Ana \"A\"\n\\");
    // Must print as 0.1, not as 0.100000001, the nearest decimal with nine digits to the float
    // that is stored.
    store.SetFloat("volume", 0.1f);
    store.SetInt("level", -3);
    store.SetString("empty", "");
    store.SetString("nul", std::string("a\0b", 3));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"empty", "level", "name", "nul", "volume"}));
    EXPECT_EQ(store.Describe(),
              "empty = \"\" (string)\n"
              "level = -3 (int)\n"
              "name = \"Ana \\\"A\\\"\\n\\\\\" (string)\n"
              "nul = \"a\\x00b\" (string)\n"
              "volume = 0.1 (float)\n");
    EXPECT_EQ(SettingsStore().Describe(), "");
}

class ScopedEnv {
public:
    // A null value removes the variable for the life of the object. The old text is copied,
    // because the pointer from getenv may become invalid once the environment changes.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the object, as
    // a string literal does.
    const char* name_;
    // Empty means the variable was not set, which is different from being set to an empty text, so
    // the destructor can restore either state.
    std::optional<std::string> old_;
};

TEST(Settings, DefaultPathFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and the path falls back to the
    // folder under HOME. Otherwise the settings would move with the working directory.
    const Case cases[] = {
        {"/data", "/home/ana", "/data/vrpark/settings.db"},
        {nullptr, "/home/ana", "/home/ana/.local/share/vrpark/settings.db"},
        {"", "/home/ana", "/home/ana/.local/share/vrpark/settings.db"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/vrpark/settings.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Settings::DefaultPath(), c.expected);
    }
}

TEST(Settings, ProcessWideStoreOpensTheDefaultPathAndPersists) {
    TempDir dir;
    // Points the default path into the throwaway folder, so the test does not touch the settings
    // of the user running it. The folder is declared first and so outlives the variable.
    ScopedEnv xdg("XDG_DATA_HOME", dir.Path().c_str());
    const fs::path expected = dir / "vrpark" / "settings.db";
    ASSERT_TRUE(Settings::Open(""));
    EXPECT_EQ(Settings::Store().Path(), expected.string());
    Settings::SetInt("i", 1);
    Settings::SetFloat("f", 1.5f);
    Settings::SetString("s", "x");
    Settings::Close();
    // Settings stays usable after Close but holds nothing, so the values read after the next open
    // come from the file.
    EXPECT_FALSE(Settings::HasKey("i"));

    ASSERT_TRUE(Settings::Open(expected.string()));
    EXPECT_EQ(Settings::GetInt("i"), 1);
    EXPECT_EQ(Settings::GetFloat("f"), 1.5f);
    EXPECT_EQ(Settings::GetString("s"), "x");
    Settings::DeleteKey("i");
    EXPECT_TRUE(Settings::Save());
    Settings::DeleteAll();
    EXPECT_FALSE(Settings::HasKey("f"));
    // DeleteAll came after the last explicit save, so the count of 0 below depends on Close saving
    // what is pending.
    Settings::Close();
    EXPECT_EQ(RawDb(expected).Scalar("SELECT count(*) FROM settings"), "0");
}

}  // namespace
}  // namespace engine
