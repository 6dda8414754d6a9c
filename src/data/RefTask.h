#pragma once
// A row of the task table ("refdata/task"), keyed by TaskId.
#include "src/data/RefBase.h"
#include "src/data/RefEnums.h"

class RefTask : public RefTable<RefTask> {
public:
    static constexpr const char* kClassName = "RefTask";

    int TaskId = 0;
    ::TaskType TaskType = ::TaskType::Nothing;
    int Condition = 0;  // the counter value that completes the task

    std::string GetFirstKeyName() const override { return "TaskId"; }
    void LoadByLine(const RowMap& row, int rowLine) override {
        RefBase::LoadByLine(row, rowLine);
        TaskId = GetInt("TaskId");
        TaskType = GetEnum<::TaskType>("TaskType");
        Condition = GetInt("Condition");
    }
};
