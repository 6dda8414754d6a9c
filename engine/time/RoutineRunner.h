#pragma once
// A component that runs timed routines; its routines end when it is destroyed.
#include <string>

#include "engine/scene/Component.h"
#include "engine/time/RoutineScheduler.h"

namespace ink {

class RoutineRunner : public Component {
public:
    std::string_view typeName() const override { return "RoutineRunner"; }

    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    // Stops the routine started from the routine object whose id was kept
    // (Routine::id()) before it was started.
    void StopRoutine(RoutineId routine);
    void StopRoutine(const std::string& name);
    void StopAllRoutines();

    void OnDestroy() override;
};

}  // namespace ink
