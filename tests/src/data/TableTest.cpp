/*
 * Follows a table from raw text to typed rows. D2TableMgr cuts the text into rows of string cells
 * found by key, LoadByTable turns those into Ref objects in a map keyed by integer, and RefDataMgr
 * fetches the text and fills the static cacheMap of each Ref class. Those maps outlive a test, so
 * tests that need an empty one clear it. Many checks compare log lines exactly, so rewording a
 * message means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "src/data/D2TableMgr.h"
#include "src/data/RefDataMgr.h"
#include "src/data/RefShop.h"
#include "src/data/RefSign.h"
#include "src/data/RefTask.h"
#include "src/framework/CoDelegator.h"

namespace {
TableText Parse(const std::string& text) { return D2TableMgr::LoadTableByText("t", text, 2, 3); }
}  // namespace

TEST(D2TableMgr, ASecondLineWithoutNamesYieldsAnEmptyTableAndOneError) {
    ink::LogCapture log;
    // The field line holds nothing but white space, so there are no columns to read the rows with.
    // That costs one error for the table, not one for each row.
    TableText t = Parse("title\n\t \t\r\n1\ta\n2\tb\n");
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 2), name: t"));
}

TEST(D2TableMgr, ShortLinesAreSkippedOrPaddedAndLineEndsAndBlankLinesDoNotMatter) {
    ink::LogCapture log;
    // Windows line ends, an empty line before the field line (dropped before
    // numbering), a one-cell line (reported as empty) and a two-cell line.
    TableText t = Parse("title\r\n\n A \tB\tC\tD\tE\r\n1\tx\ty\tz\tu\tv\textra\r\n\r\nlonely\r\n2\tq\r\n");
    ASSERT_EQ(t.size(), 2u);
    const RowMap* one = t.Find("1");
    ASSERT_NE(one, nullptr);
    // The key is also kept as an ordinary cell under its column name, and names are trimmed, so "
    // A " is found as "A".
    EXPECT_EQ(one->at("A"), "1");
    EXPECT_EQ(one->at("E"), "u");
    EXPECT_EQ(one->size(), 5u);  // the extra cell is ignored
    const RowMap* two = t.Find("2");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->at("B"), "q");
    EXPECT_EQ(two->at("C"), "");
    EXPECT_EQ(two->at("E"), "");
    EXPECT_EQ(t.rows()[0].first, "1");  // file order
    // "\n\n" drops a line before numbering, "\r\n\r\n" leaves a line "\r" that
    // counts: the one-cell line is line 5.
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "这是一个空行,表:t , 行:5"));
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 1);
}

TEST(D2TableMgr, ARepeatedKeyKeepsTheFirstRowAndIsReported) {
    ink::LogCapture log;
    TableText t = Parse("title\nId\tName\n7\tfirst\n7\tsecond\n");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.Find("7")->at("Name"), "first");
    ASSERT_EQ(log.Count(ink::LogLevel::Error), 1);
    // The message names the line of the repeat, not of the row that was kept: title 1, fields 2,
    // "first" 3, "second" 4.
    EXPECT_NE(log.lines()[0].text.find("line: 4"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("table: t"), std::string::npos);
}

TEST(RefTables, RowsReadTypedCellsAndBadCellsKeepTheirDefaults) {
    ink::LogCapture log;
    TableText data = Parse(
        "shop\nItemId\tUnLockType\tParam\tDesc\n"
        "1\tgold\t200\tCosts {0}\n"   // enum names ignore case
        "2\tDiamonds\t12x\t\n"        // no such enum member, not an int
        "x3\tNone\t0\tbad key\n"      // the row cannot be keyed
        "03\tTask\t\tFinish\n");      // an empty cell is the default, silently
    std::map<int, std::shared_ptr<RefShop>> table;
    EXPECT_TRUE(D2TableMgr::LoadByTable(table, data));
    // Of four rows only "x3" is lost. A bad cell elsewhere leaves its row in place with a default,
    // and the key "03" becomes 3.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1]->UnLockType, UnLockType::Gold);
    EXPECT_EQ(table[1]->Param, 200);
    EXPECT_EQ(table[1]->Desc, "Costs {0}");
    EXPECT_EQ(table[1]->line, 1);
    EXPECT_EQ(table[2]->UnLockType, UnLockType::None);
    EXPECT_EQ(table[2]->Param, 0);
    EXPECT_EQ(table[3]->UnLockType, UnLockType::Task);
    EXPECT_EQ(table[3]->Param, 0);

    EXPECT_TRUE(log.Contains(ink::LogLevel::Error,
                             "字段名UnLockType:填写错误 UnLockType枚举不存在Diamonds这个值, 将返回一个默认值"));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "表\"RefShop\"：第2行第Param列数据填写错误: 12x"));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "shop表第3行解析错误 字段填写错误或是枚举不存在或是存在空行"));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Info, "LoadTable:<shop> end !!! cnt:3"));
    // The bad key is a cell error while the row is read, then the row's error with its cause.
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "表\"RefShop\"：第3行第ItemId列数据填写错误: x3"));
    // The five errors are one for the enum name, one for "12x" and three for the key "x3".
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 5);
}

TEST(RefTables, AMissingColumnIsACellErrorAndAnEnumError) {
    ink::LogCapture log;
    // The column TaskType is absent altogether. Unlike an empty cell, which takes its default
    // silently, this logs two errors, and the row still loads with its other cells.
    TableText data = Parse("task\nTaskId\tCondition\n5\t3\n");
    std::map<int, std::shared_ptr<RefTask>> table;
    D2TableMgr::LoadByTable(table, data);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[5]->TaskType, TaskType::Nothing);
    EXPECT_EQ(table[5]->Condition, 3);
    ASSERT_EQ(log.Count(ink::LogLevel::Error), 2);
    EXPECT_EQ(log.lines()[0].text, "表\"RefTask\"：第1行第TaskType列数据填写错误: ");
    EXPECT_EQ(log.lines()[1].text, "字段名TaskType:填写错误 TaskType枚举不存在这个值, 将返回一个默认值");
}

TEST(RefTables, InitBasicLoadsTheShopTableAndGetRefReportsAMissingKey) {
    ink::Resources::SetRoot(INK_TEST_DATA);
    ink::LogCapture log;
    RefDataMgr::Instance().InitBasic();
    // There is no engine or frame here, so InitBasic must have finished its load by the time it
    // returns.
    EXPECT_EQ(RefDataMgr::pendings, 0);
    EXPECT_EQ(RefShop::cacheMap.size(), 3u);
    ASSERT_NE(RefShop::GetRef(3), nullptr);
    EXPECT_EQ(RefShop::GetRef(3)->Param, 7);
    EXPECT_EQ(RefShop::GetRef(9), nullptr);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "error RefShop key:9"));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Info, "LoadTable:<shop> start ..."));
}

TEST(RefTables, AMissingTableIsReportedAndLeavesTheTableEmpty) {
    ink::Engine engine;
    ink::Resources::SetRoot(INK_TEST_DATA);
    ink::LogCapture log;
    RefDataMgr& mgr = RefDataMgr::Instance();
    // Init runs its loaders one after the other on the routine runner.
    mgr.loaders.push_back([&mgr] { return mgr.Co_LoadGeneric(RefSign::cacheMap); });
    mgr.loaders.push_back([&mgr] { return mgr.Co_LoadGeneric(RefTask::cacheMap); });
    // Init and both loaders have to finish within the single frame run below.
    CoDelegator::StartRoutine(mgr.Init());
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(RefDataMgr::pendings, 0);
    EXPECT_TRUE(RefSign::cacheMap.empty());
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    // Comparing the whole list fixes the order and rules out extra lines. The end of "sign" before
    // the start of "task" shows that loaders do not overlap, and that a missing table does not
    // stop the next one.
    EXPECT_EQ(lines, (std::vector<std::string>{"RefDataMgr Init Start!!!", "LoadTable:<sign> start ...",
                                               "Failed Load_RefData from refdata/sign", "LoadTable:<sign> end !!! cnt:0",
                                               "LoadTable:<task> start ...", "Failed Load_RefData from refdata/task",
                                               "LoadTable:<task> end !!! cnt:0", "RefDataMgr Init End!!!"}));
}

// ParseValue trims its input and returns an optional. Blank text is not a failure: it gives the
// type's default, such as 0 or TaskType::Nothing. Text that cannot be converted gives no value and
// one error.
TEST(RefTables, ParseValueConvertsByTypeAndReportsFailures) {
    using M = RefDataMgr;
    EXPECT_EQ(M::ParseValue<int>(" 42 "), 42);
    EXPECT_EQ(M::ParseValue<int>(""), 0);
    EXPECT_EQ(M::ParseValue<float>("0"), 0.0f);
    EXPECT_EQ(M::ParseValue<float>("2.5"), 2.5f);
    EXPECT_EQ(M::ParseValue<bool>("True"), true);
    EXPECT_EQ(M::ParseValue<long long>("9000000000"), 9000000000LL);
    EXPECT_EQ(M::ParseValue<std::string>(" text "), "text");
    EXPECT_EQ(M::ParseValue<std::string>(""), "");
    EXPECT_EQ(M::ParseValue<TaskType>("bestscore"), TaskType::BestScore);
    EXPECT_EQ(M::ParseValue<TaskType>(""), TaskType::Nothing);

    ink::LogCapture log;
    // A fraction is refused, not cut to 4, and 99999999999 is refused because it exceeds the
    // 32-bit limit of 2147483647.
    EXPECT_FALSE(M::ParseValue<int>("4.5").has_value());
    EXPECT_FALSE(M::ParseValue<int>("99999999999").has_value());
    EXPECT_FALSE(M::ParseValue<TaskType>("Flying").has_value());
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 3);
    EXPECT_EQ(log.lines()[0].text, "ParseValue type:int, value:4.5, failed: not a 32-bit integer");
}

TEST(D2TableMgr, ARowShorterThanTheFieldLineIsAWarningNamingTheTableAndTheRow) {
    ink::LogCapture log;
    // A shop table cut short: the last row lost its Desc and part of its price.
    TableText t = D2TableMgr::LoadTableByText("shop", "shop\nItemId\tUnLockType\tParam\tDesc\n1\tGold\t50\tok\n2\tGold\t12\n",
                                              2, 3);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.Find("2")->at("Desc"), "");
    // Row 2 has three cells under four names, so Desc is read as empty. This is a warning and not
    // an error, because the short row is still kept.
    ASSERT_EQ(log.Count(ink::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning,
                             "ParseTable: table shop, line 4 (key \"2\") has 3 of 4 cells; the missing ones are read as empty"));
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 0);
}

TEST(D2TableMgr, ARepeatedColumnNameReadsItsFirstColumnWithAWarning) {
    ink::LogCapture log;
    TableText t = Parse("t\nId\tName\tName\n1\tfirst\tsecond\n");
    EXPECT_EQ(t.Find("1")->at("Name"), "first");
    // Two cells remain, Id and one Name; the second Name column is dropped.
    EXPECT_EQ(t.Find("1")->size(), 2u);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning, "ParseTable: table t names the column \"Name\" more than once; its first column is read"));
}

// Table text is outside input: whatever the bytes, a table loads or is skipped
// line by line with its log lines, and log lines stay short.
struct HostileCase {
    // The name also ends up in the test's name, where GoogleTest accepts only letters, digits and
    // underscores and requires it to be unique within the suite.
    const char* name;
    std::string text;
    size_t rows;          // typed rows loaded into RefShop's table
    int errors;           // error lines logged
    const char* logged;   // one of them, or ""
};
// GoogleTest calls this to print a parameter. Without it the struct would be dumped as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
struct HostileTable : ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTable, LoadsOrSkipsWithItsLogLines) {
    const HostileCase& c = GetParam();
    ink::LogCapture log;
    std::map<int, std::shared_ptr<RefShop>> table;
    // The load reports success even when no row survives, so the row count is checked separately.
    EXPECT_TRUE(D2TableMgr::LoadByTable(table, D2TableMgr::LoadTableByText("shop", c.text, 2, 3)));
    EXPECT_EQ(table.size(), c.rows);
    EXPECT_EQ(log.Count(ink::LogLevel::Error), c.errors);
    if (*c.logged) {
        EXPECT_TRUE(log.Contains(ink::LogLevel::Error, c.logged));
    }
    // A cell of 4 MiB must not be copied whole into a message. The failure text is cut to 80 bytes
    // for the same reason.
    for (const auto& l : log.lines()) EXPECT_LT(l.text.size(), 600u) << l.text.substr(0, 80);
}

const std::string kFields = "shop\nItemId\tUnLockType\tParam\tDesc\n";
// A bad enum name costs one error and keeps its row; a bad key costs three and loses it.
// NonUtf8Bytes has one of each, hence 1 row and 4 errors. NulBytes passes its length of 13 because
// a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileTable,
    ::testing::Values(
        HostileCase{"HugeCell", kFields + "1\tGold\t" + std::string(4 << 20, '9') + "\tx\n2\tNone\t0\tok\n", 2, 1, ""},
        HostileCase{"HugeKeylessLine", kFields + std::string(4 << 20, 'k') + "\n2\tNone\t0\tok\n", 1, 1,
                    "这是一个空行,表:shop , 行:3"},
        HostileCase{"OnlyTabsAsContent", kFields + "\t\t\t\t\t\t\n2\tNone\t0\tok\n", 1, 0, ""},
        HostileCase{"OnlyTabsAsFieldLine", "shop\n\t\t\t\n1\tNone\t0\tok\n", 0, 1,
                    "ParseTable fieldCnt null(fieldLine: 2), name: shop"},
        HostileCase{"NonNumberKey", kFields + "one\tNone\t0\tx\n2\tNone\t0\tok\n", 1, 3,
                    "shop表第1行解析错误 字段填写错误或是枚举不存在或是存在空行"},
        HostileCase{"KeyBeyondInt", kFields + "99999999999\tNone\t0\tx\n", 0, 3, ""},
        HostileCase{"BadEnumName", kFields + "1\tDiamonds\t0\tx\n", 1, 1,
                    "字段名UnLockType:填写错误 UnLockType枚举不存在Diamonds这个值, 将返回一个默认值"},
        HostileCase{"NonUtf8Bytes", kFields + "1\t\xff\xfe\xc3\t0\t\x80\xbf desc\n\xc3\x28\tNone\n", 1, 4, ""},
        HostileCase{"NulBytes", kFields + std::string("1\tNone\t0\ta\0b\n", 13), 1, 0, ""},
        HostileCase{"WideFieldLineManyShortRows",
                    "shop\nItemId" + std::string(200000, '\t') + "\n" + [] {
                        std::string rows;
                        // "None" falls under a column without a name, so it is not read as
                        // UnLockType. At four errors a row, 2000 rows give 8000.
                        for (int i = 1; i <= 2000; ++i) rows += std::to_string(i) + "\tNone\n";
                        return rows;
                    }(), 2000, 8000, ""}),  // four missing cells a row
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefTables, LoadingATableAgainReplacesItsRows) {
    ink::Resources::SetRoot(INK_TEST_DATA);
    // Rows left by an earlier test would blur the result, so the tables are emptied first, and
    // again at the end for the tests that follow.
    RefDataMgr::ClearTables();
    ink::LogCapture log;
    RefDataMgr::Instance().InitBasic();
    // The second load meets the same three keys. If the old rows were still there, they would show
    // up as repeats in the log.
    RefDataMgr::Instance().InitBasic();
    EXPECT_EQ(RefShop::cacheMap.size(), 3u);
    EXPECT_EQ(log.Count(ink::LogLevel::Warning), 0);
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("same key"), std::string::npos) << l.text;
    RefDataMgr::ClearTables();
    EXPECT_TRUE(RefShop::cacheMap.empty());
}
