#pragma once
// Registers the animation component types for templates: "Animator". Call once
// at start-up.
namespace ink {
void RegisterAnimComponents();
}
