// Task records: completion from their counters, and the TaskValueChange posts
// that make them read their counters again.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/data/LocalSave.h"
#include "src/game/economy/ScoreMgr.h"
#include "tests/src/game/meta/MetaFixture.h"

namespace {
using namespace metatest;

// Each type has a single task, so a change of one counter can complete only one record.
constexpr const char* kTask =
    "task\nTaskId\tTaskType\tCondition\n"
    "1\tSignInDay\t3\n"
    "2\tBestScore\t100\n"
    "3\tGameTimes\t10\n";

// Loaded after the base set-up, which clears the tables; the managers are started by each test.
struct Tasks : Meta {
    void SetUp() override {
        Meta::SetUp();
        LoadRows<RefTask>(kTask);
    }
    // Only for the ids 1 to 3 of the table, as the result is used without a null check.
    TaskInfo& Task(int id) { return *TaskMgr::Instance().GetTaskInfo(id); }
};

TEST_F(Tasks, ACounterAlreadyAtItsConditionCompletesAtStartUp) {
    // 12 is past the condition of 10, so a counter need not hit it exactly; 2 of 3 below leaves
    // its task open.
    LocalSave::SetInt(TaskType::GameTimes, 12);
    LocalSave::SetInt(TaskType::SignInDay, 2);
    Send::SetObserver([this](SendType t, MsgArgs a) { posts.push_back(inktest::DescribePost(t, a)); });
    // Init is called directly because Start forgets the posts, and the completion is posted during
    // Init.
    TaskMgr::Instance().Init();
    EXPECT_EQ(posts, (Posts{"TaskComplete 3"}));
    EXPECT_EQ(Task(3).taskState, TaskState::Complete);
    EXPECT_EQ(Task(3).CurValue(), 12);
    EXPECT_EQ(Task(1).taskState, TaskState::Doing);
    EXPECT_EQ(Task(1).CurValue(), 2);
    // Completion is stored under a key of its own, apart from the counter.
    EXPECT_TRUE(LocalSave::GetBool("TaskComplete3", false));
}

TEST_F(Tasks, AnEmptyChangeRefreshesEveryTaskAndATypedOneOnlyItsOwn) {
    Start();
    // Writing the store tells no record; the values are picked up only by the posts that follow.
    LocalSave::SetInt(TaskType::SignInDay, 5);
    LocalSave::SetInt(TaskType::GameTimes, 10);
    Send::SendMsg(SendType::TaskValueChange, {MsgArg{MakeEnumArg(TaskType::GameTimes)}});
    EXPECT_EQ(Task(3).taskState, TaskState::Complete);
    EXPECT_EQ(Task(1).taskState, TaskState::Doing);  // its counter changed, its type was not named
    EXPECT_EQ(Task(1).CurValue(), 0);

    posts.clear();
    Send::SendMsg(SendType::TaskValueChange);  // no payload: every record
    EXPECT_EQ(posts, (Posts{"TaskValueChange", "TaskComplete 1"}));
    EXPECT_EQ(Task(1).CurValue(), 5);
    posts.clear();
    Send::SendMsg(SendType::TaskValueChange);  // complete tasks stay complete, silently
    EXPECT_EQ(posts, (Posts{"TaskValueChange"}));
}

TEST_F(Tasks, TheBestScorePostCompletesTheBestScoreTask) {
    Start();
    ScoreMgr::Instance().Init();
    // One short of the condition: the record takes the new value but stays open.
    ScoreMgr::Instance().SetScore(99);
    EXPECT_EQ(Task(2).taskState, TaskState::Doing);
    EXPECT_EQ(Task(2).CurValue(), 99);
    posts.clear();
    ScoreMgr::Instance().SetScore(100);
    // The task hears of the new best score and completes before ScoreChange goes out, with the
    // gain of 1 and the total of 100.
    EXPECT_EQ(posts, (Posts{"TaskValueChange BestScore", "TaskComplete 2", "ScoreChange 1 100"}));
    EXPECT_TRUE(TaskMgr::Instance().TaskHasComplete(2));
}

TEST_F(Tasks, TaskValueChangeStoresTheCounterAndAnUnknownTaskIsReported) {
    Start();
    // Stores the counter first and then posts without a type, so the refreshed records already
    // find 150.
    TaskMgr::Instance().TaskValueChange(TaskType::BestScore, 150);
    EXPECT_EQ(LocalSave::GetInt("BestScore", 0), 150);
    EXPECT_EQ(posts, (Posts{"TaskValueChange", "TaskComplete 2"}));

    ink::LogCapture log;
    // An unknown id gives false and a logged error, so callers need not check the id first.
    EXPECT_FALSE(TaskMgr::Instance().TaskHasComplete(42));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "taskinfo is null:42"));
    // After Clear the manager no longer listens.
    TaskMgr::Instance().Clear();
    LocalSave::SetInt(TaskType::GameTimes, 10);
    Send::SendMsg(SendType::TaskValueChange);
    // The record can still be looked up after Clear, but its counter of 10 is no longer read.
    EXPECT_EQ(Task(3).taskState, TaskState::Doing);
}

}  // namespace
