/*
 * Keeps the task records in step with their stored counters. A counter is written to the save
 * first and announced by TaskValueChange; the handler then has the matching records read it again,
 * and a record that reaches its condition completes itself. Init builds the records before
 * registering the handler, and Clear only unregisters it.
 */
#include "src/game/meta/TaskMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "src/data/LocalSave.h"
#include "src/framework/Send.h"
#include "src/game/meta/MetaOrder.h"

void TaskMgr::Init() {
    InitList();
    InitMsg();
    const auto complete = std::count_if(taskInfoList.begin(), taskInfoList.end(),
                                        [](const auto& t) { return t->taskState == TaskState::Complete; });
    ink::Log::Info("TaskMgr Init: " + std::to_string(taskInfoList.size()) + " tasks, " + std::to_string(complete) +
                   " complete");
}

void TaskMgr::Clear() { ClearMsg(); }

void TaskMgr::InitList() {
    taskInfoList.clear();
    for (const auto& row : RowsInTableOrder(RefTask::cacheMap)) taskInfoList.push_back(std::make_shared<TaskInfo>(row));
}

// Tasks already at their condition complete while InitList builds them, before this handler is
// registered.
void TaskMgr::InitMsg() {
    Send::RegisterMsg(SendType::TaskValueChange, BroadcastCallBack::Of<&TaskMgr::OnTaskValueChange>(this));
}

void TaskMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::TaskValueChange, BroadcastCallBack::Of<&TaskMgr::OnTaskValueChange>(this));
}

std::shared_ptr<TaskInfo> TaskMgr::GetTaskInfo(int id) const {
    for (const auto& t : taskInfoList)
        if (t->Id() == id) return t;
    return nullptr;
}

bool TaskMgr::TaskHasComplete(int id) const {
    std::shared_ptr<TaskInfo> task = GetTaskInfo(id);
    if (!task) {
        ink::Log::Error("taskinfo is null:" + std::to_string(id));
        return false;
    }
    return task->taskState == TaskState::Complete;
}

void TaskMgr::TaskValueChange(TaskType taskType, int value) {
    // The message carries no value, so the save must hold the new one before the post.
    LocalSave::SetInt(taskType, value);
    Send::SendMsg(SendType::TaskValueChange);
}

// [] (from TaskValueChange) names no counter: every record reads its own again.
void TaskMgr::OnTaskValueChange(MsgArgs args) {
    const bool all = args.empty();
    // Nothing only fills the variable here: when `all` is true the type is not compared.
    const TaskType type = all ? TaskType::Nothing : ArgEnum<TaskType>(args, 0);
    // A refresh can complete a task, whose post may reach code that changes the
    // list: walk a copy.
    const std::vector<std::shared_ptr<TaskInfo>> tasks = taskInfoList;
    for (const auto& t : tasks)
        if (all || t->refTask->TaskType == type) t->Refresh();
}
