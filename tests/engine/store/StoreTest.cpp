#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

using namespace ink;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs one SQL text on a file through a connection of its own.
void RawSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("store.db.damaged-", 0) == 0 &&
            e.path().string().find("-wal") == std::string::npos)
            out.push_back(e.path());
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ink-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        Store::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path file() const { return dir_ / "store.db"; }
    // Ends one run and begins the next on the same folder.
    void NewRun() {
        Store::Close();
        ASSERT_TRUE(Store::Open(dir_));
    }
    fs::path dir_;
};

TEST_F(StoreTest, ValuesWrittenInOneRunReadBackInTheNext) {
    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::file(), file());
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"LastSignedTime", "2024-03-01 00:00:00"},
        {"it's \"quoted\"", "O'Brien said \"hi\""},
        {"x'); DROP TABLE kv; --", "still here"},
        {"ключ 鍵 🎮", "значение 値 ✓"},
        {"", "the empty key"},
        {"empty value", ""},
        {"nul inside", std::string("a\0b", 3)},
        {"long", std::string(100000, 'z')},
    };
    for (const auto& [k, v] : texts) Store::SetString(k, v);
    Store::SetInt("LEVEL", 3);
    Store::SetInt("min", std::numeric_limits<int>::min());
    Store::SetInt("max", std::numeric_limits<int>::max());
    Store::SetFloat("ZeltBundle_HighScore", 1234.5678f);
    Store::SetFloat("tiny", 1e-30f);
    Store::SetInt("rewritten", 1);
    Store::SetInt("rewritten", 2);

    NewRun();
    for (const auto& [k, v] : texts) EXPECT_EQ(Store::GetString(k, "default"), v) << "key " << k;
    EXPECT_EQ(Store::GetInt("LEVEL", 1), 3);
    EXPECT_EQ(Store::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Store::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Store::GetFloat("ZeltBundle_HighScore"), 1234.5678f);  // exact, not approximately
    EXPECT_EQ(Store::GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(Store::GetInt("rewritten"), 2);
    EXPECT_EQ(Store::GetInt("LogLevel", 1), 1);  // missing key: the default
}

TEST_F(StoreTest, AWriteSurvivesAProcessThatEndsWithoutClosing) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = Store::Open(dir_);
        Store::SetInt("LogLevel", 7);
        Store::SetString("ZeltBundle_Level", "7");
        _exit(ok ? 0 : 1);  // no Close, no destructors: the commits alone must hold
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::GetInt("LogLevel"), 7);
    EXPECT_EQ(Store::GetString("ZeltBundle_Level"), "7");
}

TEST_F(StoreTest, AReadOfAnotherTypeThanWrittenGivesTheDefault) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("int", 5);
    Store::SetFloat("float", 2.5f);
    Store::SetString("text", "12");
    NewRun();
    EXPECT_EQ(Store::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(Store::GetString("int", "d"), "d");
    EXPECT_EQ(Store::GetInt("float", -1), -1);
    EXPECT_EQ(Store::GetString("float", "d"), "d");
    EXPECT_EQ(Store::GetInt("text", -1), -1);  // text that looks like a number stays text
    EXPECT_EQ(Store::GetFloat("text", -1.0f), -1.0f);
    // A write of another type replaces the value and its type.
    Store::SetString("int", "now text");
    EXPECT_EQ(Store::GetInt("int", -1), -1);
    EXPECT_EQ(Store::GetString("int"), "now text");
}

