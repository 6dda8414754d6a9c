/*
 * Hands each call to the current scheduler with this component's id as owner, so stops by name, by
 * routine id or for the whole runner reach only its own routines; a stop by handle goes by the
 * handle alone.
 */
#include "engine/time/RoutineRunner.h"

namespace ink {

RoutineHandle RoutineRunner::StartRoutine(Routine routine, std::string name) {
    return RoutineScheduler::Current().Start(id(), std::move(routine), std::move(name));
}
void RoutineRunner::StopRoutine(RoutineHandle handle) { RoutineScheduler::Current().Stop(handle); }
void RoutineRunner::StopRoutine(RoutineId routine) { RoutineScheduler::Current().StopByRoutineId(id(), routine); }
void RoutineRunner::StopRoutine(const std::string& name) { RoutineScheduler::Current().StopByName(id(), name); }
void RoutineRunner::StopAllRoutines() { RoutineScheduler::Current().StopAll(id()); }
void RoutineRunner::OnDestroy() { RoutineScheduler::Current().StopAll(id()); }

}  // namespace ink
