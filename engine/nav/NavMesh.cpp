/*
 * Forwards static calls to whichever NavigationSystem is current at that moment and keeps no state
 * of its own. The two Build overloads log an error when there is none. The other calls stay silent
 * and return false or 0, or do nothing, so they can be used as plain queries.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/nav/NavigationSystem.h"

namespace ink {
namespace {
NavigationSystem* Nav() {
    NavigationSystem* n = NavigationSystem::Current();
    if (!n) Log::Error("NavMesh: no engine is running");
    return n;
}
}  // namespace

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
    NavigationSystem* n = Nav();
    // A null root list selects the whole world; the other overload passes the address of its list.
    return n && n->Build(nullptr, settings);
}

bool NavMesh::Build(const std::vector<GameObject*>& roots, const NavMeshBuildSettings& settings) {
    NavigationSystem* n = Nav();
    return n && n->Build(&roots, settings);
}

void NavMesh::Clear() {
    if (NavigationSystem* n = NavigationSystem::Current()) n->Clear();
}

bool NavMesh::HasMesh() {
    NavigationSystem* n = NavigationSystem::Current();
    return n && n->hasMesh();
}

double NavMesh::lastBuildMilliseconds() {
    NavigationSystem* n = NavigationSystem::Current();
    return n ? n->lastBuildMilliseconds() : 0;
}

bool NavMesh::lastBuildReused() {
    NavigationSystem* n = NavigationSystem::Current();
    return n && n->lastBuildReused();
}

bool NavMesh::SamplePosition(const Vec3& p, float maxDistance, Vec3& out) {
    NavigationSystem* n = NavigationSystem::Current();
    return n && n->SamplePosition(p, maxDistance, out);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial) {
    NavigationSystem* n = NavigationSystem::Current();
    // Cleared before the system is checked, so a caller without an engine gets no stale corners.
    // In that case `partial` is left untouched.
    corners.clear();
    return n && n->FindPath(from, to, corners, partial);
}

}  // namespace ink
