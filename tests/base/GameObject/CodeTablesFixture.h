#pragma once
// The animation and need tables built over a fresh key registry, as the start-up builds them,
// and released (with the registry) after each test.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

class CodeTablesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimCodes::InitializeTables();
        ASSERT_TRUE(NeedCodes::InitializeTables());
    }
    void TearDown() override
    {
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        DestroySingletons();
    }

    static KeyId Id(const std::string& word)
    {
        KeyId id = 0;
        EXPECT_TRUE(KEYREGISTRY()->FindKeyId(word, id)) << word << " is not registered";
        return id;
    }
};
