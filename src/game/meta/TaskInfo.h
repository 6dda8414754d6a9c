#pragma once
// One task: a row of the task table with its state and the current value of
// its counter (the stored int under the row's TaskType name). Setting the value
// to the row's Condition or more completes a task that is still Doing: the
// completion is stored under "TaskComplete" + id and TaskComplete [id] posted.
#include <memory>

#include "src/data/RefTask.h"
#include "src/game/meta/MetaEnums.h"

class TaskInfo {
public:
    // Refreshed on creation (a counter already at its condition completes here).
    explicit TaskInfo(std::shared_ptr<RefTask> row);

    std::shared_ptr<RefTask> refTask;
    TaskState taskState = TaskState::Doing;

    // State from "TaskComplete" + id, then CurValue from the stored counter.
    void Refresh();

    int CurValue() const { return m_curValue; }
    void SetCurValue(int value);

    int Id() const { return refTask->TaskId; }

private:
    int m_curValue = 0;
};
