/*
 * Ties the name "Animator" to the Animator type in the component registry.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/resources/ComponentRegistry.h"

namespace ink {
void RegisterAnimComponents() { ComponentRegistry::Register<Animator>("Animator"); }
}  // namespace ink
