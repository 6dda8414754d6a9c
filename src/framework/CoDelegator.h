#pragma once
// The routine runner every part of the game starts its timed routines on. It
// lives on the start-up object (so it survives scene loads); when it is missing
// it is made on demand on a new object "CoDelegator".
//
//   CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([] { ... }, 0.4f));
//
// A started routine runs at once up to its first wait, then is resumed once per
// frame until it ends (engine/time/Routine.h gives the timing rules).
#include <string>

#include "engine/time/RoutineRunner.h"
#include "src/framework/SingletonMonoBehavior.h"

class CoDelegator : public SingletonMonoBehavior<CoDelegator, ink::RoutineRunner> {
public:
    static constexpr const char* kClassName = "CoDelegator";

    static ink::RoutineHandle StartRoutine(ink::Routine routine, std::string name = {}) {
        return Instance()->RoutineRunner::StartRoutine(std::move(routine), std::move(name));
    }
    // By the id of the routine object, kept before starting it (routine.id()).
    static void StopRoutineEx(ink::RoutineId routine) { Instance()->StopRoutine(routine); }
    static void StopRoutineEx(ink::RoutineHandle handle) { Instance()->StopRoutine(handle); }
    static void StopRoutineEx(const std::string& name) { Instance()->StopRoutine(name); }
};