// Values another program wrote: outside the caller's range, outside int, a
// double beyond the float range or not finite. Each reads as the default with one
// warning naming the key.
TEST_F(StoreTest, StoredValuesOutsideTheirRangeReadAsTheDefaultWithAWarning) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::Close();
    RawSql(file(), "INSERT INTO kv VALUES ('neg', -5), ('big', 4294967296), ('huge', 1e300), ('inf', 9e999), "
                   "('ok', 7), ('okf', 2.5)");
    ASSERT_TRUE(Store::Open(dir_));
    LogCapture log;
    EXPECT_EQ(Store::GetInt("neg", 1, 1, 100), 1);
    EXPECT_EQ(Store::GetInt("big", 3), 3);
    EXPECT_EQ(Store::GetFloat("huge", 0.5f), 0.5f);
    EXPECT_EQ(Store::GetFloat("inf", 0.5f), 0.5f);
    ASSERT_EQ(log.Count(LogLevel::Warning), 4);
    for (std::string key : {"\"neg\"", "\"big\"", "\"huge\"", "\"inf\""}) {
        bool named = std::any_of(log.lines().begin(), log.lines().end(),
                                 [&](const auto& l) { return l.text.find(key) != std::string::npos; });
        EXPECT_TRUE(named) << key;
    }
    EXPECT_EQ(Store::GetInt("ok", 1, 1, 7), 7);
    EXPECT_EQ(Store::GetFloat("okf"), 2.5f);
    EXPECT_EQ(Store::GetInt("missing", 4, 1, 3), 4) << "a missing key is no warning";
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

TEST_F(StoreTest, HasKeyDeleteKeyAndDeleteAllLastIntoTheNextRun) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("a", 1);
    Store::SetString("b'q", "");
    Store::SetFloat("c", 0);
    EXPECT_TRUE(Store::HasKey("a"));
    EXPECT_TRUE(Store::HasKey("b'q"));  // an empty text is still a value
    EXPECT_FALSE(Store::HasKey("missing"));
    Store::DeleteKey("a");
    Store::DeleteKey("missing");  // deleting what is not there is harmless
    EXPECT_FALSE(Store::HasKey("a"));
    EXPECT_EQ(Store::GetInt("a", 9), 9);
    NewRun();
    EXPECT_FALSE(Store::HasKey("a"));
    EXPECT_TRUE(Store::HasKey("c"));
    Store::DeleteAll();
    EXPECT_FALSE(Store::HasKey("b'q"));
    EXPECT_FALSE(Store::HasKey("c"));
    Store::SetInt("after", 1);  // the store still works after DeleteAll
    NewRun();
    EXPECT_FALSE(Store::HasKey("c"));
    EXPECT_EQ(Store::GetInt("after"), 1);
}

// Each way a store file can be unusable; every one is set aside and replaced.
struct Damage {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
};

