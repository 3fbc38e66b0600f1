#pragma once
// The simulation's clocks over a private folder (an action log opened there stays inside the
// test); every singleton, the terrain and the event system included, goes after each test.
#include "TempFolder.h"

#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

class TimeFixture : public ::testing::Test
{
protected:
    void TearDown() override { DestroySingletons(); }

    testsupport::TempFolder folder;
};
