#pragma once
// Puts the game's process-wide state back to how a fresh process has it, so a
// second run in the same process (the test harness, a test fixture) starts as
// the first did: the bus without handlers or observer, the state machine's
// hooks removed, the reference tables' caches empty, the analytics bundle not
// started, the store closed (in memory, empty), and every Singleton
// destroyed (managers are made afresh on first use). Call it between runs only,
// with no engine running game code.
void ResetProcessState();
