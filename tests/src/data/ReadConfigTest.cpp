/*
 * Loads config text into sections of keys and values, from a file under a set data folder or
 * straight from a string, and checks what is logged or thrown when that fails.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/data/ReadConfig.h"

TEST(ReadConfig, SectionsHoldTrimmedKeysAndValues) {
    ReadConfig::SetDataFolder(std::string(INK_TEST_DATA) + "/config");
    ink::LogCapture log;
    ReadConfig::Sections s = ReadConfig::Load("game.cfg");
    EXPECT_EQ(s["server"]["host"], "example.org");
    EXPECT_EQ(s["server"]["port"], "8080");
    EXPECT_TRUE(s.count("empty"));
    EXPECT_TRUE(s["empty"].empty());
    EXPECT_EQ(s["ui"]["title"], "a > b");  // split at the first ">"
    EXPECT_EQ(s["ui"].size(), 1u);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning, std::string(INK_TEST_DATA) + "/config/game.cfg:8: no \">\" between key and value"));

    // Keys before the first header go into the section with the empty name, and a header without
    // its closing bracket still opens its section.
    ReadConfig::Sections loose = ReadConfig::Parse("k > v\n[open\nx>y\n");
    EXPECT_EQ(loose[""]["k"], "v");
    EXPECT_EQ(loose["open"]["x"], "y");
}

TEST(ReadConfig, AnUnreadableFileThrowsAfterNamingIt) {
    ReadConfig::SetDataFolder(std::string(INK_TEST_DATA) + "/config");
    // A missing file, a path that climbs out of the folder and an absolute path must all end the
    // same way.
    for (const char* name : {"missing.cfg", "../refdata/shop.tsv", "/etc/hostname"}) {
        ink::LogCapture log;
        try {
            ReadConfig::Load(name);
            ADD_FAILURE() << name;
        } catch (const ConfigError& e) {
            EXPECT_STREQ(e.what(), "配置文件读取异常");
        }
        EXPECT_EQ(log.Count(ink::LogLevel::Error), 1) << name;
    }
}
