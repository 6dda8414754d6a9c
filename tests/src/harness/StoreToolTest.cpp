// `inklegion store ...`: typed values through the command line, missing keys,
// and the refusal to write while a game holds the data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/src/harness/ProgramRun.h"

namespace {

struct RunResult {
    int code = -1;
    std::string out;  // stdout only
};

class StoreTool : public ::testing::Test {
protected:

    RunResult Run(const std::string& args) {
        std::string cmd = std::string(INK_GAME_BINARY) + " --data-dir " + dir_.string() + " store " + args + " 2>/dev/null";
        inktest::ProgramResult p = inktest::RunProgram(cmd);
        return {p.code, std::move(p.output)};
    }
    inktest::TestFolder folder_{"inklegion-store-tool"};
    // The data folder does not exist until the tool or the game makes it.
    const std::filesystem::path dir_ = folder_.path() / "data";
};

TEST_F(StoreTool, ValuesKeepTheirTypes) {
    struct Case {
        std::string set, key, got;
    };
    for (const Case& c : {Case{"set LEVEL 3", "LEVEL", "int\t3\n"}, Case{"set Gold 2.5", "Gold", "float\t2.5\n"},
                          Case{"set Name 'two words'", "Name", "text\ttwo words\n"},
                          Case{"set Code 12 --text", "Code", "text\t12\n"},
                          Case{"set Speed 4 --float", "Speed", "float\t4\n"},
                          // an existing key keeps its type when no flag is given
                          Case{"set LEVEL 7", "LEVEL", "int\t7\n"}}) {
        ASSERT_EQ(Run(c.set).code, 0) << c.set;
        EXPECT_EQ(Run("get " + c.key).out, c.got) << c.set;
    }
    EXPECT_EQ(Run("list").out, "Code\ttext\t12\nGold\tfloat\t2.5\nLEVEL\tint\t7\nName\ttext\ttwo words\nSpeed\tfloat\t4\n");
}

TEST_F(StoreTool, MissingKeysBadValuesAndBadCommands) {
    ASSERT_EQ(Run("set LEVEL 3").code, 0);
    EXPECT_EQ(Run("get Nope").code, 1);
    EXPECT_EQ(Run("delete Nope").code, 1);
    for (const char* bad : {"set LEVEL 2.5", "set X abc --int", "set X 99999999999 --int", "set X nan --float",
                            "set X 1e99 --float", "set X 1 --bool", "get", "frob", "list extra", ""})
        EXPECT_EQ(Run(bad).code, 2) << bad;
    EXPECT_EQ(Run("get LEVEL").out, "int\t3\n");  // nothing was written by the refused calls
    EXPECT_EQ(Run("delete LEVEL").code, 0);
    EXPECT_EQ(Run("get LEVEL").code, 1);
    ASSERT_EQ(Run("set A 1").code, 0);
    ASSERT_EQ(Run("set B x").code, 0);
    EXPECT_EQ(Run("reset").code, 0);
    EXPECT_EQ(Run("list").out, "");
}

TEST_F(StoreTool, RefusesToWriteWhileAGameHoldsTheFolder) {
    ASSERT_EQ(Run("set LEVEL 3").code, 0);
    // What a running game holds: the lock on the data folder.
    int fd = ::open((dir_ / "store.db.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (const char* write : {"set LEVEL 9", "delete LEVEL", "reset"}) EXPECT_EQ(Run(write).code, 1) << write;
    EXPECT_EQ(Run("get LEVEL").out, "int\t3\n");  // reads still work
    ::close(fd);
    EXPECT_EQ(Run("set LEVEL 9").code, 0);
    EXPECT_EQ(Run("get LEVEL").out, "int\t9\n");
}

}  // namespace