TEST_F(StoreTest, AnUnusableFileIsSetAsideWithAWarningAndTheGameStartsEmpty) {
    const std::vector<Damage> damages = {
        {"text file", [](const fs::path&, const fs::path& f) { WriteAll(f, "this is not a database\n"); }},
        {"corrupt pages",
         [](const fs::path& dir, const fs::path& f) {
             ASSERT_TRUE(Store::Open(dir));
             for (int i = 0; i < 300; ++i) Store::SetString("key" + std::to_string(i), std::string(200, 'v'));
             Store::Close();
             std::string bytes = ReadAll(f);
             ASSERT_GT(bytes.size(), 8u * 4096);
             for (size_t i = 2 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             WriteAll(f, bytes);
         }},
        {"someone else's table", [](const fs::path&, const fs::path& f) {
             RawSql(f, "CREATE TABLE kv (a, b); INSERT INTO kv VALUES (1, 2);");
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        d.make(dir_, file());
        std::string original = ReadAll(file());

        LogCapture log;
        ASSERT_TRUE(Store::Open(dir_));
        std::vector<fs::path> aside = AsideFiles(dir_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadAll(aside[0]) == original);  // kept as it was, for whoever wants to look
        std::string name = aside[0].filename().string();
        EXPECT_EQ(name.size(), std::string("store.db.damaged-YYYYmmdd-HHMMSS").size()) << name;
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string& warning = log.lines().front().text;
        EXPECT_NE(warning.find(file().string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(aside[0].string()), std::string::npos) << warning;

        EXPECT_FALSE(Store::HasKey("key0"));
        Store::SetInt("LEVEL", 2);
        NewRun();
        EXPECT_EQ(Store::GetInt("LEVEL"), 2);
        EXPECT_EQ(AsideFiles(dir_).size(), 1u);  // the fresh file is healthy
        Store::Close();
    }
}

TEST_F(StoreTest, TwoDamagedFilesInOneSecondAreBothKept) {
    WriteAll(file(), "garbage one");
    ASSERT_TRUE(Store::Open(dir_));
    Store::Close();
    WriteAll(file(), "garbage two");
    ASSERT_TRUE(Store::Open(dir_));
    std::vector<std::string> contents;
    for (const fs::path& p : AsideFiles(dir_)) contents.push_back(ReadAll(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage one", "garbage two"}));
}

TEST_F(StoreTest, AFileLockedByAnotherProcessIsLeftAlone) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("LEVEL", 3);
    Store::Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(Store::Open(dir_));  // after the busy time-out
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(AsideFiles(dir_).empty());  // a busy file is not a damaged one
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::GetInt("LEVEL"), 3);
}

// Runs `body` in a child process and returns its exit code; `unprivileged`
// drops root's right to write any file (the child runs as "nobody").
int RunInChild(const std::function<int()>& body, bool unprivileged) {
    pid_t child = fork();
    if (child == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// A store that can be read but not written: the progress is read, one warning
// says it will not be kept, the run goes on in memory and the file is untouched.
TEST_F(StoreTest, AStoreThatCannotBeWrittenIsReadAndKeptInMemory) {
    struct Case {
        const char* what;
        fs::perms folder, file;
    };
    const fs::perms all = fs::perms::all;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms readableFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const Case& c : {Case{"read-only file", all, readOnly}, Case{"read-only folder", readableFolder, readOnly}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(Store::Open(dir_));
        Store::SetInt("LEVEL", 3);
        Store::SetString("LastSignedTime", "2024-03-01");
        Store::Close();
        fs::remove(dir_ / "store.db.lock");
        fs::permissions(file(), c.file);
        fs::permissions(dir_, c.folder);
        const std::string before = ReadAll(file());
        int code = RunInChild([&] {
            LogCapture log;
            if (Store::Open(dir_)) return 1;  // not a writable store
            if (Store::GetInt("LEVEL") != 3 || Store::GetString("LastSignedTime") != "2024-03-01") return 2;
            Store::SetInt("LEVEL", 1);
            if (Store::GetInt("LEVEL") != 1) return 3;  // the run itself sees its writes
            if (log.Count(LogLevel::Warning) != 1 || log.Count(LogLevel::Error) != 0) return 4;
            if (log.lines()[0].text.find("will not be kept") == std::string::npos) return 5;
            if (log.lines()[0].text.find(file().string()) == std::string::npos) return 6;
            Store::Close();
            return 0;
        }, true);
        fs::permissions(dir_, all);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(ReadAll(file()) == before) << "the file is left as it was";
    }
}

// A second copy of the game on the same data folder says so once and reads the
// store without writing it (and without waiting for the first copy's locks).
TEST_F(StoreTest, ASecondGameOnTheSameFolderReadsTheStoreAndKeepsNothing) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("LogLevel", 12);
    Store::Close();
    int first = ::open((dir_ / "store.db.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);  // the first game's lock
    {
        LogCapture log;
        EXPECT_FALSE(Store::Open(dir_));
        EXPECT_EQ(Store::GetInt("LogLevel"), 12);
        Store::SetInt("LogLevel", 13);
        EXPECT_EQ(Store::GetInt("LogLevel"), 13);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("another copy of the game"), std::string::npos) << log.lines()[0].text;
        Store::Close();
    }
    ::close(first);
    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::GetInt("LogLevel"), 12) << "the second game wrote nothing";
}

// A disk that fills up in mid-run (here a file-size limit): one warning, and the
// run goes on from an in-memory copy holding everything written so far. Of
// writes made together the file keeps none; made one by one, those before the
// disk filled stay in it.
TEST_F(StoreTest, AWriteThatFailsMidRunSwitchesToMemoryWithOneWarning) {
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "written together" : "written one by one");
        fs::remove_all(dir_);
        int code = RunInChild([&] {
            if (!Store::Open(dir_)) return 1;
            Store::SetInt("LEVEL", 2);
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 64 * 1024;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            LogCapture log;
            auto writes = [] {
                Store::SetInt("LEVEL", 3);
                for (int i = 0; i < 100; ++i) Store::SetString("k" + std::to_string(i), std::string(4000, 'x'));
            };
            if (together) {
                Store::WriteTogether(writes);
            } else {
                writes();
            }
            if (log.Count(LogLevel::Warning) != 1 || log.Count(LogLevel::Error) != 0) return 3;
            if (log.lines()[0].text.find("will not be kept") == std::string::npos) return 4;
            if (Store::GetInt("LEVEL") != 3 || Store::GetString("k0").size() != 4000 ||
                Store::GetString("k99").size() != 4000)
                return 5;
            if (!Store::file().empty()) return 6;
            return 0;
        }, false);
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(Store::Open(dir_));
        EXPECT_EQ(Store::GetInt("LEVEL"), together ? 2 : 3);
        EXPECT_EQ(Store::HasKey("k0"), !together);
        Store::Close();
    }
}

// Writes made together reach the file all or none, whenever the process ends:
// killed inside the outermost call (also after a nested one has returned) none
// is kept; ended right after it, all are. Reads inside see the writes before.
TEST_F(StoreTest, WritesMadeTogetherAreKeptAllOrNone) {
    struct Case {
        const char* what;
        bool killInside;
        bool kept;
    };
    for (const Case& c : {Case{"killed inside", true, false}, Case{"ended after", false, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        int code = RunInChild([&] {
            if (!Store::Open(dir_)) return 1;
            Store::SetInt("SignInDay", 3);
            Store::WriteTogether([&] {
                Store::WriteTogether([] { Store::SetInt("SignInDay", Store::GetInt("SignInDay") + 1); });
                if (Store::GetInt("SignInDay") != 4) _exit(2);
                Store::SetString("LastSignedTime", "2026-12-24T00:00:00");
                Store::DeleteKey("gone");
                if (c.killInside) raise(SIGKILL);
            });
            return 0;  // _exit: no Close, no destructors
        }, false);
        if (c.killInside) {
            EXPECT_EQ(code, 99);
        } else {
            EXPECT_EQ(code, 0);
        }
        ASSERT_TRUE(Store::Open(dir_));
        EXPECT_EQ(Store::GetInt("SignInDay"), c.kept ? 4 : 3);
        EXPECT_EQ(Store::HasKey("LastSignedTime"), c.kept);
        Store::Close();
    }
}

// A data folder named like an SQLite URI is a plain folder.
TEST_F(StoreTest, AFolderNamedLikeAUriIsAPlainFolder) {
    fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    EXPECT_TRUE(Store::Open("file:data?mode=memory"));
    Store::SetInt("LEVEL", 2);
    Store::Close();
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "file:data?mode=memory" / "store.db"));
    ASSERT_TRUE(Store::Open(dir_ / "file:data?mode=memory"));
    EXPECT_EQ(Store::GetInt("LEVEL"), 2);
}

TEST_F(StoreTest, AFolderThatCannotBeMadeLeavesTheStoreInMemory) {
    WriteAll(dir_ / "plain-file", "x");
    fs::path bad = dir_ / "plain-file" / "data";
    LogCapture log;
    EXPECT_FALSE(Store::Open(bad));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines().front().text.find(bad.string()), std::string::npos) << log.lines().front().text;
    EXPECT_TRUE(Store::file().empty());
    Store::SetInt("LEVEL", 2);
    EXPECT_EQ(Store::GetInt("LEVEL"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(StoreTest, TheFileKeepsAWriteAheadLog) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("a", 1);
    EXPECT_TRUE(fs::exists(dir_ / "store.db-wal"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StoreTest, TheDefaultDataFolderFollowsXdgThenHome) {
    setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    EXPECT_EQ(Store::DefaultDataDir(), dir_ / "xdg" / "inklegion");
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "inklegion"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Store::DefaultDataDir(), dir_ / "home" / ".local" / "share" / "inklegion");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::DefaultDataDir(), dir_ / "home" / ".local" / "share" / "inklegion");
    EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "inklegion"));
}

TEST(StoreMemory, BeforeOpenTheStoreWorksInMemory) {
    Store::SetString("k", "v");
    EXPECT_EQ(Store::GetString("k"), "v");
    EXPECT_TRUE(Store::file().empty());
    Store::Close();
    EXPECT_FALSE(Store::HasKey("k"));
}

}  // namespace
