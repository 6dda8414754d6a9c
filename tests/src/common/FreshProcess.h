#pragma once
// Fixture base for tests of game code: every test starts and ends with the
// process-wide state of a fresh process (empty bus, no state-machine hooks,
// empty table caches, no manager instances), whatever ran before it.
#include <gtest/gtest.h>

#include "src/framework/ProcessState.h"

namespace inktest {

class FreshProcess : public ::testing::Test {
protected:
    void SetUp() override { ResetProcessState(); }
    void TearDown() override { ResetProcessState(); }
};

}  // namespace inktest
