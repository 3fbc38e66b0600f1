#pragma once
// The start settings of a level: what the map selections hand to a level start and what the
// level settings of the running game keep. -1 stands for a value that is not given.
#include <cstdint>

struct LevelSettingsRecord
{
    bool unlimitedCreditLine = false;
    bool unlockedFacilities = false;
    bool lockedParkLevel = false;
    bool globalMarketAnimalsEnabled = false;
    bool globalMarketStaffEnabled = false;
    bool disposalEnabled = true;
    // Whether credits and park level are to be applied.
    bool hasCredits = false;
    bool hasParkLevel = false;
    std::int64_t credits = -1;
    std::int32_t parkLevel = -1;
};
