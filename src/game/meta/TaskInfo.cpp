/*
 * Mirrors a stored counter and completion flag in memory, completing the task when the counter
 * reaches its condition.
 */
#include "src/game/meta/TaskInfo.h"

#include <string>
#include <utility>

#include "src/data/LocalSave.h"
#include "src/framework/Send.h"

namespace {
std::string CompleteKey(int id) { return "TaskComplete" + std::to_string(id); }
}  // namespace

TaskInfo::TaskInfo(std::shared_ptr<RefTask> row) : refTask(std::move(row)) { Refresh(); }

void TaskInfo::Refresh() {
    taskState = LocalSave::GetBool(CompleteKey(Id()), false) ? TaskState::Complete : TaskState::Doing;
    SetCurValue(LocalSave::GetInt(refTask->TaskType, 0));
}

void TaskInfo::SetCurValue(int value) {
    m_curValue = value;
    if (taskState != TaskState::Doing || value < refTask->Condition) return;
    // Stored before Refresh, which calls SetCurValue again: the state is then Complete, so that
    // inner call returns early and the recursion ends.
    LocalSave::SetBool(CompleteKey(Id()), true);
    Refresh();
    Send::SendMsg(SendType::TaskComplete, {MsgArg{static_cast<int32_t>(Id())}});
}
