// The daily sign-in: one day a calendar day, its gold, and the stored date of
// the last sign-in in every form it may be found in.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Log.h"
#include "src/data/LocalSave.h"
#include "tests/src/game/meta/MetaFixture.h"

namespace {
using namespace metatest;

// Rewards differ by day, so a gold total tells which days were paid: from 5 gold, day 1 gives 25
// and day 2 gives 55.
constexpr const char* kSign = "sign\nDay\tRewardType\tRewardNum\n1\tCoin\t20\n2\tCoin\t30\n3\tItem\t40\n";
constexpr const char* kTask = "task\nTaskId\tTaskType\tCondition\n1\tSignInDay\t2\n";

// The base set-up empties the tables, so it has to run before the rows are loaded.
struct Sign : Meta {
    void SetUp() override {
        Meta::SetUp();
        LoadRows<RefSign>(kSign);
        LoadRows<RefTask>(kTask);
    }
    SignMgr& mgr() { return SignMgr::Instance(); }
    // Reads the states as the records last worked them out; it does not refresh them itself.
    std::vector<SignState> States() {
        std::vector<SignState> s;
        for (const auto& d : mgr().signInfoList) s.push_back(d->signState);
        return s;
    }
};
using S = SignState;
using StateList = std::vector<SignState>;

TEST_F(Sign, AFirstSignInPaysTheDayAndTheNextDayWaitsForTheDate) {
    Start();
    EXPECT_EQ(mgr().dayInterval, 1);  // never signed: last signed yesterday
    EXPECT_EQ(States(), (StateList{S::CanSign, S::SignLock, S::SignLock}));
    CurrencyMgr::Instance().SetGold(5);
    posts.clear();

    mgr().TrySign(1);
    // The task counter is told first and the gold is paid last; GoldChange carries the amount
    // added and the new total.
    EXPECT_EQ(posts, (Posts{"TaskValueChange SignInDay", "SignDayChange 1", "GoldChange 20 25"}));
    EXPECT_EQ(mgr().SignDay(), 1);
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "2026-12-24T00:00:00");
    EXPECT_EQ(mgr().dayInterval, 0);
    EXPECT_EQ(mgr().GetSignInfo(1)->signState, S::Signed);

    // The same day again: nothing more to sign.
    posts.clear();
    EXPECT_FALSE(mgr().HasCanSign());
    EXPECT_EQ(States(), (StateList{S::Signed, S::SignLock, S::SignLock}));
    // Both are refused without a word: day 2 waits for tomorrow and day 1 is already signed.
    mgr().TrySign(2);
    mgr().TrySign(1);
    EXPECT_TRUE(posts.empty());

    // One minute past midnight the second day opens; the third stays locked.
    now = At(2026, 12, 25, 0, 1);
    // HasCanSign also brings the records up to date. Moving the clock alone changes no state, so
    // it has to come before States().
    EXPECT_TRUE(mgr().HasCanSign());
    EXPECT_EQ(States(), (StateList{S::Signed, S::CanSign, S::SignLock}));
    // A new date opens one day only, the one after the last signed, so day 3 cannot be taken
    // before day 2.
    mgr().TrySign(3);
    EXPECT_EQ(mgr().GetSignInfo(3)->signState, S::SignLock);
    mgr().TrySign(2);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 55);
    EXPECT_TRUE(TaskMgr::Instance().TaskHasComplete(1));  // two days signed

    ink::LogCapture log;
    // A day missing from the table is reported as an error, unlike a locked one.
    mgr().TrySign(9);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "signInfo is null:9"));
}

TEST_F(Sign, DaysAfterANextOneStayLockedHoweverLongAgoTheLastSignInWas) {
    LocalSave::SetInt("SignInDay", 1);
    LocalSave::SetString("LastSignedTime", "2026-11-01T00:00:00");
    Start();
    // 30 days from November 1 to December 1, and 23 more to December 24.
    EXPECT_EQ(mgr().dayInterval, 53);
    EXPECT_EQ(States(), (StateList{S::Signed, S::CanSign, S::SignLock}));
}

