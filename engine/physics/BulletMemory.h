#pragma once
// Bullet's memory. Every allocation Bullet makes (bodies, shapes, joints,
// broadphase proxies, tree nodes, pair and manifold arrays, the solver's
// arrays) goes through one BlockPool, installed before main runs, so a battle
// whose fighters keep falling and arriving reuses the blocks of the fallen:
// once the battle's peak is reached, its steady frames take nothing new from
// the heap.
//
// The pool's footprint is bounded by the peak of Bullet's memory in use (see
// BlockPool). Release() hands its free blocks back; ink::ReturnFreeMemory()
// (called between levels) does that too, so a large level's peak does not stay
// resident through the smaller ones after it.
#include "engine/core/BlockPool.h"

namespace ink::BulletMemory {

// Routes Bullet's allocations to the pool. Done before main (a static of
// BulletMemory.cpp); calling it again does nothing. PhysicsWorld calls it, which
// keeps the pool in every program that uses Bullet through it.
void Install();
BlockPool::Stats GetStats();
void Release();

}  // namespace ink::BulletMemory
