#pragma once
// Registers "NavMeshAgent" with the template registry. Call once at start-up,
// before loading templates.
namespace ink {
void RegisterNavComponents();
}