struct StoredDate {
    const char* text;
    long interval;  // from it to 2026-12-24
    bool warned;
};
// GoogleTest finds this by argument lookup and prints the parameter with it. Bytes outside
// printable ASCII are written as hex, so that a broken text stays readable in the output.
void PrintTo(const StoredDate& d, std::ostream* os) {
    *os << '"';
    for (const char* p = d.text; *p; ++p) {
        // Plain char may be signed, and a negative value would index outside the digits below.
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7f) {
            *os << *p;
        } else {
            // High half first: byte 0x0a comes out as \x0a.
            static const char* hex = "0123456789abcdef";
            *os << "\\x" << hex[c >> 4] << hex[c & 15];
        }
    }
    *os << '"';
}
struct StoredDates : Sign, ::testing::WithParamInterface<StoredDate> {};

TEST_P(StoredDates, AreReadInEveryKnownFormAndAnythingElseIsYesterday) {
    LocalSave::SetString("LastSignedTime", GetParam().text);
    // Opened before Start, since the stored date is read and the warning logged during it.
    ink::LogCapture log;
    Start();
    EXPECT_EQ(mgr().dayInterval, GetParam().interval);
    // One warning for the whole start, not one for each day in the table.
    EXPECT_EQ(log.Count(ink::LogLevel::Warning), GetParam().warned ? 1 : 0);
    // The capture also holds lines of other levels.
    for (const auto& l : log.lines()) {
        if (l.level != ink::LogLevel::Warning) continue;
        EXPECT_NE(l.text.find("is not a date; reading it as yesterday at 00:00"), std::string::npos) << l.text;
    }
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), GetParam().text);  // reading repairs nothing
}

// Only dates count: 23:59:59 on the 23rd is about twelve hours before the clock's noon and still
// gives 1. A date ahead is accepted as negative, 7 days to December 31 and 2 more making -9. With
// slashes the month comes first, so 13/01 is refused, as are February 30 and hour 25.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoredDates,
    ::testing::Values(StoredDate{"2026-12-24T00:00:00", 0, false}, StoredDate{"2026-12-23T23:59:59", 1, false},
                      StoredDate{"2026-12-20", 4, false}, StoredDate{"2026-12-23T08:30:00.123+05:30", 1, false},
                      StoredDate{"2026-12-23 08:30Z", 1, false}, StoredDate{"12/22/2026 00:00:00", 2, false},
                      StoredDate{"12/23/2026 11:59:59 PM", 1, false}, StoredDate{"2027-01-02T00:00:00", -9, false},
                      StoredDate{"", 1, true}, StoredDate{"yesterday", 1, true},
                      StoredDate{"2026-02-30T00:00:00", 1, true}, StoredDate{"13/01/2026 00:00:00", 1, true},
                      StoredDate{"2026-12-24T25:00:00", 1, true}, StoredDate{"\xff\xfe 2026", 1, true}));

TEST_F(Sign, TheRewardIsAddedWithoutOverflow) {
    // Replaces the rows of the set-up, and must come before Start, which builds the day list from
    // them.
    LoadRows<RefSign>("sign\nDay\tRewardType\tRewardNum\n1\tCoin\t2000000000\n");
    Start();
    // Only 5 below the limit, so a plain int sum with 2000000000 would overflow; the total has to
    // stop at INT_MAX.
    CurrencyMgr::Instance().SetGold(INT_MAX - 5);
    mgr().TrySign(1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), INT_MAX);
}

TEST_F(Sign, AStoredDayCountAtTheIntLimitLocksEveryLaterDay) {
    // The day after this count would be INT_MAX + 1, which an int cannot hold. Days 1 to 3 all lie
    // below the count and must read as signed, none as open.
    LocalSave::SetInt("SignInDay", INT_MAX);
    Start();
    EXPECT_EQ(States(), (StateList{S::Signed, S::Signed, S::Signed}));
}

}  // namespace
