#pragma once
// The task records, one per row of the task table, and the counter updates
// that complete them. TaskValueChange [type] refreshes the records of that
// counter; an empty TaskValueChange refreshes every record.
#include <memory>
#include <vector>

#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"
#include "src/game/meta/TaskInfo.h"

class TaskMgr : public Singleton<TaskMgr> {
public:
    static constexpr const char* kClassName = "TaskMgr";

    std::vector<std::shared_ptr<TaskInfo>> taskInfoList;  // in table order

    // Start-up: builds the records (each refreshed), then registers
    // OnTaskValueChange for TaskValueChange.
    void Init();
    void Clear();

    // The first record with that task id, or nullptr.
    std::shared_ptr<TaskInfo> GetTaskInfo(int id) const;
    // Whether the task is Complete; no record logs "taskinfo is null:" + id.
    bool TaskHasComplete(int id) const;
    // Stores `value` as the counter of `taskType`, then posts TaskValueChange [].
    void TaskValueChange(TaskType taskType, int value);

    void OnTaskValueChange(MsgArgs args);

private:
    void InitList();
    void InitMsg();
    void ClearMsg();
};
