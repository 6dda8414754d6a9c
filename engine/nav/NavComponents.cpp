/*
 * Ties the component's template name to its C++ class through one registry call.
 */
#include "engine/nav/NavComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace ink {

void RegisterNavComponents() { ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent"); }

}  // namespace ink
