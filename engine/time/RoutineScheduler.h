#pragma once
// Runs the routines of every runner, once per frame after the Update pass.
// Owned by the Engine; RoutineRunner components start and stop through it.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace ink {

// Identifies one started routine; zero is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler& Current();
    void MakeCurrent();

    // Runs `routine` at once up to its first wait. A routine that finishes inside
    // the call is not kept; its handle is still returned (and stopping it does nothing).
    RoutineHandle Start(ObjectId owner, Routine routine, std::string name = {});
    void Stop(RoutineHandle handle);
    // Stops the routine of `owner` started from the routine object with this id
    // (Routine::id(), kept before starting it); see RoutineRunner::StopRoutine.
    void StopByRoutineId(ObjectId owner, RoutineId routine);
    void StopByName(ObjectId owner, const std::string& name);
    void StopAll(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t runningCount() const;

    // Resumes every routine whose wait is over. Routines started during the pass
    // are first resumed on the next pass. A routine that throws ends the run
    // (engine/core/Failure.h): one error line names the routine and its owner.
    void Tick();
    // Destroys every routine frame.
    void Clear();

private:
    struct Entry {
        uint64_t id;
        RoutineId routine;
        ObjectId owner;
        std::string name;
        Routine::Handle top;
        RoutineState state;
        bool stopped = false;
    };
    bool Ready(const Entry& e) const;
    void Resume(Entry& e);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    // Finished entries kept for reuse, and the list Compact moves finished
    // entries into: a warm scheduler starts and ends routines without allocating.
    std::vector<std::unique_ptr<Entry>> free_;
    std::vector<std::unique_ptr<Entry>> finished_;
    uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace ink
