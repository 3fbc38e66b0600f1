#pragma once
// The achievements on the offline platform: a private user stats file, the log lines of a run
// and new starts of the program.
#include "base/Application/EventData.h"
#include "base/utils/Singleton.h"
#include "game/economy/Achievement.h"
#include "platform/steam/SteamApi.h"
#include "platform/steam/SteamUserStatsFile.h"

#include "LogLines.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class AchievementPlatformFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lines.emplace(temp.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(SteamAPI_Init());
        NewRun();
    }
    void TearDown() override
    {
        DeleteSingleton<Achievement>();
        SteamAPI_Shutdown();
        lines.reset();
        DestroySingletons();
    }
    // A new start of the program: the platform library and the achievements begin afresh, the
    // platform's file stays.
    void NewRun(const Achievement::Names& names = {{"feeder", "profit"}, {"sold"}, {"visitors"}})
    {
        DeleteSingleton<Achievement>();
        SteamAPI_Shutdown();
        ASSERT_TRUE(SteamAPI_Init());
        achievement = ACHIEVEMENT();
        achievement->InitFromNames(names);
    }
    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            achievement->Update(EventData{});
        }
    }
    steam::UserStatsData Stored() const
    {
        steam::UserStatsData data;
        if (std::filesystem::exists(file))
        {
            EXPECT_TRUE(steam::ParseUserStats(testsupport::ReadFile(file), data));
        }
        return data;
    }
    std::int32_t Stat(const std::string& name) const
    {
        std::int32_t value = -99;
        EXPECT_TRUE(achievement->GetUserAchievementStatInt(name, value));
        return value;
    }

    testsupport::TempFolder temp;
    std::filesystem::path file = temp.Path() / "userstats.txt";
    testsupport::ScopedEnv fileEnv{"MENAGERIE_USERSTATS_FILE", file.string()};
    std::optional<LogLines> lines;
    Achievement* achievement = nullptr;
};
