/*
 * Checks how saved values are stored and read back: booleans as integers, enum and integer keys as
 * text, and defaults for absent keys. The store is shared, so each test empties it before writing.
 */
#include <gtest/gtest.h>

#include "engine/store/Store.h"
#include "src/data/LocalSave.h"
#include "src/data/RefEnums.h"

// The store is in memory until opened, so each test starts from an empty one.

TEST(LocalSave, ABooleanIsTrueExactlyWhenTheStoredIntegerIsOne) {
    LocalSave::DeleteAll();
    LocalSave::SetInt("two", 2);
    LocalSave::SetInt("one", 1);
    LocalSave::SetInt("zero", 0);
    // Each default is the opposite of the expected result, so falling back to it would fail the
    // check.
    EXPECT_FALSE(LocalSave::GetBool("two", true));
    EXPECT_TRUE(LocalSave::GetBool("one", false));
    EXPECT_FALSE(LocalSave::GetBool("zero", true));
    // A missing key reads its default.
    EXPECT_TRUE(LocalSave::GetBool("missing", true));
    EXPECT_FALSE(LocalSave::GetBool("missing", false));
    EXPECT_FALSE(LocalSave::HasKey("missing"));

    LocalSave::SetBool("flag", true);
    EXPECT_EQ(LocalSave::GetInt("flag", 0), 1);
    LocalSave::SetBool("flag", false);
    // The default of 5 shows that false is stored as 0 and not removed.
    EXPECT_EQ(LocalSave::GetInt("flag", 5), 0);
}

TEST(LocalSave, AnEnumKeyIsTheMembersName) {
    LocalSave::DeleteAll();
    LocalSave::SetInt(TaskType::BestScore, 42);
    // Reading through the store itself proves the key's text; a round trip through LocalSave alone
    // would not.
    EXPECT_EQ(ink::Store::GetInt("BestScore", 0), 42);
    EXPECT_EQ(LocalSave::GetInt(TaskType::BestScore, 0), 42);
    EXPECT_EQ(LocalSave::GetInt(TaskType::SignInDay, 3), 3);
    LocalSave::SetInt(7, 1);
    EXPECT_TRUE(LocalSave::HasKey("7"));
}

TEST(LocalSave, ValuesOfEachKindReadBackAndDeleteAllEmptiesTheStore) {
    LocalSave::DeleteAll();
    LocalSave::SetFloat("f", 1.5f);
    LocalSave::SetString("s", "2024/01/02 00:00:00");
    EXPECT_EQ(LocalSave::GetFloat("f", 0), 1.5f);
    EXPECT_EQ(LocalSave::GetString("s", ""), "2024/01/02 00:00:00");
    EXPECT_EQ(LocalSave::GetString("none", "dflt"), "dflt");
    LocalSave::DeleteAll();
    EXPECT_FALSE(LocalSave::HasKey("f"));
    EXPECT_FALSE(LocalSave::HasKey("s"));
}
